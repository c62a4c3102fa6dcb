// The window build: the window back end, the single-instance lock and the message loop.
#include <cstdio>

#include "app/DevHooks.h"
#include "app/Engine.h"
#include "app/PlatformDrivers.h"
#include "app/Run.h"
#include "app/Shell.h"
#include "app/StateDump.h"
#include "app/WindowProc.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "platform/QuitSignal.h"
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
  if (driver->acquireInstance) {
    switch (driver->acquireInstance(kMutexName)) {
      case InstanceFirst:
        break;
      case InstanceOther:
        std::fprintf(stderr, "velmora: the game is already running; its window was brought to the front\n");
        return 0;
      default:
        // Without the lock a second copy cannot be told apart: better two windows than none.
        std::fprintf(stderr, "velmora: cannot tell whether the game is already running; starting anyway\n");
        break;
    }
  }
  SPlatformOptions platform;
  platform.scale = options.scale;
  // No display, or none the window system can use: said by the back end.
  if (!StartPlatform(*driver, platform)) return 2;
  if (!driver->openAudio || !driver->openAudio()) {
    std::fprintf(stderr, "velmora: no audio output; the game plays silently\n");
  }
  // A fatal script error ends the process from inside the engine: the dump is written first.
  SetExitHandler([&options](int code) { DumpAtEnd(options, code); });
  InstallQuitSignals();
  CEngine engine;
  engine.watchQuitDuringRun = true;
  if (!EnableDevTools(engine, options)) {
    StopPlatform();
    return 2;
  }
  if (!engine.StartUp()) {
    DumpAtEnd(options, 0);
    StopPlatform();
    return 0;
  }
  // Nothing to play: the box said so, the terminal says what was looked for; no black window.
  if (!engine.startScriptFound) {
    engine.ShutDownAndDestroyWindow();
    DumpAtEnd(options, 2);
    StopPlatform();
    return 2;
  }
  // --fullscreen: the display switch once the window shows, as Alt+Enter would.
  if (options.fullScreen && !MainWindowFullScreen()) engine.ToggleFullScreen();
  const int code = engine.RunMessageLoop();
  SetExitHandler(nullptr);
  DumpAtEnd(options, code);
  StopPlatform();
  return code;
}
