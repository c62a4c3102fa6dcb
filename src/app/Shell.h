#pragma once
// The application shell: the options of the command line and the fixed texts of the process.

#include <string>

#include "platform/Clock.h"

struct SShellOptions {
  std::string gameDir;      // empty: the current directory
  bool headless = false;
  std::string driveFile;    // headless
  long long maxTicks = 100000;
  std::string dumpFile;
  std::string audioOut;     // headless
  SDateTime startTime;      // headless; 2000-01-01 00:00 by default
  bool fullScreen = false;  // window build
  int scale = 0;            // 0: from the desktop's DPI
  std::string fontFile;
  std::string saveDir;      // empty: the game folder, or the fallback when it is read-only
};

// Fixed texts of the process (Shift-JIS).
extern const char kMutexName[];     // "__velmora__"
extern const char kWindowClass[];   // "velmora", also the window title
extern const char kMainArchive[];   // "scx.arc"
extern const char kStartScript[];   // "scx\init_system.scx"
