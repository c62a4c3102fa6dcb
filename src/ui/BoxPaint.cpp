// Painting of the engine's message box: plain rectangles and the engine's glyphs (the default
// Japanese gothic face), so the box looks the same on every desktop and in full screen.
#include <algorithm>

#include "ui/BoxLayout.h"
#include "graphics/text/Glyphs.h"
#include "platform/Sjis.h"

namespace {

constexpr uint32_t kFrame = 0xFF404040;
constexpr uint32_t kBody = 0xFFF0F0F0;
constexpr uint32_t kCaptionBar = 0xFF2B4F81;
constexpr uint32_t kCaptionText = 0xFFFFFFFF;
constexpr uint32_t kText = 0xFF000000;
constexpr uint32_t kButtonFace = 0xFFE1E1E1;
constexpr uint32_t kButtonPressed = 0xFFCCE4F7;
constexpr uint32_t kButtonBorder = 0xFFADADAD;
constexpr uint32_t kFocusBorder = 0xFF0078D7;
// The player's notices: white on a dark, half-seen plate.
constexpr uint32_t kNoticeBody = 0xC0202020;
constexpr uint32_t kNoticeFrame = 0xE0E0E0E0;
constexpr uint32_t kNoticeText = 0xFFFFFFFF;

// A view of a buffer it doesn't own: pixels must hold width x height values, row by row, for as
// long as the canvas is used.
struct CCanvas {
  std::vector<uint32_t>& pixels;
  int width, height;

  void Fill(const SBoxRect& r, uint32_t colour) {
    // Clips to the canvas, so a rectangle that reaches past an edge paints only its inner part.
    // Colours replace what is there, alpha included.
    const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int x1 = std::min(width, r.x + r.w), y1 = std::min(height, r.y + r.h);
    for (int y = y0; y < y1; ++y)
      std::fill(pixels.begin() + y * width + x0, pixels.begin() + y * width + x1, colour);
  }
  // The strips lie inside r, so a thicker border grows inwards and doesn't change the outer size.
  void Outline(const SBoxRect& r, uint32_t colour, int thickness) {
    Fill({r.x, r.y, r.w, thickness}, colour);
    Fill({r.x, r.y + r.h - thickness, r.w, thickness}, colour);
    Fill({r.x, r.y, thickness, r.h}, colour);
    Fill({r.x + r.w - thickness, r.y, thickness, r.h}, colour);
  }
  // Blends one glyph's coverage in the colour over what is there.
  void Glyph(const SGlyphBitmap& g, int penX, int baseline, uint32_t colour) {
    for (int row = 0; row < g.height; ++row) {
      // originY counts upwards from the baseline to the bitmap's top row, while y grows downwards,
      // hence the subtraction.
      const int y = baseline - g.originY + row;
      if (y < 0 || y >= height) continue;
      for (int col = 0; col < g.width; ++col) {
        const int x = penX + g.originX + col;
        if (x < 0 || x >= width) continue;
        const unsigned a = g.bits[row * g.pitch + col];
        if (a == 0) continue;
        uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
        // A touched pixel becomes opaque whatever it was before. On the half-transparent notice
        // plate the letters therefore stand solid, while pixels without coverage keep the plate's
        // alpha.
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          const unsigned s = (colour >> shift) & 0xFF, d = (p >> shift) & 0xFF;
          // A weighted mean for each colour channel: full coverage gives the text colour exactly,
          // half coverage the middle between it and the background.
          out |= ((s * a + d * (kGlyphMaxCoverage - a)) / kGlyphMaxCoverage) << shift;
        }
        p = out;
      }
    }
  }
};

