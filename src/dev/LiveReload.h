#pragma once
// Live reload of the scripts while an author writes: the game folder's loose scripts are watched,
// and at a wait the file of the current frame is read again when it changed on disk: it is indexed
// again and the script goes on at the same label and the same count of commands after it (or the
// nearest command still there), with the work memory, the layers and the sound as they are. A
// file lower on the call stack is read again when it is returned to, and its place found the same
// way. A text with a fault that would stop the game is not taken: the text that runs goes on and
// the fault is shown until the file is right again.

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dev/ScriptPlace.h"
#include "dev/ScriptSource.h"
#include "platform/FileWatcher.h"

class CScenario;
class CStringMap;

// One place of a script, for the overlay, the terminal and the dump.
struct SPlaceInfo {
  std::string file;  // Shift-JIS
  SScriptPlace place;
  int32_t line = 0;
  int32_t command = -1;
};

// What the last reload did.
struct SReloadInfo {
  bool happened = false;
  bool onReturn = false;  // the file of a frame returned to, not of the frame that waited
  SPlaceInfo from, to;
  bool nearest = false;
  std::string note;  // UTF-8, why the nearest place
};

class CLiveReload {
 public:
  // out receives the lines for the author (the terminal); null: none.
  explicit CLiveReload(std::FILE* out = stderr);

  // Watches the current directory (the game folder) and becomes the scenario's source of texts.
  void Attach(CScenario& scenario, const CStringMap* aliases);
  // At a wait: the changes seen on disk, and the current frame's file read again when it changed
  // (force: whether a change was seen or not, as the reload key asks). True when the current
  // frame was reloaded.
  bool AtWait(CScenario& scenario, bool force);

  const SReloadInfo& LastReload() const { return last; }
  int Reloads() const { return reloads; }
  // The faults of the files whose text on disk is refused, by file.
  const std::map<std::string, SScriptFault>& Faults() const { return source.Faults(); }
  // The file lower on the call stack that changed on disk and is read again when returned to.
  const std::vector<std::string>& Pending() const { return pending; }
  const char* WatchMethod() const { return watcher.Method(); }
  CDevScriptSource& Source() { return source; }

  // The place of a frame below the current one as it was when it was left (its label is known
  // from the text it had then); false when the frame was not left through a call seen here.
  bool LeftPlace(int frame, SPlaceInfo* info) const;

  // The lines said on the terminal are also kept for the trace (taken and cleared).
  std::vector<std::string> TakeNotes();

 private:
  struct SFrameMemo {
    bool valid = false;
    std::string file;
    uint64_t version = 0;
    SLabelTable labels{};
    int32_t command = -1;
    int32_t line = 0;
  };

  void Leaving(const CScenario& scenario);
  int32_t Returned(CScenario& scenario, int32_t command);
  void Say(const std::string& utf8);
  void SayFaults();
  void NoteChanges(const CScenario& scenario, const std::vector<std::string>& changed);

  std::FILE* out;
  CFileWatcher watcher;
  CDevScriptSource source;
  std::array<SFrameMemo, CScenario::kFrameCount> memos;
  std::map<std::string, SScriptFault> said;  // the faults already told
  std::vector<std::string> pending;
  std::vector<std::string> notes;
  SReloadInfo last;
  int reloads = 0;
};

// The place of the current frame of a scenario.
SPlaceInfo CurrentPlace(const CScenario& scenario);
