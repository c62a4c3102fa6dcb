#include <gtest/gtest.h>

#include "TestImages.h"
#include "graphics/DrawSurface.h"

namespace {

class DrawSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen.Create(20, 20));
    screen.SetAlphaChannel(false);
    screen.alpha = 255;
    screen.Fill(0xFF808080u);
    screen.dirty.Zero();
    ASSERT_TRUE(pic.Create(4, 4));
    pic.Fill(0xFFFFFFFFu);
    pic.alpha = 255;
  }
  CSurface screen, pic;
};

TEST_F(DrawSurfaceTest, TransparentSurfaceDrawsNothing) {
  pic.alpha = 0;
  DrawSurface(screen, pic, 2, 2);
  EXPECT_TRUE(screen.dirty.IsEmpty());
  EXPECT_EQ(PixelAt(screen, 2, 2), 0xFF808080u);
}

TEST_F(DrawSurfaceTest, OwnOffsetIsAddedAndDirtyIsTheDrawnArea) {
  pic.x = 3;
  pic.y = 1;
  DrawSurface(screen, pic, 2, 2);
  EXPECT_EQ(screen.dirty, (Rect{5, 3, 9, 7}));
  EXPECT_EQ(PixelAt(screen, 5, 3), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(screen, 4, 3), 0xFF808080u);
  EXPECT_EQ(PixelAt(screen, 8, 6), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(screen, 9, 6), 0xFF808080u);
}

