// The picture in a window of any size: where it lies, what each filter makes of it, that redrawing
// only a changed rectangle gives the same window as redrawing all of it, and the pointer's way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/PictureScaler.h"

namespace {

struct SImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  SImage(int w, int h, uint32_t fill = 0xFF000000u) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  uint32_t& At(int x, int y) { return pixels[size_t(y) * width + x]; }
};

// A picture whose pixels all differ, so any wrong tap shows.
SImage Pattern(int w, int h, uint32_t seed) {
  SImage p(w, h);
  uint32_t v = seed;
  for (uint32_t& px : p.pixels) {
    v = v * 1664525u + 1013904223u;
    px = 0xFF000000u | (v >> 8);
  }
  return p;
}

SImage ScaleAll(const CPictureScaler& s, const SImage& picture) {
  SImage out(s.OutWidth(), s.OutHeight(), 0x12345678u);
  s.FillBars(out.pixels.data(), out.width);
  s.Scale(picture.pixels.data(), picture.width, out.pixels.data(), out.width, {0, 0, out.width, out.height});
  return out;
}

}  // namespace

TEST(PictureScaler, ThePictureKeepsItsAspectCentredBetweenBars) {
  struct Case {
    int outW, outH, picW, picH;
    SPixelRect expected;
  } cases[] = {
      {800, 600, 800, 600, {0, 0, 800, 600}},    {1600, 1200, 800, 600, {0, 0, 1600, 1200}},
      {1280, 800, 800, 600, {106, 0, 1067, 800}}, {1000, 600, 800, 600, {100, 0, 800, 600}},
      {1920, 1080, 800, 600, {240, 0, 1440, 1080}}, {600, 800, 800, 600, {0, 175, 600, 450}},
      {1024, 768, 1000, 600, {0, 77, 1024, 614}}, {0, 600, 800, 600, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const SPixelRect r = FitPicture(c.outW, c.outH, c.picW, c.picH);
    EXPECT_EQ(r.x, c.expected.x) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.y, c.expected.y) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.width, c.expected.width) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.height, c.expected.height) << c.outW << "x" << c.outH;
  }
}

TEST(PictureScaler, WholeMultiplesAreExactBlocksAndOneToOneIsTheSamePicture) {
  const SImage picture = Pattern(40, 30, 7);
  for (EScaleFilter filter : {ScaleNearest, ScaleLinear, ScaleSharp}) {
    CPictureScaler s;
    s.Configure(40, 30, 40, 30, filter);
    EXPECT_EQ(ScaleAll(s, picture).pixels, picture.pixels) << ScaleFilterName(filter);
  }
  // Sharp and nearest at 3x: every output pixel is the picture's pixel under it.
  for (EScaleFilter filter : {ScaleNearest, ScaleSharp}) {
    CPictureScaler s;
    s.Configure(40, 30, 120, 90, filter);
    SImage out = ScaleAll(s, picture);
    int wrong = 0;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) wrong += out.At(x, y) != picture.pixels[size_t(y / 3) * 40 + x / 3];
    EXPECT_EQ(wrong, 0) << ScaleFilterName(filter);
  }
}

// One white column on black at 1.5x, at two places: nearest makes it one or two pixels wide by
// where it lies; sharp keeps its full white and the same amount of light at both; linear smears it.
TEST(PictureScaler, SharpKeepsStrokesEvenAtAFractionalScale) {
  struct SStroke {
    int widestFull = 0;  // output columns at full white
    int light = 0;       // sum of the red channel over the row
    int brightest = 0;
  };
  auto stroke = [](EScaleFilter filter, int column) {
    SImage picture(20, 4);
    for (int y = 0; y < 4; ++y) picture.At(column, y) = 0xFFFFFFFFu;
    CPictureScaler s;
    s.Configure(20, 4, 30, 6, filter);
    SImage out = ScaleAll(s, picture);
    SStroke r;
    for (int x = 0; x < 30; ++x) {
      const int red = int((out.At(x, 2) >> 16) & 0xFF);
      r.widestFull += red == 255;
      r.light += red;
      r.brightest = std::max(r.brightest, red);
    }
    return r;
  };
  const SStroke nearA = stroke(ScaleNearest, 10), nearB = stroke(ScaleNearest, 11);
  EXPECT_NE(nearA.widestFull, nearB.widestFull) << "nearest is uneven at 1.5x";
  const SStroke sharpA = stroke(ScaleSharp, 10), sharpB = stroke(ScaleSharp, 11);
  EXPECT_EQ(sharpA.brightest, 255);
  EXPECT_EQ(sharpB.brightest, 255);
  EXPECT_NEAR(sharpA.light, 255 * 3 / 2, 4);
  EXPECT_NEAR(sharpB.light, 255 * 3 / 2, 4);
  const SStroke linA = stroke(ScaleLinear, 10), linB = stroke(ScaleLinear, 11);
  EXPECT_LT(std::min(linA.brightest, linB.brightest), 255) << "linear blurs a 1-pixel stroke at 1.5x";
}

