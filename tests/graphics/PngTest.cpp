/*
 * Checks that surfaces survive a trip through PNG files, both between ReadPng and WritePng and
 * against ImageMagick. The files go into the shared scratch folder, and pixels are compared
 * top-down through PixelAt. The ImageMagick cases run its identify and convert commands through
 * the shell, so they fail where those commands are not installed.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "TestImages.h"
#include "graphics/Png.h"

namespace {

CSurface Noise(int w, int h) {
  CSurface s;
  s.Create(w, h);
  // The fixed seed gives the same pixels on every run, and the alpha bytes vary too, so losing
  // them would show.
  std::mt19937 rng(8);
  for (size_t i = 0; i < s.PixelCount(); ++i) s.Pixels()[i] = rng();
  return s;
}

TEST(PngTest, RoundTripWithAndWithoutAlpha) {
  CSurface s = Noise(7, 5);
  const std::string rgba = ScratchDir() + "/rt-rgba.png";
  const std::string rgb = ScratchDir() + "/rt-rgb.png";
  ASSERT_TRUE(WritePng(s, rgba.c_str(), true));
  ASSERT_TRUE(WritePng(s, rgb.c_str()));
  CSurface a, b;
  ASSERT_TRUE(ReadPng(a, rgba.c_str()));
  ASSERT_TRUE(ReadPng(b, rgb.c_str()));
  ASSERT_EQ(a.width, 7);
  ASSERT_EQ(b.height, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(PixelAt(a, x, y), PixelAt(s, x, y));
      // Written without alpha, a pixel reads back opaque: 0x12345678 would return as 0xFF345678.
      EXPECT_EQ(PixelAt(b, x, y), PixelAt(s, x, y) | 0xFF000000u);
    }
}

TEST(PngTest, ScreenshotIsRgbAndReadableByImageMagick) {
  CSurface s;
  ASSERT_TRUE(s.Create(4, 2));
  s.Fill(0x00FF0000);                   // red, alpha ignored
  s.SetPixel(0x800000FF, 0, 0);         // blue at the top-left
  const std::string path = ScratchDir() + "/shot.png";
  ASSERT_TRUE(WritePng(s, path.c_str()));
  const std::string out = ScratchDir() + "/shot.txt";
  ASSERT_TRUE(RunTool("identify -format '%wx%h %[channels]' " + path + " > " + out));
  const auto text = ReadBytes(out);
  EXPECT_EQ(std::string(text.begin(), text.end()).substr(0, 8), "4x2 srgb");
  const std::string raw = ScratchDir() + "/shot.rgb";
  ASSERT_TRUE(RunTool("convert " + path + " -depth 8 rgb:" + raw));
  const auto px = ReadBytes(raw);
  // 4 x 2 pixels of three bytes each, top row first; px[23] is the blue byte of the last, red
  // pixel.
  ASSERT_EQ(px.size(), 24u);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[2], 255);  // top-left blue
  EXPECT_EQ(px[3], 255);  // then red
  EXPECT_EQ(px[23], 0);
}

TEST(PngTest, ReadsImageMagickPngAndRefusesOthers) {
  const std::string path = ScratchDir() + "/im.png";
  ASSERT_TRUE(RunTool("convert -size 3x2 xc:'rgba(10,20,30,0.5)' PNG32:" + path));
  CSurface s;
  ASSERT_TRUE(ReadPng(s, path.c_str()));
  EXPECT_EQ(PixelAt(s, 2, 1), 0x7F0A141Eu);  // ImageMagick writes 0.5 as 127
  const std::string bogus = ScratchDir() + "/bogus.png";
  // Seven bytes, one short of the eight-byte PNG signature, though they begin like one.
  ASSERT_TRUE(WriteBytes(bogus, {0x89, 'P', 'N', 'G', 1, 2, 3}));
  CSurface t;
  ASSERT_TRUE(t.Create(1, 1));
  EXPECT_FALSE(ReadPng(t, bogus.c_str()));
  EXPECT_TRUE(t.HasPixels());  // untouched
  EXPECT_FALSE(ReadPng(t, (ScratchDir() + "/none.png").c_str()));
  CSurface empty;
  EXPECT_FALSE(WritePng(empty, (ScratchDir() + "/e.png").c_str()));
  EXPECT_FALSE(WritePng(s, (ScratchDir() + "/no/such/dir/x.png").c_str()));
}

}  // namespace