TEST_F(DrawSurfaceTest, ClipLimitsPictureAndMissingClipDrawsNothing) {
  Rect clip{0, 0, 4, 4};
  DrawSurface(screen, pic, 2, 2, &clip);
  EXPECT_EQ(screen.dirty, (Rect{2, 2, 4, 4}));
  EXPECT_EQ(PixelAt(screen, 3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(screen, 4, 4), 0xFF808080u);
  screen.dirty.Zero();
  Rect away{15, 15, 20, 20};
  DrawSurface(screen, pic, 0, 0, &away);
  EXPECT_TRUE(screen.dirty.IsEmpty());
  DrawSurface(screen, pic, 30, 0);
  EXPECT_TRUE(screen.dirty.IsEmpty());
}

TEST_F(DrawSurfaceTest, PartlyOffScreenIsClipped) {
  DrawSurface(screen, pic, 18, -3);
  EXPECT_EQ(screen.dirty, (Rect{18, 0, 20, 1}));
  EXPECT_EQ(PixelAt(screen, 19, 0), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(screen, 19, 1), 0xFF808080u);
}

TEST_F(DrawSurfaceTest, KernelChoice) {
  // No per-pixel alpha at 128 over black colour: white becomes 127, alpha 255.
  pic.SetAlphaChannel(false);
  pic.alpha = 128;
  DrawSurface(screen, pic, 0, 0);
  EXPECT_EQ(PixelAt(screen, 0, 0), 0xFF7F7F7Fu);
  // Opaque surface at alpha 0 paints its area in its colour.
  pic.alpha = 0;
  pic.colour = 0xFF102030u;
  DrawSurface(screen, pic, 5, 0);
  EXPECT_EQ(PixelAt(screen, 5, 0), 0xFF102030u);
  // Per-pixel alpha, opacity 128: k = (128*255+255)>>8 = 128; (255*128 + 128*127) >> 8 = 191.
  pic.SetAlphaChannel(true);
  pic.alpha = 128;
  DrawSurface(screen, pic, 10, 0);
  EXPECT_EQ(PixelAt(screen, 10, 0), 0xFFBFBFBFu);
  // A destination with its own alpha channel accumulates alpha.
  CSurface layer;
  ASSERT_TRUE(layer.Create(4, 4));
  layer.Fill(0);
  DrawSurface(layer, pic, 0, 0);
  EXPECT_EQ(PixelAt(layer, 0, 0), 0x7F7F7F7Fu);
}

TEST_F(DrawSurfaceTest, OutlineAndShadowLieUnderThePicture) {
  pic.Fill(0);
  pic.SetPixel(0xFFFFFFFFu, 1, 1);
  pic.colour = 0xFF0000FFu;  // blue outline and shadow
  pic.SetEdge(true);
  pic.SetShadow(true);
  DrawSurface(screen, pic, 5, 5);
  EXPECT_EQ(PixelAt(screen, 6, 6), 0xFFFFFFFFu);  // the picture itself
  EXPECT_EQ(PixelAt(screen, 7, 6), 0xFF0000FFu);  // outline right
  EXPECT_EQ(PixelAt(screen, 5, 6), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(screen, 6, 5), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(screen, 6, 7), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(screen, 7, 7), 0xFF808080u);  // no diagonal
  // Shadow at (+4,+4) at opacity 128: f = 128, blue (255*128 + 128*127)>>8 = 191, others 63.
  EXPECT_EQ(PixelAt(screen, 10, 10), 0xFF3F3FBFu);
  Rect expect{4, 4, 10, 10};
  expect.Union(Rect{9, 9, 13, 13});
  EXPECT_EQ(screen.dirty, expect);
  EXPECT_EQ(pic.alpha, 255);
}

TEST_F(DrawSurfaceTest, ShadowOverOutlineAndBlackShadowDarkens) {
  pic.Fill(0xFFFFFFFFu);
  pic.colour = 0xFF000000u;
  pic.SetShadow(true);
  DrawSurface(screen, pic, 0, 0);
  // Darkening shadow: f = 255 - ((128 * 255) >> 8) = 128; 128 * 128 >> 8 = 64.
  EXPECT_EQ(PixelAt(screen, 5, 5), 0xFF404040u);
  EXPECT_EQ(PixelAt(screen, 3, 3), 0xFFFFFFFFu);
}

TEST_F(DrawSurfaceTest, EdgeAtTopLeftCornerDropsOutsidePixels) {
  pic.colour = 0xFF00FF00u;
  pic.SetEdge(true);
  pic.SetShadow(true);
  DrawSurface(screen, pic, 0, 0);
  EXPECT_EQ(PixelAt(screen, 4, 0), 0xFF00FF00u);  // outline right of the picture
  EXPECT_EQ(PixelAt(screen, 0, 4), 0xFF00FF00u);  // outline below
  EXPECT_EQ(PixelAt(screen, 0, 0), 0xFFFFFFFFu);
  // The dirty area is what was drawn: the outline and shadow inside the screen.
  EXPECT_EQ(screen.dirty, (Rect{0, 0, 8, 8}));
}

TEST_F(DrawSurfaceTest, SilhouettesKeepToTheClip) {
  pic.colour = 0xFF00FF00u;
  pic.SetEdge(true);
  Rect clip{0, 0, 6, 20};  // cuts the picture's right part
  DrawSurface(screen, pic, 2, 2, &clip);
  // The drawn part is columns 2..5; the right outline at x = 6 lies outside clip.
  EXPECT_EQ(PixelAt(screen, 6, 3), 0xFF808080u);
  EXPECT_EQ(PixelAt(screen, 5, 3), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(screen, 1, 3), 0xFF00FF00u);
  EXPECT_LE(screen.dirty.right, 6);
}

// A picture with outline and half-transparent shadow drawn in pieces, clipped to strips that cut
// through picture, outline and shadow, gives exactly the pixels of one whole draw.
TEST_F(DrawSurfaceTest, DrawingInStripsEqualsOneWholeDraw) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pic.SetPixel((x + y) % 2 ? 0x80FF0000u : 0xFFFFFFFFu, x, y);
  pic.colour = 0xFF0000FFu;
  pic.alpha = 200;
  pic.SetEdge(true);
  pic.SetShadow(true);
  CSurface whole;
  ASSERT_TRUE(whole.Create(20, 20));
  whole.SetAlphaChannel(false);
  whole.Fill(0xFF808080u);
  DrawSurface(whole, pic, 5, 6);
  for (int left = 0; left < 20; left += 3) {
    const Rect strip{left, 0, left + 3, 20};
    DrawSurface(screen, pic, 5, 6, &strip);
  }
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(PixelAt(screen, x, y), PixelAt(whole, x, y)) << x << "," << y;
}

}  // namespace

namespace {

TEST_F(DrawSurfaceTest, AbsurdPositionsDrawNothing) {
  pic.x = INT32_MAX;
  DrawSurface(screen, pic, INT32_MAX, 0);
  pic.x = INT32_MIN;
  DrawSurface(screen, pic, INT32_MIN, INT32_MIN);
  EXPECT_TRUE(screen.dirty.IsEmpty());
}

}  // namespace