// A changed rectangle redrawn alone over the old window gives the window of the new picture.
TEST(PictureScaler, RedrawingTheChangedRectangleEqualsRedrawingAll) {
  struct Case {
    int outW, outH;
    SPixelRect changed;
  } cases[] = {
      {1067, 800, {13, 17, 5, 3}}, {1280, 720, {0, 0, 1, 1}}, {517, 389, {790, 590, 10, 10}},
      {2400, 1800, {400, 300, 32, 32}}, {1920, 1080, {100, 0, 1, 600}},
  };
  for (EScaleFilter filter : {ScaleNearest, ScaleLinear, ScaleSharp}) {
    for (const Case& c : cases) {
      CPictureScaler s;
      s.Configure(800, 600, c.outW, c.outH, filter);
      SImage before = Pattern(800, 600, 1);
      SImage window = ScaleAll(s, before);
      SImage after = before;
      const SImage fresh = Pattern(800, 600, 2);
      for (int y = c.changed.y; y < c.changed.y + c.changed.height; ++y)
        for (int x = c.changed.x; x < c.changed.x + c.changed.width; ++x) after.At(x, y) = fresh.pixels[size_t(y) * 800 + x];
      const SPixelRect reach = s.OutputOf(c.changed);
      EXPECT_FALSE(reach.Empty());
      s.Scale(after.pixels.data(), 800, window.pixels.data(), window.width, reach);
      EXPECT_TRUE(window.pixels == ScaleAll(s, after).pixels)
          << ScaleFilterName(filter) << " " << c.outW << "x" << c.outH << " change at " << c.changed.x << "," << c.changed.y;
    }
  }
}

TEST(PictureScaler, PointsMapBackToThePixelUnderThemAndBarsHoldToTheEdge) {
  for (const auto& size : {std::pair{800, 600}, {1280, 800}, {517, 389}, {2560, 1440}, {1000, 1000}}) {
    CPictureScaler s;
    s.Configure(800, 600, size.first, size.second, ScaleSharp);
    int wrong = 0;
    for (int y = 0; y < 600; y += 7) {
      for (int x = 0; x < 800; x += 3) {
        int ox = 0, oy = 0, px = 0, py = 0;
        s.PictureToOutput(x, y, ox, oy);
        s.OutputToPicture(ox, oy, px, py);
        // Smaller than the picture, two pixels share an output pixel.
        const int slack = size.first < 800 ? 1 : 0;
        wrong += std::abs(px - x) > slack || std::abs(py - y) > slack;
      }
    }
    EXPECT_EQ(wrong, 0) << size.first << "x" << size.second;
    int px = 0, py = 0;
    s.OutputToPicture(-5, size.second + 40, px, py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 599);
    s.OutputToPicture(size.first - 1, 0, px, py);
    EXPECT_EQ(px, 799);
    EXPECT_EQ(py, 0);
  }
}

TEST(PictureScaler, FilterNames) {
  EScaleFilter f = ScaleNearest;
  for (EScaleFilter g : {ScaleNearest, ScaleLinear, ScaleSharp}) {
    ASSERT_TRUE(ParseScaleFilter(ScaleFilterName(g), f));
    EXPECT_EQ(f, g);
  }
  EXPECT_FALSE(ParseScaleFilter("bicubic", f));
  EXPECT_FALSE(ParseScaleFilter("", f));
}
