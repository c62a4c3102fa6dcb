#pragma once
// The running engine: the game (CGameSystem, which owns the script, the layers, the memories,
// the input state, the backlog, the sound system and the text entry box) and what the script
// library cannot hold itself: the command table, the display controller, the timer and the
// movie player. The process entry makes one, runs it and destroys it; the platform's callbacks
// reach it through RunningEngine().
//
// Its life follows the process entry: CreateGame (the start script runs to its first wait
// before the window exists), StartUp (window, system check, StartServices, WM_USER), the
// message loop, and the shutdown (StopServices, DestroyGame, the window destroyed).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "app/Display.h"
#include "platform/Clock.h"
#include "platform/Report.h"
#include "platform/Timer.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "services/GameStep.h"

class CDevTools;
class CMoviePlayer;

// What the dump shows of the entry box and the name dialog (Shift-JIS texts).
struct SEntryDumpState {
  bool shown = false;
  std::string text;
  bool dialogOpen = false;
  std::string dialogText;
};

class CEngine : public CStepHost {
 public:
  CEngine();
  ~CEngine() override;
  CEngine(const CEngine&) = delete;
  CEngine& operator=(const CEngine&) = delete;

  // The engine object with its system memory and layers; the main archive mounted and the
  // start script run to its first wait (the main window does not exist yet).
  void CreateGame();
  // Steps 3 to 9 of the process entry, shared by both builds: false means the process ends
  // with exit code 0 (the reason has been shown).
  bool StartUp();
  void StartServices();
  void StopServices();
  // The system data file written, the engine object destroyed.
  void DestroyGame();

  // Runs the interpreter and, when the player confirmed an exit while it ran, finishes the
  // shutdown once it has returned. Every caller of RunScript after start-up goes through here.
  void RunInterpreter();
  // The two halves of the shutdown, then the window is destroyed (deferred while the
  // interpreter runs: RunInterpreter completes it).
  void ShutDownAndDestroyWindow();

  // The changed areas of the layers into the screen surface and the window, with the entry
  // box and the name dialog over them (and what was composed before without being shown); and
  // the whole screen (paint).
  void UpdateScreen();
  void PaintScreen();
  // The present an input event or a tick made due (one, however much it changed).
  void PresentIfDue();

  // The movie player: started by MOVIE, ended by the player or the window procedure.
  bool MoviePlaying() const override;
  bool MovieShowsPicture() const;
  void StartMovie(const char* fileName);
  void EndMovie();
  // Lets the player handle its events; true when playback is over.
  bool MovieEvents();
  // One timer tick of video time while a movie plays.
  void MovieTick();

  // Alt+Enter: the display controller's switch, or the window's own before there is one. The
  // game's "full" setting follows, so its configuration screen shows what the player sees and
  // the next start opens the same way.
  void ToggleFullScreen() override;

  // What the game step asks of the engine.
  bool RunInterpreter(CGameSystem& game) override;
  void ComposeScreen(CGameSystem& game) override;
  void SaveScreenshot() override;
  bool ModalOpen() const override { return exitConfirmOpen; }

  // The window build's message loop: until WM_QUIT; returns its exit code.
  int RunMessageLoop();

  // What the dump shows: the engine's part now, or as it was just before it was destroyed.
  std::string EngineStateJson() const;
  SEntryDumpState EntryState() const;

  CGameSystem* Game() const { return game.get(); }

  // Why the run was asked from outside to stop: StopRequestNone, StopRequestTimeout or
  // StopRequestSignal. RequestStop is safe in a signal handler and on any thread; the first
  // reason stays. The interpreter notices it between two commands.
  enum EStopRequest : int { StopRequestNone = 0, StopRequestTimeout, StopRequestSignal };
  void RequestStop(EStopRequest reason);
  EStopRequest StopRequest() const { return EStopRequest(stopRequest.load()); }
  // The interpreter's bound on commands without a wait, for the game made next (0: none).
  long long maxCommands = 0;
  // Its bound on the wall-clock time of one run without a wait, in seconds (0: none).
  double maxRunSeconds = 0;

  // Who tells the player and the terminal what went wrong: the engine's own, or a front end's
  // set before CreateGame (it outlives the engine). The game and what it makes tell through it.
  CReport* report = &ownReport;
  CCommandTable commands;  // filled from the registration list, before anything runs
  CGameStep step{*this};   // every input event and tick enters the game here
  std::unique_ptr<CDevTools> dev;        // the author's tools, with --dev only (outlives the game)
  std::unique_ptr<CGameSystem> game;     // from CreateGame to DestroyGame
  std::unique_ptr<CDisplay> display;     // from SYSTEMBOOT 'screen' until the services stop
  std::unique_ptr<CMMTimer> timer;       // while the services run
  std::unique_ptr<CMoviePlayer> movie;   // while a movie plays

  // The window procedure's state.
  bool exitConfirmOpen = false;  // the quit question is showing
  long long handledTicks = 0;    // WM_TIMER ticks handled (headless --max-ticks and dumps)
  // The window build: close requests and quit signals are looked for while a script runs.
  bool watchQuitDuringRun = false;
  bool startScriptFound = true;  // the start script was found when the game was created
  // The screen mode the player chose for this run (--fullscreen, --window, Alt+Enter, F11):
  // -1 none, so the game's "full" setting decides; 0 a window; 1 full screen. It wins over the
  // stored setting when the start script makes the display.
  int playerScreenMode = -1;

 private:
  CReport ownReport;
  SEngineServices MakeServices();
  void CreateDisplay();
  void DestroyMovie();
  // False when neither the name dialog nor the entry box has the keyboard.
  bool TypeIntoFocus(const std::string& utf8);
  // The interpreter's periodic check: true when the run must stop for the shutdown.
  bool QuitDuringRun();
  // An unknown command or label ended the run: the process ends (its exit handler first).
  void EndOnFatalError();

  std::atomic<int> stopRequest{StopRequestNone};
  bool shutdownDeferred = false;
  int closesDuringRun = 0;  // close requests taken while the current run went on
  Rect unpresented;  // composed into the screen, not yet shown
  std::string lastEngineState;  // the dump's engine part, kept when the engine is destroyed
  SEntryDumpState lastEntryState;
};

// The main archive mounted and the start script run to its first wait (CreateGame; the explorer
// boots its own games with it too). False when the start script was not found.
// sayMissing: a missing start script is told on the terminal, then in a box that names what was
// looked for and where (the explorer records the load-failure box instead).
bool BootGame(CGameSystem& game, bool sayMissing = false);

// The game's part of StartServices: the backlog, auto-read and skip off, the text entry box, the
// name dialog and empty snapshot slots (the explorer starts its own games with it too).
void StartGameServices(CGameSystem& game);

// The engine of the process, for the platform's callbacks; null while none runs.
CEngine* RunningEngine();
