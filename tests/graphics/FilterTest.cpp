/*
 * Checks the numbered pixel filters and the table that maps names to them. FilterCommand looks a
 * name up in a CFilterTable and applies the matching entries to a surface, while
 * ApplySurfaceFilter runs one filter directly from its type number and four byte parameters. Most
 * tests fill a small surface with known colours, run a filter, then compare exact pixels worked
 * out by hand along with filterType and filterParam, where the surface records what was applied.
 * Each test builds its own table and surfaces, so no order between tests matters.
 */
#include <gtest/gtest.h>

#include <random>

#include "TestImages.h"
#include "graphics/Filter.h"
#include "graphics/FilterTable.h"

namespace {

// Each argument must stay within 0 to 255; a larger one would spill into the channel above it.
uint32_t Px(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

CSurface Solid(int w, int h, uint32_t colour) {
  CSurface s;
  s.Create(w, h);
  s.Fill(colour);
  return s;
}

TEST(FilterTest, GradientMapSepiaFromTheTable) {
  CFilterTable table;
  const int32_t params[4] = {0, 180, 140, 100};
  AddFilterCommand(table, "sepia", 1, params);
  CSurface s = Solid(3, 1, Px(0x40, 0, 0, 255));  // pure blue: L = 152
  s.SetPixel(Px(0x80, 0, 0, 0), 1, 0);
  s.SetPixel(Px(0xFF, 255, 255, 255), 2, 0);     // L = min(255, 261)
  // All-zero command parameters leave the stored ones in force, so the ramp still passes through
  // 180, 140, 100.
  const int32_t none[4] = {0, 0, 0, 0};
  FilterCommand(table, &s, "SePiA", 0, none);
  // Entry 152 = 128 + 24: 180 + 24*75/128, 140 + 24*115/128, 100 + 24*155/128.
  EXPECT_EQ(PixelAt(s, 0, 0), Px(0x40, 194, 161, 129));
  EXPECT_EQ(PixelAt(s, 1, 0), Px(0x80, 0, 0, 0));
  // Entry 255: 180 + 127*75/128, 140 + 127*115/128, 100 + 127*155/128.
  EXPECT_EQ(PixelAt(s, 2, 0), Px(0xFF, 254, 254, 253));
  EXPECT_EQ(s.filterType, 1);
  EXPECT_EQ(s.filterParam[1], 180);
  EXPECT_EQ(s.filterParam[3], 100);
}

TEST(FilterTest, CommandParametersReplaceStoredOnes) {
  CFilterTable table;
  const int32_t params[4] = {0, 180, 140, 100};
  AddFilterCommand(table, "sepia", 1, params);
  CSurface s = Solid(1, 1, Px(0xFF, 0, 0, 255));
  // One non-zero value is enough to displace all four stored parameters: the ramp's middle colour
  // becomes 0, 0, 0 instead of mixing with 180, 140, 100. The 10 itself has no part in the 47
  // below, but it is recorded.
  const int32_t mine[4] = {10, 0, 0, 0};
  FilterCommand(table, &s, "sepia", 0, mine);
  // A ramp through black: entry 152 = 24 * 255 / 128 = 47 in every channel.
  EXPECT_EQ(PixelAt(s, 0, 0), Px(0xFF, 47, 47, 47));
  EXPECT_EQ(s.filterParam[0], 10);
  EXPECT_EQ(s.filterParam[1], 0);
}

TEST(FilterTest, SameNameEntriesApplyInTableOrder) {
  CFilterTable table;
  const int32_t invert[4] = {255, 0, 0, 0};
  const int32_t half[4] = {128, 1, 0, 0};  // p2 != 0 so stored parameters are used
  AddFilterCommand(table, "fx", 3, invert);
  AddFilterCommand(table, "other", 4, half);
  AddFilterCommand(table, "FX", 4, half);
  CSurface s = Solid(1, 1, Px(0xFF, 10, 20, 30));
  const int32_t none[4] = {0, 0, 0, 0};
  // The negative turns 10 into 245 and the opacity turns 255 into 255 * 128 >> 8 = 127. If "other"
  // ran too, alpha would drop again to 63. The two matching filters touch different channels, so
  // only the recorded type shows which ran last.
  FilterCommand(table, &s, "fx", 0, none);
  EXPECT_EQ(PixelAt(s, 0, 0), Px(0x7F, 245, 235, 225));
  EXPECT_EQ(s.filterType, 4);  // the last one applied is recorded
  // No match: nothing; no layer: nothing.
  FilterCommand(table, &s, "nomatch", 0, none);
  FilterCommand(table, nullptr, "fx", 0, none);
  EXPECT_EQ(PixelAt(s, 0, 0), Px(0x7F, 245, 235, 225));
}

TEST(FilterTest, TableFillsUpAndClears) {
  CFilterTable table;
  const int32_t p[4] = {1, 2, 3, 4};
  for (int i = 0; i < kFilterTableSize; ++i) EXPECT_TRUE(table.Add("f", 1, (const uint8_t[]){1, 2, 3, 4}));
  EXPECT_FALSE(table.Add("g", 1, (const uint8_t[]){1, 2, 3, 4}));
  AddFilterCommand(table, "late", 2, p);  // ignored when full
  for (int i = 0; i < kFilterTableSize; ++i) EXPECT_STREQ(table.Entry(i).name, "f");
  InitFilterCommand(table);
  for (int i = 0; i < kFilterTableSize; ++i) EXPECT_EQ(table.Entry(i).type, 0);
  // Type and parameters are taken as bytes.
  const int32_t big[4] = {256 + 7, -1, 3, 4};
  // Only the low byte survives: 263 becomes 7, -1 becomes 255 and type 261 becomes 5. The entry
  // lands in slot 0 because the table was just cleared.
  AddFilterCommand(table, "b", 256 + 5, big);
  EXPECT_EQ(table.Entry(0).type, 5);
  EXPECT_EQ(table.Entry(0).params[0], 7);
  EXPECT_EQ(table.Entry(0).params[1], 255);
}

TEST(FilterTest, LongNamesAreCutAndStillFound) {
  CFilterTable table;
  const int32_t p[4] = {255, 0, 0, 0};
  // Seven bytes of the name are kept. The lookup further down passes the full name in capitals and
  // must still reach this entry.
  AddFilterCommand(table, "negative_long", 3, p);
  EXPECT_STREQ(table.Entry(0).name, "negativ");
  // A two-byte character is never split: 6 ASCII bytes then one that would end at byte 8.
  AddFilterCommand(table, "abcdef\x82\xa0", 3, p);
  EXPECT_STREQ(table.Entry(1).name, "abcdef");
  CSurface s = Solid(1, 1, Px(0xFF, 0, 0, 0));
  const int32_t none[4] = {0, 0, 0, 0};
  FilterCommand(table, &s, "NEGATIVE_LONG", 0, none);
  EXPECT_EQ(PixelAt(s, 0, 0), Px(0xFF, 255, 255, 255));
  // Two-byte characters compare exactly (no case folding of their bytes).
  EXPECT_TRUE(CFilterTable::NameMatches("\x82\xa0z", "\x82\xa0Z"));
  // The second bytes equal ASCII 'a' and 'A' but belong to two-byte characters. Folding them would
  // make two different characters match.
  EXPECT_FALSE(CFilterTable::NameMatches("\x82\x61", "\x82\x41"));
}

TEST(FilterTest, TintedGreyUsesArithmeticShift) {
  // (200, 100, 50): L = 29 + 30 + 25 = 84.
  CSurface s = Solid(1, 1, Px(0x33, 200, 100, 50));
  // The first parameter weights each channel's distance from L, and the other three scale red,
  // green and blue. Rounding matters for blue: -8670 / 256 would truncate to -33 and end at 50,
  // where the shift gives -34 and ends at 49.
  ApplySurfaceFilter(s, 2, 255, 255, 255, 255);
  // red 84 + (255*116 >> 8) = 199, green 84 + 15 = 99, blue 84 + (-8670 >> 8 = -34) = 50;
  // then each times 255 >> 8.
  EXPECT_EQ(PixelAt(s, 0, 0), Px(0x33, 198, 98, 49));
  CSurface g = Solid(1, 1, Px(0x33, 200, 100, 50));
  // Weight 0 leaves plain grey 84 in every channel, then scaled: 84 * 255 >> 8 = 83, 84 * 128 >> 8
  // = 42, and 0.
  ApplySurfaceFilter(g, 2, 0, 255, 128, 0);
  EXPECT_EQ(PixelAt(g, 0, 0), Px(0x33, 83, 42, 0));
  EXPECT_EQ(g.filterType, 2);
  EXPECT_EQ(g.filterParam[2], 128);
}

TEST(FilterTest, NegativeOpacityBrightness) {
  struct SCase {
    int type, p1;
    uint32_t in, out;
    int recorded;  // filterType afterwards
  };
  // The neutral strength differs by type: 0 for the negative, 128 for brightness. A neutral call
  // changes no pixel and leaves filterType at 0. Opacity 0 is not neutral, since it clears alpha
  // and is recorded.
  const SCase cases[] = {
      {3, 255, Px(0x12, 10, 20, 30), Px(0x12, 245, 235, 225), 3},
      {3, 0, Px(0x12, 10, 20, 30), Px(0x12, 10, 20, 30), 0},     // nothing, not recorded
      {3, 128, Px(0x12, 0, 255, 128), Px(0x12, 128, 127, 128), 3},
      {4, 128, Px(0xFF, 1, 2, 3), Px(0x7F, 1, 2, 3), 4},
      {4, 0, Px(0xFF, 1, 2, 3), Px(0x00, 1, 2, 3), 4},
      {5, 64, Px(0x80, 255, 0, 100), Px(0x80, 128, 0, 50), 5},
      {5, 192, Px(0x80, 0, 255, 100), Px(0x80, 128, 255, 177), 5},
      {5, 0, Px(0x80, 9, 9, 9), Px(0x80, 0, 0, 0), 5},
      {5, 255, Px(0x80, 9, 9, 9), Px(0x80, 255, 255, 255), 5},
      {5, 128, Px(0x80, 9, 9, 9), Px(0x80, 9, 9, 9), 0},
  };
  for (const SCase& c : cases) {
    CSurface s = Solid(2, 1, c.in);
    // The 7s must not influence the result, as these three types work from the first parameter
    // alone.
    ApplySurfaceFilter(s, c.type, uint8_t(c.p1), 7, 7, 7);
    EXPECT_EQ(PixelAt(s, 1, 0), c.out) << c.type << "/" << c.p1;
    EXPECT_EQ(s.filterType, c.recorded) << c.type << "/" << c.p1;
  }
  // Brightness records all four parameters as p1; opacity only p1.
  CSurface b = Solid(1, 1, 0);
  ApplySurfaceFilter(b, 5, 64, 1, 2, 3);
  EXPECT_EQ(b.filterParam[3], 64);
  CSurface o = Solid(1, 1, 0);
  ApplySurfaceFilter(o, 4, 64, 1, 2, 3);
  EXPECT_EQ(o.filterParam[0], 64);
  EXPECT_EQ(o.filterParam[1], 0);
}

TEST(FilterTest, BordersBecomeTransparent) {
  CSurface s = Solid(20, 8, 0xFFFFFFFF);
  ApplySurfaceFilter(s, 6, 10, 0, 0, 0);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(PixelAt(s, x, 4), x < 10 ? 0u : 0xFFFFFFFFu) << x;
  CSurface t = Solid(4, 6, 0xFFFFFFFF);
  // Parameters are pixel counts in the order left, top, right, bottom. Here row 0, column 3 and
  // rows 4 and 5 are cleared, colour as well as alpha.
  ApplySurfaceFilter(t, 6, 0, 1, 1, 2);  // top 1, right 1, bottom 2
  EXPECT_EQ(PixelAt(t, 0, 0), 0u);
  EXPECT_EQ(PixelAt(t, 3, 2), 0u);
  EXPECT_EQ(PixelAt(t, 0, 4), 0u);
  EXPECT_EQ(PixelAt(t, 2, 3), 0xFFFFFFFFu);
  EXPECT_EQ(t.filterType, 6);
}

TEST(FilterTest, BlurMatchesBruteForceAverage) {
  CSurface s;
  ASSERT_TRUE(s.Create(9, 7));
  std::mt19937 rng(4);
  for (size_t i = 0; i < s.PixelCount(); ++i) s.Pixels()[i] = rng();
  // Radius 0 keeps the colours yet still forces alpha to 255. Radius 20 reaches past every side,
  // so each pixel becomes the average of all 63.
  for (int r : {0, 1, 2, 5, 20}) {
    CSurface b;
    b.CopyFrom(&s);
    ApplySurfaceFilter(b, 7, uint8_t(r), 0, 0, 0);
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 9; ++x) {
        uint32_t sum[3] = {0, 0, 0}, n = 0;
        for (int yy = y - r; yy <= y + r; ++yy)
          for (int xx = x - r; xx <= x + r; ++xx) {
            // Positions outside the picture are left out of both sum and count, so edges do not
            // darken: a corner at radius 1 divides by 4, not 9.
            if (xx < 0 || yy < 0 || xx >= 9 || yy >= 7) continue;
            const uint32_t p = PixelAt(s, xx, yy);
            for (int ch = 0; ch < 3; ++ch) sum[ch] += (p >> (8 * ch)) & 0xFF;
            ++n;
          }
        const uint32_t expect = 0xFF000000u | (sum[2] / n) << 16 | (sum[1] / n) << 8 | sum[0] / n;
        ASSERT_EQ(PixelAt(b, x, y), expect) << r << ": " << x << "," << y;
      }
    }
    EXPECT_EQ(b.filterType, 7);
    EXPECT_EQ(b.filterParam[2], r);
  }
}

