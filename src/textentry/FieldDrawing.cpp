/*
 * Draws a field in two steps: text and caret go onto a transparent surface of the field's full
 * size, then its visible part is blended over white onto the screen, with the border added.
 * FieldScroll picks the text offset from the caret and the scroll of the last drawing, which the
 * caller keeps.
 */
#include "textentry/FieldDrawing.h"

#include <algorithm>
#include <climits>
#include <string>

#include "graphics/Surface.h"
#include "graphics/TextStyle.h"

namespace {

constexpr uint32_t kFieldWhite = 0xFFFFFFFF;
constexpr uint32_t kFieldBlack = 0xFF000000;

// The top byte is the ink's coverage: black at 128 gives 255 * 127 / 255 = 127, a mid grey, and 0
// gives plain white.
uint32_t BlendOnWhite(uint32_t ink) {
  const uint32_t a = ink >> 24;
  auto channel = [&](int shift) {
    const uint32_t c = (ink >> shift) & 0xFF;
    return ((c * a + 255 * (255 - a)) / 255) << shift;
  };
  return 0xFF000000 | channel(16) | channel(8) | channel(0);
}

// The pen offset after the whole of text in the layout glyphs are drawn with.
int PenEnd(std::string_view text, int size) {
  int dx = 0, dy = 0;
  LayoutChar(text, size, INT_MAX, dx, dy);
  return dx;
}

}  // namespace

int FieldScroll(int scroll, int caretX, int textEnd, int inner) {
  inner = std::max(inner, 0);
  // With a text of 300 in 100 pixels the scroll is held to 0..200. From 100, a caret at 250 lies
  // past 200 and moves it to 150.
  scroll = std::clamp(scroll, 0, std::max(0, textEnd - inner));
  if (caretX < scroll) return caretX;
  if (caretX > scroll + inner) return caretX - inner;
  return scroll;
}

void DrawField(CSurface& screen, const Rect& placement, std::string_view text, size_t caret,
               const SFieldLook& look, int& scroll) {
  Rect visible = placement;
  visible.Intersect(screen.Bounds());
  if (visible.IsEmpty()) return;
  const int w = placement.Width(), h = placement.Height();
  CSurface ink;
  if (!ink.Create(w, h)) return;
  ink.Fill(0);

  CTextStyle style;
  style.SetText(text);
  style.colour = 0;  // black
  style.SetFaceName(look.faceName);
  style.size = uint8_t(std::clamp(look.size, 1, 255));
  style.bold = look.bold ? 1 : 0;
  style.italic = look.italic ? 1 : 0;
  style.align = AlignLeft;
  const int caretX = PenEnd(text.substr(0, std::min(caret, text.size())), style.size);
  scroll = FieldScroll(scroll, caretX, PenEnd(text, style.size), w - 2 * kFieldMargin);
  int penX = kFieldMargin - scroll;
  int penY = std::max(0, (h - int(style.size)) / 2);
  // Held inside the field, so the caret stays visible in one narrower than its margins.
  const int caretColumn = std::clamp(penX + caretX, 0, w - 1);
  DrawText(ink, style, penX, penY, 0, 999);
  if (look.caret) {
    for (int y = penY; y < std::min(h, penY + int(style.size)); ++y) ink.SetPixel(kFieldBlack, caretColumn, y);
  }

  for (int y = visible.top; y < visible.bottom; ++y) {
    uint32_t* row = screen.PixelRow(visible.left, y, visible.Width());
    const uint32_t* src = ink.PixelRow(visible.left - placement.left, y - placement.top, visible.Width());
    if (!row || !src) continue;
    for (int i = 0; i < visible.Width(); ++i) {
      const int fx = visible.left + i - placement.left, fy = y - placement.top;
      // Edges belong to the whole field, so a field cut by the screen gets no border along the
      // cut.
      const bool edge = fx == 0 || fy == 0 || fx == w - 1 || fy == h - 1;
      row[i] = look.border && edge ? kFieldBlack : BlendOnWhite(src[i]);
    }
  }
}
