#pragma once
// The application shell: the options of the command line and the fixed texts of the process.

#include <string>

#include "platform/Clock.h"
#include "platform/PictureScaler.h"

struct SShellOptions {
  std::string gameDir;      // empty: the current directory
  bool headless = false;
  std::string startDir;     // where the process was started: relative paths are taken from it
  std::string driveFile;    // headless
  long long maxTicks = 100000;
  long long maxCommands = 10000000;  // headless: commands without a wait; 0 for no bound
  double timeoutSeconds = 0;         // headless: wall-clock time; 0 for none
  // Headless and explore: wall-clock time of one run of the script without a wait; 0 for no
  // bound, below 0 for the default.
  double maxRunSeconds = -1;
  std::string dumpFile;
  std::string audioOut;     // headless
  SDateTime startTime;      // headless; 2000-01-01 00:00 by default
  bool fullScreen = false;  // window build: --fullscreen, or --window (windowed) for the run
  bool windowed = false;
  int scale = 0;            // 0: from the desktop's DPI
  EScaleFilter filter = ScaleSharp;
  bool speak = false;       // --speak: the text read aloud from the start
  std::string fontFile;
  std::string saveDir;      // empty: the game folder, or the fallback when it is read-only
  // --explore and its options.
  bool explore = false;
  std::string reportFile;
  std::string graphFile;
  bool exploreNameGiven = false;
  std::string exploreName;
  long long exploreTicks = 5000;
  long long maxStates = 100000;
  bool exploreDepthFirst = false;  // --explore-order depth
  long long maxMemoryMb = 1024;
  // --dev (or VELMORA_DEV=1) and the author's tools that need it.
  bool dev = false;
  std::string warp;       // FILE:LINE or FILE#LABEL
  std::string traceFile;
  long long traceLimit = 0;  // bytes; 0: the default
};

// The default of --max-run-time, headless and for the explorer: far beyond what the command bounds
// take even in a sanitized build on a busy machine, so that it ends only runs of slow commands
// (and the explorer's reports stay the same from run to run for loops its count ends).
constexpr double kDefaultMaxRunSeconds = 60;

// Fixed texts of the process (Shift-JIS).
extern const char kMutexName[];     // "__velmora__"
extern const char kWindowClass[];   // "velmora", also the window title
extern const char kMainArchive[];   // "scx.arc"
extern const char kStartScript[];   // "scx\init_system.scx"
