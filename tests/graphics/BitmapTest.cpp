/*
 * Checks how MakeBitmap shrinks a surface by a whole factor and returns it as a 24-bit BMP file in
 * memory. Seeded random surfaces go in, and the bytes that come out are read by offset: first
 * length and header for several sizes, then pixels against averages worked out anew from the
 * source. The last test covers the refusals, for a surface without pixels and for factors below 1.
 */
#include <gtest/gtest.h>

#include <random>

#include "TestImages.h"
#include "graphics/Bitmap.h"

namespace {

// The top byte is made unsigned before the shift, because 128 or more shifted by 24 doesn't fit an
// int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

CSurface RandomScreen(int w, int h) {
  CSurface s;
  s.Create(w, h);
  std::mt19937 rng(3);
  for (size_t i = 0; i < s.PixelCount(); ++i) s.Pixels()[i] = rng();
  return s;
}

struct SSizeCase {
  int w, h, n;
  int ow, oh;
  uint32_t total;
};

TEST(BitmapTest, SizesAndHeader) {
  // Each side is divided by n, then rounded down to a multiple of 4: 800 / 7 = 114 becomes 112,
  // and 85 becomes 84. Rows of 112 * 3 = 336 bytes need no padding, so the total is 54 + 336 * 84
  // = 28278.
  const SSizeCase cases[] = {
      {800, 600, 7, 112, 84, 28278},
      {800, 600, 1, 800, 600, 1440054},
      {10, 9, 3, 0, 0, 54},  // 3 x 3 rounds down to nothing
      {801, 603, 2, 400, 300, 54 + 400 * 300 * 3},
  };
  for (const SSizeCase& c : cases) {
    SCOPED_TRACE(c.n);
    CSurface s = RandomScreen(c.w, c.h);
    uint32_t length = 0;
    auto bmp = MakeBitmap(s, c.n, &length);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(length, c.total);
    const uint8_t* b = bmp.get();
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b + 2), c.total);
    EXPECT_EQ(U32(b + 6), 0u);
    EXPECT_EQ(U32(b + 10), 54u);
    EXPECT_EQ(U32(b + 14), 40u);
    EXPECT_EQ(U32(b + 18), uint32_t(c.ow));
    EXPECT_EQ(U32(b + 22), uint32_t(c.oh));
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 24);
    EXPECT_EQ(U32(b + 30), 0u);
    EXPECT_EQ(U32(b + 34), 0u);
    EXPECT_EQ(U32(b + 38), 121u);
    EXPECT_EQ(U32(b + 42), 121u);
    EXPECT_EQ(U32(b + 46), 0u);
    EXPECT_EQ(U32(b + 50), 0u);
  }
}

TEST(BitmapTest, AveragesCentredBlocksBottomRowFirst) {
  CSurface s = RandomScreen(800, 600);
  uint32_t length = 0;
  auto bmp = MakeBitmap(s, 7, &length);
  ASSERT_NE(bmp, nullptr);
  // The blocks cover 112 * 7 = 784 columns and 588 rows; half of the remaining 16 and 12 gives
  // left and top.
  const int ow = 112, oh = 84, left = 8, top = 6;
  const int probes[][2] = {{0, 0}, {111, 83}, {5, 70}, {60, 1}};
  for (const auto& at : probes) {
    const int X = at[0], Y = at[1];
    uint32_t sum[3] = {0, 0, 0};
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 7; ++c) {
        const uint32_t p = PixelAt(s, left + X * 7 + c, top + Y * 7 + r);
        for (int ch = 0; ch < 3; ++ch) sum[ch] += (p >> (8 * ch)) & 0xFF;
      }
    const uint8_t* out = bmp.get() + 54 + (size_t(oh - 1 - Y) * ow + X) * 3;
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(out[ch], sum[ch] / 49) << X << "," << Y << " " << ch;
  }
  // n = 1 is a plain 24-bit copy, bottom row first.
  auto copy = MakeBitmap(s, 1, &length);
  const uint32_t bottomLeft = PixelAt(s, 0, 599);
  EXPECT_EQ(copy[54], bottomLeft & 0xFF);
  EXPECT_EQ(copy[55], (bottomLeft >> 8) & 0xFF);
  EXPECT_EQ(copy[56], (bottomLeft >> 16) & 0xFF);
}

TEST(BitmapTest, RefusesSurfaceWithoutPixelsAndBadFactor) {
  CSurface empty;
  // Starts at 99 so that the 0 below must come from the refused call.
  uint32_t length = 99;
  EXPECT_EQ(MakeBitmap(empty, 1, &length), nullptr);
  EXPECT_EQ(length, 0u);
  CSurface s = RandomScreen(8, 8);
  EXPECT_EQ(MakeBitmap(s, 0, &length), nullptr);
  EXPECT_EQ(MakeBitmap(s, -3, &length), nullptr);
}

}  // namespace
