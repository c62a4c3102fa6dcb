// Drawing text into real surfaces with glyphs of the installed Japanese gothic font.

#include <gtest/gtest.h>

#include <string>

#include "graphics/Surface.h"
#include "graphics/TextStyle.h"

namespace {

// Draws Shift-JIS text and single glyphs into a 300 by 80 surface and checks where the ink, the
// pen and the dirty rectangle end up. DrawText moves the pen it is given and returns the character
// index it reached, while DrawGlyph places one glyph at a fixed pen and returns its box. Results
// are judged by alpha summed inside and outside a rectangle, or against a second surface drawn
// another way. Tests that need a blank surface midway call SetUp themselves.
constexpr uint32_t kSentinel = 0x12345678;

class DrawTextTest : public ::testing::Test {
 protected:
  // Calling this again wipes the surface but keeps the style. The dirty rectangle is emptied last,
  // so whatever it holds later comes from the drawing under test.
  void SetUp() override {
    ASSERT_TRUE(surface.Create(300, 80));
    surface.Fill(0);
    surface.dirty.Zero();
  }

  uint32_t Pixel(int x, int y) const { return *surface.PixelRow(x, y); }
  static uint8_t Alpha(uint32_t pixel) { return uint8_t(pixel >> 24); }

  // Sum of alpha inside and outside a rectangle of the surface.
  void Ink(const Rect& area, long& inside, long& outside) const {
    inside = outside = 0;
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        (area.Contains(x, y) ? inside : outside) += Alpha(Pixel(x, y));
      }
    }
  }

  // Relies on a default Rect containing no point, so the sum over the whole surface lands in
  // outside.
  long TotalInk() const {
    long inside, outside;
    Ink(Rect(), inside, outside);
    return outside;
  }

  bool SamePixels(const CSurface& other) const {
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        if (Pixel(x, y) != *other.PixelRow(x, y)) return false;
      }
    }
    return true;
  }

  CSurface surface;
  CTextStyle style;
};

}  // namespace

TEST_F(DrawTextTest, KanjiInkStaysInsideItsCell) {
  style.SetText("\x8A\xBF");  // "漢"
  int x = 40, y = 20;
  EXPECT_EQ(DrawText(surface, style, x, y, 0, 999), 1);
  EXPECT_EQ(x, 62);
  EXPECT_EQ(y, 20);
  long inside, outside;
  // The cell: the advance wide, ascent + descent high (one row lower, as glyph tops are placed).
  Ink(MakeRect(40, 20, 22, 23), inside, outside);
  EXPECT_GT(inside, 255 * 40);
  EXPECT_EQ(outside, 0);
}

TEST_F(DrawTextTest, GlyphPixelsFollowTheBitmap) {
  CGlyphFont font;
  ASSERT_TRUE(style.CreateFont(font));
  SGlyphBitmap glyph;
  ASSERT_TRUE(font.GetGlyph(0x8ABF, glyph));
  // Copied before DrawGlyph uses the font again, so the comparison does not depend on how long the
  // glyph's own buffer lasts.
  std::vector<uint8_t> bits(glyph.bits, glyph.bits + glyph.pitch * glyph.height);
  int width = glyph.pitch, height = glyph.height, originX = glyph.originX, originY = glyph.originY;

  // No drawn pixel can equal the sentinel, because its colour bytes 0x345678 differ from the
  // 0x112233 written below.
  surface.Fill(kSentinel);
  surface.dirty.Zero();
  // The top byte of the text colour is ignored; red is its lowest byte.
  Rect box = DrawGlyph(surface, font, 0x8ABF, 100, 30, 0xAB332211);
  // The baseline lies the ascent below the pen, and the glyph's top originY above that, plus one
  // row. With an ascent of 19 and an originY of 18, pen row 30 gives 30 + 19 - 18 + 1 = 32.
  Rect expected = MakeRect(100 + originX, 30 + font.Ascent() - originY + 1, width, height);
  EXPECT_EQ(box, expected);
  Rect grown = expected;
  grown.Inflate(1);
  EXPECT_EQ(surface.dirty, grown);

  int levels64 = 0, levels1to63 = 0;
  for (int r = 0; r < height; ++r) {
    for (int j = 0; j < width; ++j) {
      uint32_t v = bits[r * width + j];
      uint32_t pixel = Pixel(box.left + j, box.top + r);
      if (v == 0) {
        EXPECT_EQ(pixel, kSentinel) << j << "," << r;  // left alone
      } else {
        // Replaced, not blended: alpha 4 x v - 1 and the colour's own red, green and blue.
        EXPECT_EQ(pixel, ((4 * v - 1) << 24) | 0x112233u) << j << "," << r;
        (v == 64 ? levels64 : levels1to63) += 1;
      }
    }
  }
  // Coverage 1 becomes alpha 3, 32 becomes 127 and 64 becomes 255. Without both kinds of pixel the
  // loop would prove the formula for one of them at most.
  EXPECT_GT(levels64, 0);
  EXPECT_GT(levels1to63, 0);
  EXPECT_EQ(Alpha(((4u * 64 - 1) << 24)), 255);
}