// Draws Shift-JIS text with its pen starting at x on the cell whose top is y.
void Text(CCanvas& canvas, CGlyphFont& font, const std::string& text, int x, int y, int size,
          uint32_t colour) {
  const int baseline = y + font.Ascent();
  int pen = x;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t code = c;
    size_t bytes = 1;
    // Two bytes form one code, lead byte high: 0x8D and 0xC4 give 0x8DC4. A lead byte at the very
    // end has no partner and is looked up alone, as CharBytes also counts it.
    if (IsCp932LeadByte(c) && i + 1 < text.size()) {
      code = c * 256u + static_cast<unsigned char>(text[i + 1]);
      bytes = 2;
    }
    SGlyphBitmap glyph;
    if (font.GetGlyph(code, glyph)) canvas.Glyph(glyph, pen, baseline, colour);
    // The pen moves even when the font has no glyph, and by the rule BoxTextWidth measures with;
    // otherwise centred labels and wrapped lines would drift from their computed places.
    pen += bytes == 1 && c <= 0x80 ? size / 2 : size;
    i += bytes;
  }
}

}  // namespace

bool PaintMessageBox(const SBoxLayout& l, int focus, int pressed, std::vector<uint32_t>& pixels) {
  // Filling the whole buffer with the body colour also discards any earlier contents and size, so
  // the caller may reuse one vector.
  pixels.assign(static_cast<size_t>(l.width) * static_cast<size_t>(std::max(0, l.height)), kBody);
  CCanvas canvas{pixels, l.width, l.height};
  canvas.Fill(l.captionBar, kCaptionBar);
  // Drawn after the caption bar, which spans the full width and would otherwise cover the frame at
  // the top and sides.
  canvas.Outline({0, 0, l.width, l.height}, kFrame, 1);
  PaintBoxIcon(l.icon, l.iconRect, pixels, l.width);
  CGlyphFont font;
  // A missing font doesn't end the painting: the buttons are still drawn below, and the result
  // tells the caller that the text is absent.
  const bool haveFont = font.Open(kDefaultFaceName, l.textSize, false, false);
  const int size = l.textSize;
  if (haveFont) {
    // With a bar of 26 and text of 16 the caption starts 5 pixels down.
    Text(canvas, font, l.caption, 8, (l.captionBar.h - size) / 2, size, kCaptionText);
    int y = l.textY;
    for (const std::string& line : l.lines) {
      Text(canvas, font, line, l.textX, y, size, kText);
      y += l.lineHeight;
    }
  }
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    const SBoxButton& b = l.buttons[i];
    // Focus and pressed are independent, so one button can show both. An index that matches no
    // button, such as -1, marks none.
    const bool isPressed = static_cast<int>(i) == pressed;
    canvas.Fill(b.rect, isPressed ? kButtonPressed : kButtonFace);
    if (static_cast<int>(i) == focus) {
      canvas.Outline(b.rect, kFocusBorder, 2);
    } else {
      canvas.Outline(b.rect, kButtonBorder, 1);
    }
    if (haveFont) {
      // The label of a pressed button moves one pixel right and down, while its rectangle stays,
      // so BoxButtonAt still agrees with what is seen.
      const int sink = isPressed ? 1 : 0;
      Text(canvas, font, b.label, b.rect.x + (b.rect.w - BoxTextWidth(b.label, size)) / 2 + sink,
           b.rect.y + (b.rect.h - size) / 2 + sink, size, kText);
    }
  }
  return haveFont;
}

bool PaintNotice(const std::string& sjis, int size, std::vector<uint32_t>& pixels, int& width, int& height) {
  // Half a cell of padding on the left and right, a quarter above and below: "OK" at size 16 gives
  // a plate of 32 x 24 with the text at (8, 4).
  const int pad = size / 2;
  width = BoxTextWidth(sjis, size) + 2 * pad;
  height = size + pad;
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kNoticeBody);
  CCanvas canvas{pixels, width, height};
  canvas.Outline({0, 0, width, height}, kNoticeFrame, 1);
  CGlyphFont font;
  // The size and the plate are already set at this point, so the buffer can be shown even when
  // false is returned.
  if (!font.Open(kDefaultFaceName, size, false, false)) return false;
  Text(canvas, font, sjis, pad, pad / 2, size, kNoticeText);
  return true;
}