TEST(FilterTest, BlurOnOnePixelWideColumn) {
  CSurface s;
  ASSERT_TRUE(s.Create(1, 3));
  s.SetPixel(Px(0, 30, 30, 30), 0, 0);
  s.SetPixel(Px(0, 60, 60, 60), 0, 1);
  s.SetPixel(Px(0, 90, 90, 90), 0, 2);
  // The end rows average two pixels, (30 + 60) / 2 = 45 and (60 + 90) / 2 = 75; the middle
  // averages three.
  ApplySurfaceFilter(s, 7, 1, 0, 0, 0);
  EXPECT_EQ(PixelAt(s, 0, 0), Px(255, 45, 45, 45));
  EXPECT_EQ(PixelAt(s, 0, 1), Px(255, 60, 60, 60));
  EXPECT_EQ(PixelAt(s, 0, 2), Px(255, 75, 75, 75));
}

TEST(FilterTest, ResizeRecreatesTheSurface) {
  CSurface s;
  ASSERT_TRUE(s.Create(800, 600));
  // Each pixel stores its own position, with x below 4096 so the two parts never overlap. A
  // sampled pixel thus tells which source pixel it came from.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) s.SetPixel(uint32_t(y) << 12 | uint32_t(x), x, y);
  // Non-default values, so that the checks after the resize can show these fields were reset.
  s.x = 30;
  s.alpha = 200;
  s.kind = KindImage;
  s.SetFileName("bg\\x.bmp");
  s.filterType = 3;
  ApplySurfaceFilter(s, 8, 50, 50, 0, 0);
  EXPECT_EQ(s.width, 400);
  EXPECT_EQ(s.height, 300);
  EXPECT_TRUE(s.IsVisible());
  EXPECT_EQ(s.alpha, 0);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.filterType, 0);
  EXPECT_EQ(s.kind, uint32_t(KindPlain));
  EXPECT_STREQ(s.fileName, "");
  // New (j, i from the bottom) takes (2j, 2i from the bottom): top-down y = 599 - 2 * (299 - y').
  for (int y = 0; y < 300; y += 37)
    for (int x = 0; x < 400; x += 53) {
      // Sampling is anchored at the bottom row: new row 299 takes row 599, and new row 0 takes row
      // 1, not row 0.
      const int srcY = 599 - 2 * (299 - y);
      EXPECT_EQ(PixelAt(s, x, y), uint32_t(srcY) << 12 | uint32_t(2 * x)) << x << "," << y;
    }
  // A zero percentage leaves the picture alone.
  ApplySurfaceFilter(s, 8, 0, 50, 0, 0);
  EXPECT_EQ(s.width, 400);
}

