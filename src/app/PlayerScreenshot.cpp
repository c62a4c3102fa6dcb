/*
 * Picks the movie's picture when one can be had, else the game's screen, and writes it as a PNG
 * under a name not yet taken. The clock is read once, so only the clash number changes while a
 * free name is sought. Success and failure both go to the report and to a notice in the window.
 */
#include "app/PlayerScreenshot.h"

#include <cstdio>
#include <ctime>

#include "app/Engine.h"
#include "graphics/Png.h"
#include "movie/MoviePlayer.h"
#include "movie/MovieScreen.h"
#include "platform/FileSystem.h"
#include "platform/Window.h"
#include "resources/SaveFolder.h"

std::string ScreenshotFileName(int year, int month, int day, int hour, int minute, int second, int clash) {
  char name[64];
  // The caller counts from 1, which means no clash, so the first suffix to appear is -2.
  if (clash > 1) {
    std::snprintf(name, sizeof name, "velmora-%04d%02d%02d-%02d%02d%02d-%d.png", year, month, day, hour,
                  minute, second, clash);
  } else {
    std::snprintf(name, sizeof name, "velmora-%04d%02d%02d-%02d%02d%02d.png", year, month, day, hour,
                  minute, second);
  }
  return name;
}

std::string SavePlayerScreenshot(const CEngine& engine) {
  const CGameSystem* game = engine.Game();
  CSurface moviePicture;
  const bool showingMovie = engine.movie && MovieScreenPicture(*engine.movie, moviePicture);
  const CSurface* picture = showingMovie ? &moviePicture : game ? &game->screen : nullptr;
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::string path;
  for (int clash = 1;; ++clash) {
    // std::tm counts years from 1900 and months from 0, hence the two additions.
    path = SaveFolderPath() + "/" +
           ScreenshotFileName(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, clash);
    // A name already taken, even by a link that points nowhere, is left alone.
    if (!PathExists(path)) break;
  }
  // The window says it over the picture for a moment (never into the picture itself).
  std::string why;
  // With neither a movie picture nor a game, WritePng is not reached and why stays empty, so the
  // warning ends after the path.
  if (!picture || !WritePng(*picture, path.c_str(), false, &why)) {
    engine.report->Warning("the screenshot could not be written to %s%s%s", path.c_str(), why.empty() ? "" : ": ",
                           why.c_str());
    if (picture) TellPlayerWriteFailed(path.substr(path.rfind('/') + 1));
    ShowNotice("スクリーンショットを保存できませんでした");
    return {};
  }
  engine.report->Notice("screenshot saved to %s", path.c_str());
  ShowNotice("スクリーンショットを保存しました");
  return path;
}
