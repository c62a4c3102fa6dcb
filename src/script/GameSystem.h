#pragma once
// The engine object: it owns the running game. The system memory, the script, the screen
// surface, the 50 layers, the mask wipe, the wait state, the work memory and the text register,
// the input state, the snapshot slots, the sound system, the backlog, the text entry box and
// the name dialog are its members, made and destroyed in the order they are declared; the
// interpreter runs the script until a command waits. What lies above the script library (the
// timer, the window, the display, the movie player) is reached through the services table it
// is given when it is made.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "graphics/Surface.h"
#include "layers/Layer.h"
#include "layers/MaskWipe.h"
#include "layers/MouseCapture.h"
#include "layers/ScreenSlots.h"
#include "platform/Report.h"
#include "script/Backlog.h"
#include "script/EngineServices.h"
#include "script/InputState.h"
#include "resources/FileLookup.h"
#include "script/Scenario.h"
#include "script/SnapshotSlots.h"
#include "script/StringMap.h"
#include "script/SystemMemory.h"
#include "script/WorkMemory.h"
#include "sound/SoundCommands.h"
#include "sound/SoundSystem.h"
#include "textentry/EntryOverlay.h"
#include "textentry/NameDialog.h"
#include "textentry/TextEntry.h"

class CCommandTable;

// Where the date and the comment texts lie in the 144-byte state block.
constexpr uint32_t kStateDateOffset = 78;
constexpr uint32_t kStateCommentOffset = 110;

// Results of command handlers: how the interpreter goes on.
enum : int {
  kWaitNone = 0,       // the file has no further command
  kWaitRun = 1,        // go on with the next command
  kWaitMessage = 2,    // message wait without time
  kWaitClickOrTime = 3,
  kWaitChoice = 4,
  kWaitAnimation = 5,  // until nothing moves
  kWaitTime = 6,       // timed wait without input
  kWaitMovie = 7,
  kWaitScriptEnd = 8,  // the main script ended
};

class CGameSystem {
 public:
  static constexpr int kLayerSlots = 51;  // slot 0 stays empty
  static constexpr size_t kStateBlockSize = 144;
  static constexpr size_t kTextRegisterSize = 1024;
  static constexpr uint8_t kNoDefaultLayer = 255;

  // The command table and the services outlive the engine; without a table no command runs.
  explicit CGameSystem(const CCommandTable* commands = nullptr, SEngineServices services = {});
  ~CGameSystem();
  CGameSystem(const CGameSystem&) = delete;
  CGameSystem& operator=(const CGameSystem&) = delete;

  // What bounds a run of commands that never waits, set by the process that runs the game:
  // after maxCommands commands without a wait (0: no bound), once the run has taken
  // maxRunSeconds of wall-clock time (0: no bound; slow commands never reach maxCommands), or as
  // soon as *stopRequest is not zero (set from any thread: a timeout, a signal), RunScript
  // returns with the script standing at the command it was about to execute, and from then on
  // runs nothing.
  struct SBounds {
    long long maxCommands = 0;
    double maxRunSeconds = 0;
    const std::atomic<int>* stopRequest = nullptr;
  };

  bool LoadMainScript(const char* path) { return scenario->LoadMainScript(path); }
  int RunScript();    // the wait kind that stopped it
  bool SetWaitKind(int kind);  // true when the run loop stops

  // The interpreter was stopped by its bounds: it runs no command any more.
  bool Stopped() const { return stopped; }
  // It was the command bound that stopped it (not a stop request).
  bool StoppedByCommandBound() const { return stoppedByCommands; }
  // It was the bound on the time of one run that stopped it.
  bool StoppedByRunTimeBound() const { return stoppedByRunTime; }

  // Skip is on: the story runs ("mode" 0) and system flag 90 is set.
  bool IsSkipping() const;
  // Inside RunScript: the shell must not destroy the engine before it returns.
  bool IsRunning() const { return running; }

  // The layers of the current command: slot 1..50, or 0 for none.
  int LayerSlot1() const { return layerSlot1; }
  int LayerSlot2() const { return layerSlot2; }
  CLayer* Layer1() const { return layers[layerSlot1]; }
  CLayer* Layer2() const { return layers[layerSlot2]; }
  // The slot a target names (the default layer standing in for an absent one); 0 for none.
  int ResolveLayer(int32_t target) const;

  // The end of a message, key or choice wait in the story: read mark, voice, hit regions.
  void EndInputWait();

  // The clock and local time of the services, or the machine's own without them.
  uint32_t TickCount() const;
  SDateTime LocalTime() const;

