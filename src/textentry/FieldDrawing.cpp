#include "textentry/FieldDrawing.h"

#include <algorithm>
#include <string>

#include "graphics/Surface.h"
#include "graphics/TextStyle.h"

namespace {

constexpr uint32_t kFieldWhite = 0xFFFFFFFF;
constexpr uint32_t kFieldBlack = 0xFF000000;
constexpr int kMargin = 2;

uint32_t BlendOnWhite(uint32_t ink) {
  const uint32_t a = ink >> 24;
  auto channel = [&](int shift) {
    const uint32_t c = (ink >> shift) & 0xFF;
    return ((c * a + 255 * (255 - a)) / 255) << shift;
  };
  return 0xFF000000 | channel(16) | channel(8) | channel(0);
}

}  // namespace

void DrawField(CSurface& screen, const Rect& placement, std::string_view text, const SFieldLook& look) {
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
  const int textWidth = TextExtent(style).Width();
  // A field scrolls so that its end, where the caret is, stays in view.
  int penX = std::min(kMargin, w - kMargin - textWidth);
  int penY = std::max(0, (h - int(style.size)) / 2);
  DrawText(ink, style, penX, penY, 0, 999);
  if (look.caret) {
    const int caretX = std::clamp(penX, 0, w - 1);
    for (int y = penY; y < std::min(h, penY + int(style.size)); ++y) ink.SetPixel(kFieldBlack, caretX, y);
  }

  for (int y = visible.top; y < visible.bottom; ++y) {
    uint32_t* row = screen.PixelRow(visible.left, y, visible.Width());
    const uint32_t* src = ink.PixelRow(visible.left - placement.left, y - placement.top, visible.Width());
    if (!row || !src) continue;
    for (int i = 0; i < visible.Width(); ++i) {
      const int fx = visible.left + i - placement.left, fy = y - placement.top;
      const bool edge = fx == 0 || fy == 0 || fx == w - 1 || fy == h - 1;
      row[i] = look.border && edge ? kFieldBlack : BlendOnWhite(src[i]);
    }
  }
}
