// The marks the window draws over the picture for the player, never into the screen the engine
// keeps (so never into saves or screenshots): "スキップ ≫" in the top right corner while skip is
// on, and a short notice in the top left for two seconds (a screenshot taken).
#include <SDL.h>

#include "ui/BoxLayout.h"
#include "platform/Sjis.h"
#include "platform/sdl/SdlBackEnd.h"
#include "platform/sdl/SdlState.h"

namespace {

constexpr int kMarkSize = 16;
constexpr int kMargin = 8;
constexpr Uint32 kNoticeMs = 2000;
// "スキップ ≫"
const char kSkipMark[] = "\x83\x58\x83\x4c\x83\x62\x83\x76\x20\x81\xe1";

void Put(ESdlOverlay which, const std::string& sjis, bool right) {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  PaintNotice(sjis, kMarkSize, pixels, w, h);
  int pw = 0, ph = 0;
  SdlLogicalSize(pw, ph);
  SetOverlay(which, &pixels, {right ? pw - w - kMargin : kMargin, kMargin, w, h});
}

}  // namespace

void ShowSdlSkipMark(bool on) {
  if (on == Sdl().overlays[OverlaySkipMark].shown) return;
  if (on) {
    Put(OverlaySkipMark, kSkipMark, true);
  } else {
    SetOverlay(OverlaySkipMark, nullptr, {});
  }
}

void ShowSdlNotice(const std::string& textUtf8) {
  Put(OverlayNotice, Utf8ToSjis(textUtf8), false);
  Sdl().noticeUntil = SDL_GetTicks() + kNoticeMs;
  if (Sdl().noticeUntil == 0) Sdl().noticeUntil = 1;
}

void ExpireNotice() {
  if (!Sdl().noticeUntil || !SDL_TICKS_PASSED(SDL_GetTicks(), Sdl().noticeUntil)) return;
  Sdl().noticeUntil = 0;
  SetOverlay(OverlayNotice, nullptr, {});
}
