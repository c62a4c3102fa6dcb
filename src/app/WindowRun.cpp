// The window build: the window back end, the single-instance lock and the message loop.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/DevHooks.h"
#include "app/Engine.h"
#include "app/PlatformDrivers.h"
#include "app/PlayerSettings.h"
#include "app/Run.h"
#include "app/Shell.h"
#include "app/StateDump.h"
#include "app/WindowProc.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "platform/ProcessStart.h"
#include "platform/Speech.h"
#include "platform/QuitSignal.h"
#include "platform/StopSignals.h"
#include "platform/Window.h"

namespace {

// The single-instance lock is per game folder: a second copy of the same game brings the first
// to the front, another game starts beside it. The folder's absolute path is hashed (FNV-1a) so
// that the name keeps to the lock's length whatever the path.
std::string InstanceLockName() {
  uint32_t hash = 2166136261u;
  for (const unsigned char c : CurrentDirectory()) hash = (hash ^ c) * 16777619u;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x", hash);
  return kMutexName + std::string(suffix);
}

// False when the dump was asked for and could not be written: the run then exits with 2.
bool DumpAtEnd(const SShellOptions& options, int exitCode, CReport& report) {
  CEngine* engine = RunningEngine();
  if (options.dumpFile.empty() || !engine) return true;
  SDumpStatus status;
  status.ticks = engine->handledTicks;
  status.closed = !MainWindowExists();
  status.ended = true;
  status.exitCode = exitCode;
  status.stop = "end";  // the window build ends only when the engine ends itself
  std::string why;
  if (!WriteStateDump(*engine, options.dumpFile, status, &why)) {
    report.Warning("cannot write the state dump %s: %s", options.dumpFile.c_str(), why.c_str());
    return false;
  }
  return true;
}

// The window's last place and size into the player's settings, when it was shown at all.
void KeepPlacement(SPlayerSettings settings, CReport& report) {
  if (!MainWindowPlacement(settings.placement)) return;
  settings.placementKnown = true;
  const std::string file = PlayerSettingsFile(CurrentDirectory(), true);
  if (file.empty() || !WritePlayerSettings(file, settings))
    report.Warning("the window's size and place could not be kept in %s",
                   file.empty() ? "the player's settings folder" : file.c_str());
}

}  // namespace

int RunWindowed(const SShellOptions& options, CReport& report) {
  const SPlatformDriver* driver = FindPlatformDriver("sdl");
  if (!driver) {
    report.Warning("this build has no window; use --headless");
    return 2;
  }
  // A second copy asks the first to show its window and ends.
  if (driver->acquireInstance) {
    switch (driver->acquireInstance(InstanceLockName().c_str())) {
      case InstanceFirst:
        break;
      case InstanceOther:
        report.Notice("the game is already running; its window was brought to the front");
        return 0;
      default:
        // Without the lock a second copy cannot be told apart: better two windows than none.
        report.Warning("cannot tell whether the game is already running; starting anyway");
        break;
    }
  }
  SPlatformOptions platform;
  platform.scale = options.scale;
  platform.filter = options.filter;
  // Where the player left the window last time, in the player's own settings.
  const std::string settingsFile = PlayerSettingsFile(CurrentDirectory(), false);
  SPlayerSettings settings;
  if (!settingsFile.empty() && ReadPlayerSettings(settingsFile, settings)) {
    platform.placementKnown = settings.placementKnown;
    platform.placement = settings.placement;
  }
  // No display, or none the window system can use: said by the back end.
  if (!StartPlatform(*driver, platform)) return 2;
  if (options.speak) SetSpeaking(true);
  if (!driver->openAudio || !driver->openAudio()) {
    report.Warning("no audio output; the game plays silently");
  }
  // A fatal script error ends the process from inside the engine: the dump is written first.
  SetExitHandler([&options, &report](int& code) {
    if (!DumpAtEnd(options, code, report)) code = 2;
  });
  // After the back end started: its own handlers (SDL's) come back when the run ends.
  CStopSignals quitSignals(MarkQuitSignalled);
  CEngine engine;
  engine.report = &report;
  engine.watchQuitDuringRun = true;
  if (options.fullScreen) engine.playerScreenMode = 1;
  if (options.windowed) engine.playerScreenMode = 0;
  if (!EnableDevTools(engine, options)) {
    StopPlatform();
    return 2;
  }
  if (!engine.StartUp()) {
    const bool dumped = DumpAtEnd(options, 0, report);
    StopPlatform();
    return dumped ? 0 : 2;
  }
  // Nothing to play: the box said so, the terminal says what was looked for; no black window.
  if (!engine.startScriptFound) {
    engine.ShutDownAndDestroyWindow();
    DumpAtEnd(options, 2, report);
    StopPlatform();
    return 2;
  }
  // --fullscreen: the display switch once the window shows, as Alt+Enter would.
  if (options.fullScreen && !MainWindowFullScreen()) engine.ToggleFullScreen();
  const int code = engine.RunMessageLoop();
  SetExitHandler(nullptr);
  KeepPlacement(settings, report);
  const bool dumped = DumpAtEnd(options, code, report);
  StopPlatform();
  return dumped ? code : 2;
}
