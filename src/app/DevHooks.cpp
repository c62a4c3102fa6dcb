/*
 * Connects the engine to the optional developer tools at its timer, key, text, drawing and dump
 * points. EnableDevTools has to come first, since it creates engine.dev; the other functions test
 * that pointer and manage without the tools while it is null. DevAtWait is the shared step through
 * which timer ticks and keys the tools take lead to a warp.
 */
#include "app/DevHooks.h"

#include <cstdio>

#include "app/Engine.h"
#include "app/Shell.h"
#include "dev/DevTools.h"
#include "graphics/Png.h"
#include "movie/MoviePlayer.h"
#include "movie/MovieScreen.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

// Also returns true when dev is off; false means that Prepare failed, and engine.dev is then left
// as it was.
bool EnableDevTools(CEngine& engine, const SShellOptions& options) {
  if (!options.dev) return true;
  SDevOptions dev;
  dev.warp = options.warp;
  dev.traceFile = options.traceFile;
  if (options.traceLimit > 0) dev.traceLimit = uint64_t(options.traceLimit);
  auto tools = std::make_unique<CDevTools>(dev);
  std::string error;
  if (!tools->Prepare(error)) {
    engine.report->Warning("%s", error.c_str());
    return false;
  }
  engine.dev = std::move(tools);
  return true;
}

void AttachDevTools(CEngine& engine) {
  if (engine.dev && engine.game) engine.dev->Attach(*engine.game, kStartScript);
}

void DevAtWait(CEngine& engine) {
  CDevTools* dev = engine.dev.get();
  CGameSystem* game = engine.Game();
  // Nothing is done while the interpreter is still running or the exit question is open.
  if (!dev || !game || game->IsRunning() || engine.exitConfirmOpen) return;
  if (dev->WarpReady(*game)) {
    // The start script's movie is over: the place warped to plays instead.
    if (engine.MoviePlaying()) engine.EndMovie();
    dev->Warp(*game);
    engine.RunInterpreter();
    engine.UpdateScreen();
    return;
  }
  dev->AtWait(*game, false);
}

// Returns 0 when the tools took the message and 1 when they did not.
intptr_t DevWindowProc(CEngine& engine, uint32_t id, uintptr_t wParam, intptr_t) {
  CDevTools* dev = engine.dev.get();
  CGameSystem* game = engine.Game();
  if (!dev || !game) return 1;
  switch (id) {
    case kWmTimer:
      // Before the tick is handled: the warp (which may end the start script's movie) and the
      // reload; then the tick is counted when the game takes it (not during a movie).
      if (!engine.exitConfirmOpen) {
        DevAtWait(engine);
        // The game is fetched again because DevAtWait may have run the interpreter; with no game
        // left, no tick is counted.
        if ((game = engine.Game()) && !engine.MoviePlaying()) dev->OnTick(*game, GetTickCount());
      }
      return 1;
    case kWmKeyDown:
      if (!dev->KeyDown(*game, uint32_t(wParam))) return 1;
      DevAtWait(engine);  // the reload key's reload; nothing otherwise
      if (!engine.MoviePlaying()) engine.UpdateScreen();
      return 0;
    case kWmKeyUp:
      return dev->KeyUp(uint32_t(wParam)) ? 0 : 1;
    default:
      return 1;
  }
}

bool DevAfterCompose(CEngine& engine) {
  if (!engine.dev || !engine.Game() || engine.MoviePlaying()) return false;
  return engine.dev->AfterCompose(*engine.Game());
}

bool DevTypeText(CEngine& engine, const std::string& utf8) {
  if (!engine.dev || !engine.dev->TypeText(utf8)) return false;
  if (!engine.MoviePlaying()) engine.UpdateScreen();
  return true;
}

std::string DevDumpJson(const CEngine& engine) {
  return engine.dev ? engine.dev->DumpJson(engine.Game()) : std::string();
}

// The movie's picture comes first if there is one, then the game screen. With the tools present,
// the overlay fills a separate surface from that screen and this surface is written. With neither
// movie picture nor game the result is false.
bool WriteWindowPicture(const CEngine& engine, const std::string& path) {
  const CGameSystem* game = engine.Game();
  CSurface moviePicture;
  if (engine.movie && MovieScreenPicture(*engine.movie, moviePicture))
    return WritePng(moviePicture, path.c_str(), false);
  if (!game) return false;
  if (!engine.dev) return WritePng(game->screen, path.c_str(), false);
  CSurface picture;
  engine.dev->Overlay().WindowPicture(game->screen, picture);
  return WritePng(picture, path.c_str(), false);
}