  // SYSTEMBOOT 'sound': the sound system with the master volumes of "mvv", "mvb" and "mvs".
  void StartSound();
  // The sound commands' channel variables: the work memory and the system memory.
  SSoundVariables SoundVariables();

  const CommandParams& Params() const { return scenario->params; }
  CommandParams& Params() { return scenario->params; }

  // The text register: appends keep it within 1023 bytes.
  void AppendText(const char* text);
  void ClearText() { textRegister[0] = 0; }
  const char* TextRegister() const { return textRegister; }

  // The state block's comment: at most 33 bytes, never half of a two-byte character.
  void SetCommentText(const char* comment);
  // "%4d/%2d/%2d %02d:%02d" of the local time into the state block's date text.
  void RefreshDateText();

  // "ret" and the other result variables take decimal text.
  void SetResult(int32_t value) { workMemory.AssignInt("ret", value); }

  // The 144 bytes from replayVoice to the comment text, as saved with games.
  void SaveStateBlock(uint8_t* out) const;
  bool LoadStateBlock(const uint8_t* block, size_t length);

  const CCommandTable* const commands;
  SEngineServices services;
  SBounds bounds;
  CReport ownReport;      // when the services name no sink
  CReport* const report;  // the sink every part of the game tells through

  // In this order (the order of construction).
  CSystemMemory systemMemory;  // the settings and read marks that outlive one game
  char systemDataName[kSystemDataNameSize] = {};  // the system data file; empty: none is written
  // A save or system data file that cannot be read whole is renamed NAME.damaged (false: the
  // explorer, which only reads the game's files); one left where it is is told of once a run.
  bool keepDamagedFiles = true;
  std::set<std::string> damagedFilesTold;
  // What the system data file holds as far as this run knows (SystemDataFile.cpp), and whether
  // a SYSSET waits to be written.
  struct SSystemDataState {
    bool known = false;
    bool pending = false;
    uint8_t image[CSystemMemory::kImageSize] = {};
  } systemDataState;
  std::unique_ptr<CScenario> scenario;
  CSurface screen;                      // 800 x 600
  CLayer* layers[kLayerSlots] = {};     // slots 1..50 (slot 0 stays empty), owned below
  std::unique_ptr<CMaskWipe> maskWipe;  // the full-screen wipe
  char replayVoice[64] = {};
  int32_t waitCounter = 0;  // ms left; -1 = no limit; 0 = none
  uint8_t waitingForInput = 0;
  uint8_t waitKind = 0;
  uint8_t reserved1 = 0;
  uint8_t defaultLayer = kNoDefaultLayer;
  uint32_t reserved2 = 0xFF000000;
  uint8_t buttonRangeEnd = 50;
  uint8_t buttonRangeStart = 1;
  char dateText[32] = {};
  char commentText[34] = {};
  CWorkMemory workMemory;
  char textRegister[kTextRegisterSize] = {};
  uint8_t focusRank = 255;
  bool autopilot = false;
  uint32_t autopilotStart = 0;
  bool skipKeyHeld = false;  // Shift or Control holds skip on (the system modes' key state)
  CInputState input;        // the pointer state and hit regions
  CMouseCapture mouseCapture;  // held while a bar is dragged
  CSnapshotSlots slots;     // the twenty in-memory snapshots
  CScreenSlots screenSlots;  // the three screens of SAVESCREEN (not saved with games)
  SStringMaps maps;          // path macros, speaker names, key bindings
  CSoundCommands soundCommands;
  std::unique_ptr<CSoundSystem> sound;  // from SYSTEMBOOT 'sound' until the services stop
  std::unique_ptr<CBacklog> backlog;    // while the services run
  std::unique_ptr<CTextEntry> textEntry;    // while the services run
  std::unique_ptr<CNameDialog> nameDialog;  // with the entry box
  CEntryOverlay entryOverlay;  // what the box and the dialog cover on the screen

 private:
  std::unique_ptr<CLayer> ownedLayers[kLayerSlots];
  PathMacroHook previousMacroHook;
  int layerSlot1 = 0;
  int layerSlot2 = 0;
  bool running = false;
  bool stopped = false;
  bool stoppedByCommands = false;
  bool stoppedByRunTime = false;
  std::chrono::steady_clock::time_point runStart;  // of the current run, with a time bound

  // Inside the run loop, after the next command was parsed: true when a bound ends the run.
  bool BoundReached(long long commandsRun);
  int ExecuteParsed();
};
