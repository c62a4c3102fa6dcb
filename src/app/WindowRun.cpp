// The window build: the window back end, the single-instance lock and the message loop.
#include <cstdio>

#include "app/Engine.h"
#include "app/PlatformDrivers.h"
#include "app/Run.h"
#include "app/Shell.h"
#include "app/StateDump.h"
#include "app/WindowProc.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "platform/Window.h"

namespace {

void DumpAtEnd(const SShellOptions& options, int exitCode) {
  CEngine* engine = RunningEngine();
  if (options.dumpFile.empty() || !engine) return;
  SDumpStatus status;
  status.ticks = engine->handledTicks;
  status.closed = !MainWindowExists();
  status.ended = true;
  status.exitCode = exitCode;
  status.stop = "end";  // the window build ends only when the engine ends itself
  if (!WriteStateDump(*engine, options.dumpFile, status)) {
    std::fprintf(stderr, "velmora: cannot write the state dump %s\n", options.dumpFile.c_str());
  }
}

}  // namespace

int RunWindowed(const SShellOptions& options) {
  const SPlatformDriver* driver = FindPlatformDriver("sdl");
  if (!driver) {
    std::fprintf(stderr, "velmora: this build has no window; use --headless\n");
    return 2;
  }
  // A second copy asks the first to show its window and ends.
  if (driver->acquireInstance && driver->acquireInstance(kMutexName) != InstanceFirst) return 0;
  SPlatformOptions platform;
  platform.scale = options.scale;
  platform.startFullScreen = options.fullScreen;
  if (!StartPlatform(*driver, platform)) return 1;
  if (!driver->openAudio || !driver->openAudio()) {
    std::fprintf(stderr, "velmora: no audio output; the game plays silently\n");
  }
  // A fatal script error ends the process from inside the engine: the dump is written first.
  SetExitHandler([&options](int code) { DumpAtEnd(options, code); });
  CEngine engine;
  if (!engine.StartUp()) {
    DumpAtEnd(options, 0);
    StopPlatform();
    return 0;
  }
  const int code = engine.RunMessageLoop();
  SetExitHandler(nullptr);
  DumpAtEnd(options, code);
  StopPlatform();
  return code;
}