TEST(FilterTest, SoftEdgesTopRows) {
  CSurface s = Solid(3, 600, 0x11223344);
  // The fourth parameter is the top here, whereas in the border filter it is the bottom. Alpha is
  // set from the position alone, so the original 0x11 is lost even below the fade.
  ApplySurfaceFilter(s, 9, 0, 0, 0, 100);
  for (int i = 0; i < 600; ++i) {  // i from the bottom
    const uint32_t expect = i > 500 ? uint32_t((600 - i) * 255 / 100) : 255u;
    ASSERT_EQ(PixelAt(s, 1, 599 - i), expect << 24 | 0x223344u) << i;
  }
  EXPECT_EQ(PixelAt(s, 0, 599 - 501) >> 24, 252u);
  EXPECT_EQ(PixelAt(s, 0, 0) >> 24, 2u);
  EXPECT_EQ(s.filterType, 9);
  EXPECT_EQ(s.filterParam[3], 100);
  // Left and bottom fades combine as f * g / 255.
  CSurface c = Solid(4, 4, 0);
  // These fades count from 0 at the corner, giving alpha 0 there. One step in, each factor is 1 *
  // 255 / 2 = 127, and together they give 63.
  ApplySurfaceFilter(c, 9, 2, 2, 0, 0);
  EXPECT_EQ(PixelAt(c, 0, 3) >> 24, 0u);
  EXPECT_EQ(PixelAt(c, 1, 2) >> 24, 127u * 127u / 255u);
  EXPECT_EQ(PixelAt(c, 3, 0) >> 24, 255u);
}

TEST(FilterTest, UnknownTypesAndEmptySurfacesAreLeftAlone) {
  CSurface s = Solid(2, 2, 0x12345678);
  ApplySurfaceFilter(s, 0, 1, 2, 3, 4);
  ApplySurfaceFilter(s, 10, 1, 2, 3, 4);
  ApplySurfaceFilter(s, -1, 1, 2, 3, 4);
  EXPECT_EQ(PixelAt(s, 0, 0), 0x12345678u);
  EXPECT_EQ(s.filterType, 0);
  CSurface empty;
  // Type 1 is a valid filter, so it is the lack of pixels that keeps it from being recorded.
  ApplySurfaceFilter(empty, 1, 1, 2, 3, 4);
  EXPECT_EQ(empty.filterType, 0);
}

}  // namespace
