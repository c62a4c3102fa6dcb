#pragma once
// The author's tools of a run with --dev (or VELMORA_DEV=1): the live reload of the scripts,
// the developer overlay, the warp to a place and the trace. Without --dev none of them exists.
// The engine owns one; the driving loop calls it at a wait (each tick, the reload key), after
// the frame is composed, for the keys and typed text it takes, and for the dump's "dev" object.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "dev/LiveReload.h"
#include "dev/Overlay.h"
#include "dev/Trace.h"
#include "dev/Warp.h"

class CGameSystem;

struct SDevOptions {
  std::string warp;       // FILE:LINE or FILE#LABEL; empty: none
  std::string traceFile;  // empty: no trace
  uint64_t traceLimit = CDevTrace::kDefaultLimit;
};

class CDevTools {
 public:
  // out receives the lines for the author (the terminal).
  explicit CDevTools(const SDevOptions& options, std::FILE* out = stderr);
  ~CDevTools();
  CDevTools(const CDevTools&) = delete;
  CDevTools& operator=(const CDevTools&) = delete;

  // Checks the options and opens the trace; false with the reason.
  bool Prepare(std::string& error);

  // The game just made, before its start script runs: its scripts come from here and are
  // watched, the trace follows its commands.
  void Attach(CGameSystem& game, const char* startScript);

  // The game takes a timer tick now (the count and time of the ticks, the sound positions).
  void OnTick(const CGameSystem& game, uint32_t nowMs);
  // The warp's moment has come and its place is found (said on the terminal when it is not):
  // the caller ends a playing movie, calls Warp and runs the interpreter.
  bool WarpReady(const CGameSystem& game);
  void Warp(CGameSystem& game);
  // At a wait: the reload of the current frame's file when it changed (force: the reload key).
  bool AtWait(CGameSystem& game, bool force);

  CDevOverlay& Overlay() { return overlay; }
  // The lines the overlay's open page shows now.
  std::vector<SOverlayLine> OverlayLines(const CGameSystem& game) const { return overlay.Lines(game, Status()); }
  // After the frame is composed, before it is presented: the overlay's lines drawn into its
  // panel; true when it changed (or was opened or closed), so that the whole picture is to be
  // presented again. The panel is laid over every present while the overlay is open.
  bool AfterCompose(const CGameSystem& game);
  // The keys the tools take (F1, F5, Shift+R, and every key while the overlay is open); true when
  // the key is theirs and the engine does not see it.
  bool KeyDown(CGameSystem& game, uint32_t vk);
  bool KeyUp(uint32_t vk);
  // Text typed while the overlay is open goes to its line; false otherwise.
  bool TypeText(const std::string& utf8);
  // A variable set from the overlay's line: said in the trace too.
  void NoteAssignment(const std::string& result);

  // The dump's "dev" object.
  std::string DumpJson(const CGameSystem* game) const;

  CLiveReload& Reload() { return reload; }

 private:
  SDevStatus Status() const;
  void PassNotesToTrace();
  void ShowOverlay(bool shown);

  SDevOptions options;
  std::FILE* out;
  CLiveReload reload;
  CDevOverlay overlay;
  CDevTrace trace;
  std::unique_ptr<CWarp> warp;
  long long ticks = 0;  // taken by the game so far
  bool tickSeen = false;
  uint32_t lastTickMs = 0;
  uint32_t soundPlays[4] = {};
  int64_t soundPositionMs[4] = {};
  bool overlayInstalled = false;  // the present overlay is set
  bool shiftHeld = false;
  bool reloadAsked = false;  // the reload key was pressed: done at the wait
  bool swallowed[256] = {};  // keys whose press the tools took: their release too
};
