#pragma once
// The application shell: process entry, start-up and shutdown, and the process-wide state the
// window procedure shares with them.

#include <string>

#include "platform/Clock.h"

class CGameSystem;
class CInputState;

struct SShellOptions {
  std::string gameDir;      // empty: the current directory
  bool headless = false;
  std::string driveFile;    // headless
  long long maxTicks = 100000;
  std::string dumpFile;
  std::string audioOut;     // headless
  SDateTime startTime;      // headless; 2000-01-01 00:00 by default
  bool fullScreen = false;  // window build
  int scale = 1;
  std::string fontFile;
};

// Fixed texts of the process (Shift-JIS).
extern const char kMutexName[];     // "__velmora__"
extern const char kWindowClass[];   // "velmora", also the window title
extern const char kMainArchive[];   // "scx.arc"
extern const char kStartScript[];   // "scx\init_system.scx"

// The engine object; null before CreateEngine and after DestroyEngine.
CGameSystem* ShellGame();
// The pointer state and hit regions of the engine.
CInputState& ShellInput();

// Process-wide flags of the window procedure.
extern bool exitConfirmOpen;
extern bool mouseBusy;
extern bool skipKeyHeld;

bool EnsureSingleInstance();
void CreateEngine();
void StartServices();
void StopServices();
void DestroyEngine();

// Steps 3 to 9 of the process entry, shared by both builds: false means the process ends with
// exit code 0 (the reason has been shown).
bool StartUp();

// Runs the interpreter and, when the player confirmed an exit while it ran, finishes the
// shutdown once it has returned. Every caller of RunScript after start-up goes through here.
void RunInterpreter();
// The two halves of the shutdown, then the window is destroyed (deferred while the
// interpreter runs: RunInterpreter completes it).
void ShutDownAndDestroyWindow();

// The window build's message loop: until WM_QUIT; returns its exit code.
int RunMessageLoop();

// The tick count the shell and its stand-ins read (the platform clock).
inline uint32_t ShellTickCount() { return GetTickCount(); }
