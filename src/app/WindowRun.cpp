// The window build: the SDL2 back end, the single-instance lock and the message loop.
#include <cstdio>

#include "app/Engine.h"
#include "app/Run.h"
#include "app/Shell.h"
#include "app/StateDump.h"
#include "app/WindowProc.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackEnd.h"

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
  if (!EnsureSingleInstance()) return 0;
  SSdlOptions sdl;
  sdl.scale = options.scale;
  sdl.startFullScreen = options.fullScreen;
  if (!InstallSdlBackEnd(sdl)) return 1;
  CSdlAudio audio;
  if (!audio.Open()) std::fprintf(stderr, "velmora: no audio output; the game plays silently\n");
  // A fatal script error ends the process from inside the engine: the dump is written first.
  SetExitHandler([&options](int code) { DumpAtEnd(options, code); });
  CEngine engine;
  if (!engine.StartUp()) {
    DumpAtEnd(options, 0);
    return 0;
  }
  const int code = engine.RunMessageLoop();
  SetExitHandler(nullptr);
  DumpAtEnd(options, code);
  audio.Close();
  ShutdownSdlBackEnd();
  return code;
}