TEST_F(DrawTextTest, GlyphsAtTheEdgesAreClipped) {
  CGlyphFont font;
  ASSERT_TRUE(style.CreateFont(font));
  struct SCase {
    int penX, penY;
  };
  // The first three cells cross the top left corner, the bottom right corner and the left edge.
  // The last two lie wholly outside: a pen at -40 ends its cell at column -18.
  for (SCase c : {SCase{-10, -12}, SCase{290, 70}, SCase{-5, 40}, SCase{-40, -40}, SCase{400, 10}}) {
    SetUp();
    Rect box = DrawGlyph(surface, font, 0x8ABF, c.penX, c.penY, 0xFFFFFF);
    Rect inside = box;
    inside.Inflate(1);
    inside.Intersect(surface.Bounds());
    EXPECT_EQ(surface.dirty, inside) << c.penX << "," << c.penY;
    long in, out;
    Ink(box, in, out);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(in > 0, !inside.IsEmpty());
  }
}

TEST_F(DrawTextTest, FirstAndLimitDrawOnlyThatRange) {
  // "漢字かなAB": characters 3 and 4 are "な" and "A".
  style.SetText("\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8" "AB");
  CSurface full;
  ASSERT_TRUE(full.Create(300, 80));
  full.Fill(0);
  int fx = 10, fy = 10;
  EXPECT_EQ(DrawText(full, style, fx, fy, 0, 999), 6);
  EXPECT_EQ(fx, 10 + 22 * 4 + 11 * 2);

  int x = 10, y = 10;
  EXPECT_EQ(DrawText(surface, style, x, y, 3, 5), 5);
  EXPECT_EQ(x, 10 + 22 * 4 + 11);  // the pen of character 5
  EXPECT_EQ(y, 10);
  Rect band;
  // Character 3 starts at 10 + 66 = 76 and character 4 ends at 109, so ink outside these columns
  // means a neighbour was drawn too.
  band.left = 10 + 22 * 3;
  band.right = 10 + 22 * 4 + 11;
  band.top = 0;
  band.bottom = 80;
  long inside, outside;
  Ink(band, inside, outside);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  for (int py = 0; py < 80; ++py) {
    for (int px = band.left; px < band.right; ++px) {
      ASSERT_EQ(Pixel(px, py), *full.PixelRow(px, py)) << px << "," << py;
    }
  }
}

TEST_F(DrawTextTest, ProgressiveRevealEqualsOneDraw) {
  style.SetText("\x83\x65\x83\x4C\x83\x58\x83\x67\x82\xF0\x95\x5C\x8E\xA6\x81\x42\n"
                "Line two, \xB6\xC0\xB6\xC5 too.");  // "テキストを表示。" / "Line two, ｶﾀｶﾅ too."
  CSurface full;
  ASSERT_TRUE(full.Create(300, 80));
  full.Fill(0);
  int fx = 4, fy = 4;
  int count = DrawText(full, style, fx, fy, 0, 999);
  ASSERT_EQ(count, 8 + 1 + 19);
  int drawn = 0;
  while (true) {
    // The pen restarts at the text's origin because layout runs from the first character even when
    // drawing begins later. With 28 characters the calls reach 3, 6 and so on up to 27, then 28;
    // one more returns 28 again and ends the loop.
    int x = 4, y = 4;
    int reached = DrawText(surface, style, x, y, drawn, drawn + 3);
    if (reached == drawn) break;
    drawn = reached;
  }
  EXPECT_EQ(drawn, count);
  EXPECT_TRUE(SamePixels(full));
}

TEST_F(DrawTextTest, EndOfTextAndEmptyRanges) {
  struct SCase {
    const char* label;
    const char* text;
    int first, limit;
    // The index reached, not the number of glyphs drawn: first 5 with limit 2 on "AB" draws
    // nothing yet gives 2.
    int reached;
    int penX, penY;  // from a start of (5, 7)
    bool ink;
  };
  const SCase cases[] = {
      {"text ends before the limit", "AB", 0, 999, 2, 5 + 22, 7, true},
      {"limit 0 draws nothing", "AB", 0, 0, 0, 5, 7, false},
      {"first beyond limit", "AB", 5, 2, 2, 5 + 22, 7, false},
      {"no text", nullptr, 0, 999, 0, 5, 7, false},
      {"never drawn characters", "_ \x81\x40\n_", 0, 999, 5, 5 + 11, 7 + 24, false},
      {"lead byte at the end draws nothing", "\x82", 0, 999, 1, 5 + 22, 7, false},
      {"invalid trail byte: no glyph, no line feed", "\x82\x0A", 0, 999, 1, 5 + 22, 7, false},
      {"bytes that are no character", "\x80\xA0\xFD\xFF", 0, 999, 4, 5 + 11 + 66, 7, false},
      {"user-defined character without glyph", "\xF0\x40", 0, 999, 1, 5 + 22, 7, false},
  };
  for (const SCase& c : cases) {
    SetUp();
    style.SetText(c.text);
    int x = 5, y = 7;
    EXPECT_EQ(DrawText(surface, style, x, y, c.first, c.limit), c.reached) << c.label;
    EXPECT_EQ(x, c.penX) << c.label;
    EXPECT_EQ(y, c.penY) << c.label;
    EXPECT_EQ(TotalInk() > 0, c.ink) << c.label;
    EXPECT_EQ(!surface.dirty.IsEmpty(), c.ink) << c.label;
  }
}

