// The window build: the SDL2 back end, the single-instance lock and the message loop.
#include <cstdio>

#include "app/Run.h"
#include "app/Shell.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackEnd.h"

int RunWindowed(const SShellOptions& options) {
  if (!EnsureSingleInstance()) return 0;
  SSdlOptions sdl;
  sdl.scale = options.scale;
  sdl.startFullScreen = options.fullScreen;
  if (!InstallSdlBackEnd(sdl)) return 1;
  CSdlAudio audio;
  if (!audio.Open()) std::fprintf(stderr, "velmora: no audio output; the game plays silently\n");
  if (!StartUp()) return 0;
  const int code = RunMessageLoop();
  audio.Close();
  ShutdownSdlBackEnd();
  return code;
}
