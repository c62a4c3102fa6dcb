/*
 * Draws on small surfaces and compares the result with text pictures or single pixel values. Most
 * cases fill a known background, clear the dirty rectangle, draw, and then check both the pixels
 * and what was marked dirty. Fills, frames and SetRGB mark the area they change, while SetPixel
 * and MaskDarken leave the dirty rectangle alone. Drawing is clipped to the surface, and masks or
 * sources of the wrong size are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestImages.h"
#include "graphics/Surface.h"

namespace {

// Renders a surface as text: '#' for a, '+' for b, '.' for anything else.
std::vector<std::string> Picture(const CSurface& s, uint32_t a, uint32_t b = 0x12345678) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.height; ++y) {
    std::string row;
    for (int x = 0; x < s.width; ++x) {
      const uint32_t p = PixelAt(s, x, y);
      // 0x12345678 is the default for b, so a test that fills with that colour sees it as '+'
      // without passing it.
      row += p == a ? '#' : p == b ? '+' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(SurfaceDrawTest, WholeFillWritesEveryPixelOfOddSizes) {
  const int sizes[][2] = {{1, 1}, {3, 1}, {5, 3}, {1, 7}, {560, 40}};
  for (const auto& size : sizes) {
    CSurface s;
    ASSERT_TRUE(s.Create(size[0], size[1]));
    // Create leaves the whole surface dirty, so without this the check below would pass even if
    // Fill marked nothing.
    s.dirty.Zero();
    s.Fill(0xA1B2C3D4);
    for (size_t i = 0; i < s.PixelCount(); ++i) EXPECT_EQ(s.Pixels()[i], 0xA1B2C3D4u);
    EXPECT_EQ(s.dirty, s.Bounds());
  }
}

// Rows of every width up to past a few vector stores, each colour with equal and with mixed
// bytes: the rectangle holds the colour and nothing beside it changed.
TEST(SurfaceDrawTest, RectFillOfEveryWidthTouchesOnlyTheRectangle) {
  for (const uint32_t colour : {0x00000000u, 0xFFFFFFFFu, 0x7F7F7F7Fu, 0xFF000000u, 0x12345678u}) {
    for (int32_t w = 1; w <= 37; ++w) {
      CSurface s;
      // The widest rectangle covers columns 2 to 38, which leaves two columns on each side to show
      // a write that runs over.
      ASSERT_TRUE(s.Create(41, 3));
      // Each pixel gets a different value, so a pixel copied or moved from elsewhere is noticed as
      // well as one overwritten.
      for (size_t i = 0; i < s.PixelCount(); ++i) s.Pixels()[i] = 0xA5A5A5A5u ^ uint32_t(i);
      std::vector<uint32_t> before(s.Pixels(), s.Pixels() + s.PixelCount());
      s.Fill(colour, Rect{2, 1, 2 + w, 2});
      for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 41; ++x) {
          const bool inside = y == 1 && x >= 2 && x < 2 + w;
          // y counts from the top but before is in memory order, bottom row first, so the index
          // comes from the pixel's address.
          const size_t at = size_t(s.PixelRow(x, y) - s.Pixels());
          ASSERT_EQ(*s.PixelRow(x, y), inside ? colour : before[at]) << w << " at " << x << "," << y << " " << colour;
        }
    }
  }
}

TEST(SurfaceDrawTest, RectFillClipsAndUnionsDirty) {
  CSurface s;
  ASSERT_TRUE(s.Create(4, 3));
  s.Fill(0);
  s.dirty.Zero();
  // Clipped to the 4 x 3 surface, this becomes {2, 0, 4, 2}, and only that part is marked dirty.
  s.Fill(0xFF, Rect{2, -5, 10, 2});
  EXPECT_EQ(s.dirty, (Rect{2, 0, 4, 2}));
  EXPECT_EQ(Picture(s, 0xFF), (std::vector<std::string>{"..##", "..##", "...."}));
  s.dirty.Zero();
  s.Fill(0xEE, Rect{1, 1, 1, 3});  // empty
  s.Fill(0xEE, Rect{5, 0, 9, 3});  // outside
  EXPECT_TRUE(s.dirty.IsEmpty());
  EXPECT_EQ(Picture(s, 0xEE), (std::vector<std::string>{"....", "....", "...."}));
}

TEST(SurfaceDrawTest, SurfaceWithoutPixelsIgnoresDrawing) {
  CSurface s;
  s.Fill(1);
  s.Fill(1, Rect{0, 0, 5, 5});
  s.FrameRect(1, Rect{0, 0, 5, 5});
  s.ChamferFrame(1, Rect{0, 0, 5, 5}, 2, 3);
  s.SetRGB(1);
  s.SetPixel(1, 0, 0);
  s.DilateAlpha();
  EXPECT_TRUE(s.dirty.IsEmpty());
  EXPECT_FALSE(s.HasPixels());
}

TEST(SurfaceDrawTest, SetPixelInsideOnlyAndKeepsDirty) {
  CSurface s;
  ASSERT_TRUE(s.Create(2, 2));
  s.Fill(0);
  s.dirty.Zero();
  s.SetPixel(7, 1, 0);
  // Both this and the next call must be dropped: in this four-pixel buffer they would land at
  // index 4 and index -1.
  s.SetPixel(7, 2, 0);
  s.SetPixel(7, -1, 1);
  EXPECT_EQ(Picture(s, 7), (std::vector<std::string>{".#", ".."}));
  EXPECT_TRUE(s.dirty.IsEmpty());
}

TEST(SurfaceDrawTest, FrameRectDrawsFourLines) {
  CSurface s;
  ASSERT_TRUE(s.Create(6, 5));
  s.Fill(0);
  s.dirty.Zero();
  // Right and bottom are exclusive, so the last lines drawn are column 4 and row 3.
  s.FrameRect(9, Rect{1, 1, 5, 4});
  EXPECT_EQ(s.dirty, (Rect{1, 1, 5, 4}));
  EXPECT_EQ(Picture(s, 9),
            (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}));
  s.Fill(0);
  s.FrameRect(9);
  EXPECT_EQ(Picture(s, 9),
            (std::vector<std::string>{"######", "#....#", "#....#", "#....#", "######"}));
}

TEST(SurfaceDrawTest, ChamferFrameCutsCorners) {
  CSurface s;
  ASSERT_TRUE(s.Create(10, 10));
  s.Fill(0);
  // A cut of 3 leaves 10 - 2 * 3 = 4 pixels of the top edge, columns 3 to 6; each row below steps
  // one column outwards until row 3 reaches the sides.
  s.ChamferFrame(1, Rect{0, 0, 10, 10}, 3, 0);
  EXPECT_EQ(Picture(s, 1), (std::vector<std::string>{
                               "...####...",
                               "..#....#..",
                               ".#......#.",
                               "#........#",
                               "#........#",
                               "#........#",
                               "#........#",
                               ".#......#.",
                               "..#....#..",
                               "...####...",
                           }));
}

TEST(SurfaceDrawTest, ChamferFrameFillKeepsTheOutlineClosed) {
  CSurface s;
  ASSERT_TRUE(s.Create(10, 10));
  s.Fill(0);
  // The last argument is the fill colour. It must stay within the slanted corners and not
  // overwrite the outline.
  s.ChamferFrame(1, Rect{0, 0, 10, 10}, 3, 0x12345678);
  EXPECT_EQ(Picture(s, 1), (std::vector<std::string>{
                               "...####...",
                               "..#++++#..",
                               ".#++++++#.",
                               "#++++++++#",
                               "#++++++++#",
                               "#++++++++#",
                               "#++++++++#",
                               ".#++++++#.",
                               "..#++++#..",
                               "...####...",
                           }));
  // n below 2: a plain frame with the inside filled.
  s.Fill(0);
  // Even with n = 1 the four corner pixels stay undrawn, so the top row of the 4 x 4 frame is
  // ".##.".
  s.ChamferFrame(1, Rect{0, 0, 4, 4}, 1, 0x12345678);
  EXPECT_EQ(Picture(s, 1)[0], ".##.......");
  EXPECT_EQ(Picture(s, 1)[1], "#++#......");
  EXPECT_EQ(Picture(s, 1)[3], ".##.......");
}

TEST(SurfaceDrawTest, SetRGBKeepsAlpha) {
  CSurface s;
  ASSERT_TRUE(s.Create(2, 1));
  s.SetPixel(0x80112233, 0, 0);
  s.SetPixel(0x00445566, 1, 0);
  s.dirty.Zero();
  // The top byte of the argument is ignored; each pixel keeps its own alpha, here 0x80 and 0x00.
  s.SetRGB(0x00ABCDEF);
  EXPECT_EQ(PixelAt(s, 0, 0), 0x80ABCDEFu);
  EXPECT_EQ(PixelAt(s, 1, 0), 0x00ABCDEFu);
  EXPECT_EQ(s.dirty, s.Bounds());
}

TEST(SurfaceDrawTest, MaskDarkenAtZeroFullAndBetween) {
  CSurface s;
  ASSERT_TRUE(s.Create(4, 1));
  s.Fill(0xC0FF8040);
  const uint8_t mask[] = {255, 0, 128, 1};
  s.dirty.Zero();
  // 255 leaves a pixel as it is and 0 clears it with its alpha. Anything between scales each
  // colour by value >> 8 and keeps alpha: at 128, 0xFF becomes 255 * 128 >> 8 = 0x7F; at 1, 255 >>
  // 8 = 0.
  s.MaskDarken(mask, sizeof(mask));
  EXPECT_EQ(PixelAt(s, 0, 0), 0xC0FF8040u);
  EXPECT_EQ(PixelAt(s, 1, 0), 0u);  // transparent black, not merely black
  EXPECT_EQ(PixelAt(s, 2, 0), 0xC07F4020u);
  EXPECT_EQ(PixelAt(s, 3, 0), 0xC0000000u);
  EXPECT_TRUE(s.dirty.IsEmpty());
  // Three bytes cannot cover four pixels. Had the call run, the third pixel's red would have
  // dropped again, from 0x7F to 0x3F.
  s.MaskDarken(mask, 3);  // too short: refused
  EXPECT_EQ(PixelAt(s, 0, 0), 0xC0FF8040u);
  EXPECT_EQ(PixelAt(s, 2, 0), 0xC07F4020u);
}

TEST(SurfaceDrawTest, MaskUsesMemoryOrder) {
  CSurface s;
  ASSERT_TRUE(s.Create(1, 2));
  s.Fill(0xFFFFFFFF);
  const uint8_t mask[] = {0, 255};  // first byte: bottom row
  s.MaskDarken(mask, 2);
  EXPECT_EQ(PixelAt(s, 0, 1), 0u);
  EXPECT_EQ(PixelAt(s, 0, 0), 0xFFFFFFFFu);
}

TEST(SurfaceDrawTest, MaskMixAtZeroFullAndBetween) {
  CSurface first, second, d;
  ASSERT_TRUE(first.Create(3, 1));
  ASSERT_TRUE(second.Create(3, 1));
  ASSERT_TRUE(d.Create(3, 1));
  first.Fill(0x11FF8000);
  second.Fill(0x22204060);
  d.Fill(0x77000000);
  const uint8_t mask[] = {255, 0, 100};
  // 255 takes the whole pixel of the first source and 0 that of the second, alpha included. Only a
  // value between keeps the destination's alpha, here 0x77.
  d.MaskMix(first, mask, 3, second);
  EXPECT_EQ(PixelAt(d, 0, 0), 0x11FF8000u);
  EXPECT_EQ(PixelAt(d, 1, 0), 0x22204060u);
  // Each product shifted on its own: red (255*100>>8)+(32*155>>8) = 99+19, green 50+38,
  // blue 0+58; alpha of the destination kept.
  EXPECT_EQ(PixelAt(d, 2, 0), 0x77000000u | (118u << 16) | (88u << 8) | 58u);
  CSurface other;
  ASSERT_TRUE(other.Create(2, 1));
  other.Fill(5);
  d.MaskMix(other, mask, 3, second);  // size mismatch: refused
  EXPECT_EQ(PixelAt(d, 0, 0), 0x11FF8000u);
}

TEST(SurfaceDrawTest, DilateAlphaTakesLargestNeighbourOnly) {
  CSurface s;
  ASSERT_TRUE(s.Create(3, 3));
  s.Fill(0x00102030);
  s.SetPixel(0xFF102030, 1, 1);
  // Only the four direct neighbours count, not the pixel itself or the diagonals, so the centre
  // falls to 0 and the corners stay 0.
  s.DilateAlpha();
  const uint32_t expect[3][3] = {{0, 255, 0}, {255, 0, 255}, {0, 255, 0}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(PixelAt(s, x, y), (expect[y][x] << 24) | 0x102030u) << x << "," << y;
    }
  }
  CSurface row;
  ASSERT_TRUE(row.Create(4, 1));
  const uint32_t alphas[] = {0x10, 0, 0x80, 0};
  for (int x = 0; x < 4; ++x) row.SetPixel(alphas[x] << 24 | 0x55, x, 0);
  row.DilateAlpha();
  // Results come from the alphas before the call: pixel 2 sees two zeros and becomes 0, although
  // pixels 1 and 3 both turn 0x80. Neighbours beyond the ends add nothing.
  const uint32_t grown[] = {0, 0x80, 0, 0x80};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(row, x, 0), grown[x] << 24 | 0x55) << x;
}

}  // namespace