TEST_F(DrawTextTest, UnderscoreLeavesNoMarkButKeepsItsPlace) {
  // The font has a glyph for the underscore, so the drawing itself must leave it out. Underscore
  // and space both advance 11, which keeps the B in the same place.
  style.SetText("A_B");
  int x = 0, y = 0;
  DrawText(surface, style, x, y, 0, 999);
  CSurface spaced;
  ASSERT_TRUE(spaced.Create(300, 80));
  spaced.Fill(0);
  style.SetText("A B");
  x = y = 0;
  DrawText(spaced, style, x, y, 0, 999);
  EXPECT_TRUE(SamePixels(spaced));
  long inside, outside;
  Ink(MakeRect(11, 0, 11, 80), inside, outside);
  EXPECT_EQ(inside, 0);
}

TEST_F(DrawTextTest, AdvancesOfAsciiTwoByteAndHalfWidthKatakana) {
  // Each character alone at its laid-out pen gives the same pixels as the whole line.
  style.SetText("Ab\x8A\xBF\xB1\xB2" "c");
  int x = 3, y = 3;
  DrawText(surface, style, x, y, 0, 999);
  EXPECT_EQ(x, 3 + 11 + 11 + 22 + 22 + 22 + 11);
  CSurface pieces;
  ASSERT_TRUE(pieces.Create(300, 80));
  pieces.Fill(0);
  CGlyphFont font;
  ASSERT_TRUE(style.CreateFont(font));
  // Each offset is the sum of the advances before it, such as 11 + 11 + 22 = 44 for the first
  // katakana. DrawGlyph does no layout, so a wrong advance shows as differing pixels.
  const std::pair<uint32_t, int> placed[] = {{'A', 0}, {'b', 11}, {0x8ABF, 22}, {0xB1, 44}, {0xB2, 66}, {'c', 88}};
  for (auto [code, dx] : placed) {
    EXPECT_FALSE(DrawGlyph(pieces, font, code, 3 + dx, 3, style.colour).IsEmpty()) << code;
  }
  EXPECT_TRUE(SamePixels(pieces));
}

TEST_F(DrawTextTest, BoldAndItalicChangeTheInk) {
  style.SetText("\x8A\xBF\x8E\x9A" "Ab");
  int x = 0, y = 0;
  DrawText(surface, style, x, y, 0, 999);
  long regular = TotalInk();
  CSurface regularPixels;
  regularPixels.CopyFrom(&surface);

  SetUp();
  style.bold = 1;
  x = y = 0;
  DrawText(surface, style, x, y, 0, 999);
  EXPECT_GT(TotalInk(), regular * 11 / 10);
  EXPECT_EQ(x, 22 * 2 + 11 * 2);  // styles never change the advance

  SetUp();
  style.bold = 0;
  style.italic = 1;
  x = y = 0;
  DrawText(surface, style, x, y, 0, 999);
  EXPECT_FALSE(SamePixels(regularPixels));
  // A blank surface would also differ from the regular pixels, so some ink is required as well.
  EXPECT_GT(TotalInk(), 0);
}

TEST_F(DrawTextTest, ColourChannelsAndUnknownFace) {
  style.SetText("\x81\xA1");  // "■": a solid square
  style.colour = 0x00FF8000;   // blue 0xFF, green 0x80, red 0
  style.SetFaceName("No Such Face");
  int x = 10, y = 10;
  DrawText(surface, style, x, y, 0, 999);
  // The middle of the cell has full coverage, hence alpha 255. Red and blue change places between
  // colour and pixel: FF 80 00 becomes 00 80 FF.
  uint32_t centre = Pixel(10 + 11, 10 + 12);
  EXPECT_EQ(centre, 0xFF0080FFu);
}

// The layout does not need pixels: both characters are still counted and the pen moves by 22 + 11
// = 33.
TEST_F(DrawTextTest, SurfaceWithoutPixels) {
  CSurface empty;
  style.SetText("\x8A\xBF" "A");
  int x = 1, y = 2;
  EXPECT_EQ(DrawText(empty, style, x, y, 0, 999), 2);
  EXPECT_EQ(x, 1 + 33);
  EXPECT_TRUE(empty.dirty.IsEmpty());
}
