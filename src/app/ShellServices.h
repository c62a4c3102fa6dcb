#pragma once
// The handlers of other subsystems that the window procedure calls: the system modes (skip,
// auto-read, the end of waits, system scripts), the buttons (keyboard focus), the backlog, the
// sound system's periodic update, the frame composition and the movie player.
//
// InstallShellServices puts each subsystem's handlers here. Nothing else in the shell changes
// when a subsystem lands.

#include <cstdint>

class CGameSystem;

struct SShellServices {
  // System modes.
  bool (*onTimerTick)(CGameSystem& game, int elapsedMs) = nullptr;
  bool (*dispatchInputEvent)(CGameSystem& game) = nullptr;
  bool (*onClick)(CGameSystem& game) = nullptr;
  bool (*onCancel)(CGameSystem& game) = nullptr;
  bool (*onScroll)(CGameSystem& game, int n) = nullptr;
  void (*runSystemScript)(CGameSystem& game, const char* file) = nullptr;
  void (*setSkip)(CGameSystem& game, bool on) = nullptr;
  void (*setAutoRead)(CGameSystem& game, bool on) = nullptr;
  bool (*isSkipping)(CGameSystem& game) = nullptr;
  void (*endInputWait)(CGameSystem& game) = nullptr;

  // Buttons: the focused button's layer (0 for none) and its position; pressing it; clearing.
  int (*focusedButton)(CGameSystem& game, int& x, int& y) = nullptr;
  void (*pressButton)(CGameSystem& game, int layer, int x, int y) = nullptr;
  void (*clearFocus)(CGameSystem& game) = nullptr;

  // Backlog: its idle tick count and the voice playing flag.
  void (*setBacklogIdleTicks)(int ticks) = nullptr;
  void (*setVoicePlaying)(bool playing) = nullptr;

  // Sound system: the per-tick update of fades, when it exists.
  void (*soundTick)() = nullptr;

  // Composition: the changed areas into the screen surface and the window; all of it (paint).
  void (*updateScreen)(CGameSystem& game) = nullptr;
  void (*paintScreen)(CGameSystem& game) = nullptr;

  // Movie player.
  bool (*moviePlaying)() = nullptr;
  void (*endMovie)() = nullptr;
  // Lets the player handle its events; true when playback is over.
  bool (*movieEvents)() = nullptr;
  // One timer tick of video time while a movie plays.
  void (*movieTick)() = nullptr;
};

SShellServices& ShellServices();

// Fills every entry (called once before start-up).
void InstallShellServices();
