/*
 * Covers the life of a surface: its state when new, what Create, Destroy and CopyFrom reset or
 * keep, and how its pixels are laid out. A surface owns one pixel buffer with a 40-byte bitmap
 * header, and rows are stored bottom-up while coordinates count from the top. Each test builds its
 * own surfaces, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestImages.h"
#include "graphics/Surface.h"

namespace {

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

TEST(SurfaceTest, NewSurfaceHasNoPixels) {
  CSurface s;
  EXPECT_FALSE(s.HasPixels());
  EXPECT_EQ(s.colour, 0xFF000000u);
  EXPECT_EQ(s.flags, kFlagAlpha);
  EXPECT_TRUE(s.Bounds().IsEmpty());
  EXPECT_EQ(s.PixelRow(0, 0, 1), nullptr);
  EXPECT_EQ(s.Header(), nullptr);
}

TEST(SurfaceTest, CreateGivesInvisibleAlphaSurfaceWithHeader) {
  CSurface s;
  // These values are set beforehand to show that Create resets them and does not merely leave
  // defaults in place.
  s.SetVisible(true);
  s.alpha = 200;
  s.x = 5;
  ASSERT_TRUE(s.Create(800, 600));
  EXPECT_FALSE(s.IsVisible());
  EXPECT_TRUE(s.HasAlphaChannel());
  EXPECT_EQ(s.alpha, 0);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.dirty, (Rect{0, 0, 800, 600}));
  const uint8_t* h = s.Header();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(U32(h), 40u);
  EXPECT_EQ(U32(h + 4), 800u);
  EXPECT_EQ(U32(h + 8), 600u);
  EXPECT_EQ(U16(h + 12), 1);
  EXPECT_EQ(U16(h + 14), 32);
  EXPECT_EQ(U32(h + 16), 0u);
  // The header follows the Windows bitmap layout: a positive height means bottom-up rows, and the
  // image size is 800 * 600 * 4 = 1,920,000 bytes.
  EXPECT_EQ(U32(h + 20), 800u * 600u * 4u);
  for (int i = 24; i < 40; ++i) EXPECT_EQ(h[i], 0) << i;
}

TEST(SurfaceTest, CreateRefusesEmptyAndHugeSizes) {
  // The last pair would need 16384 * 16384 * 4 bytes, which is 1 GiB. A refused Create must leave
  // the width at 0 too.
  const int sizes[][2] = {{0, 10}, {10, 0}, {-1, 5}, {kMaxSurfaceSide + 1, 1}, {16384, 16384}};
  for (const auto& size : sizes) {
    CSurface s;
    EXPECT_FALSE(s.Create(size[0], size[1])) << size[0] << "x" << size[1];
    EXPECT_FALSE(s.HasPixels());
    EXPECT_EQ(s.width, 0);
  }
}

TEST(SurfaceTest, RowsAreBottomUp) {
  CSurface s;
  ASSERT_TRUE(s.Create(3, 2));
  // Row y starts at (height - 1 - y) * width, so for 3 x 2 the top row begins at pixel 3.
  EXPECT_EQ(s.PixelRow(0, 0), s.Pixels() + 3);   // top row is the last in memory
  EXPECT_EQ(s.PixelRow(0, 1), s.Pixels());       // bottom row is the first
  EXPECT_EQ(s.PixelRow(2, 1, 1), s.Pixels() + 2);
  EXPECT_EQ(s.PixelRow(1, 0, 3), nullptr);       // x + count beyond width
  EXPECT_EQ(s.PixelRow(0, 2), nullptr);
  EXPECT_EQ(s.PixelRow(-1, 0), nullptr);
  EXPECT_NE(s.PixelRow(0, 0, 3), nullptr);
}

TEST(SurfaceTest, DestroyKeepsColourFilterParamsAndDirty) {
  CSurface s;
  ASSERT_TRUE(s.Create(4, 4));
  s.colour = 0xFFFFFFFF;
  s.filterType = 3;
  s.filterParam[0] = 9;
  s.SetEdge(true);
  s.SetFileName("bg\\a.bmp");
  s.kind = KindImage;
  s.Destroy();
  EXPECT_EQ(s.colour, 0xFFFFFFFFu);
  EXPECT_EQ(s.filterParam[0], 9);
  // The dirty rectangle outlives the pixels, so after Destroy it may describe an area that no
  // longer has a picture behind it.
  EXPECT_EQ(s.dirty, (Rect{0, 0, 4, 4}));
  EXPECT_EQ(s.filterType, 0);
  EXPECT_EQ(s.flags, kFlagAlpha);
  EXPECT_EQ(s.kind, uint32_t(KindPlain));
  EXPECT_STREQ(s.fileName, "");
  // A new picture still fades towards the kept colour.
  ASSERT_TRUE(s.Create(2, 2));
  EXPECT_EQ(s.colour, 0xFFFFFFFFu);
}

TEST(SurfaceTest, CopyFromDuplicatesEverything) {
  CSurface a;
  ASSERT_TRUE(a.Create(3, 3));
  a.Fill(0x11223344);
  a.x = 7;
  a.y = -2;
  a.alpha = 99;
  a.colour = 0x80FF0000;
  a.filterType = 5;
  a.filterParam[3] = 4;
  a.SetShadow(true);
  a.kind = KindText;
  a.SetFileName("x.bmp");
  CSurface b;
  b.CopyFrom(&a);
  // Clearing the source after the copy shows that b has a buffer of its own; with a shared one the
  // next check would read 0.
  a.Fill(0);
  EXPECT_EQ(PixelAt(b, 1, 1), 0x11223344u);
  EXPECT_NE(b.Pixels(), a.Pixels());
  EXPECT_EQ(b.x, 7);
  EXPECT_EQ(b.y, -2);
  EXPECT_EQ(b.alpha, 99);
  EXPECT_EQ(b.colour, 0x80FF0000u);
  EXPECT_EQ(b.filterType, 5);
  EXPECT_EQ(b.filterParam[3], 4);
  EXPECT_TRUE(b.HasShadow());
  EXPECT_EQ(b.kind, uint32_t(KindText));
  EXPECT_STREQ(b.fileName, "x.bmp");
  EXPECT_EQ(std::memcmp(a.Header(), b.Header(), kSurfaceHeaderSize), 0);
  b.CopyFrom(nullptr);  // no effect
  EXPECT_TRUE(b.HasPixels());
}

TEST(SurfaceTest, FlagSettersTouchOnlyTheirBit) {
  CSurface s;
  // A new surface already has the alpha flag set, so the test starts from no flags at all.
  s.flags = 0;
  s.SetVisible(true);
  s.SetEdge(true);
  EXPECT_EQ(s.flags, kFlagVisible | kFlagEdge);
  s.SetVisible(false);
  EXPECT_EQ(s.flags, kFlagEdge);
  s.SetAlphaChannel(true);
  s.SetShadow(true);
  EXPECT_EQ(s.flags, kFlagEdge | kFlagAlpha | kFlagShadow);
  EXPECT_TRUE(s.HasAlphaChannel());
  s.SetAlphaChannel(false);
  EXPECT_FALSE(s.HasAlphaChannel());
}

TEST(SurfaceTest, MarkDirtyReplacesAndPlacementRectUsesOffset) {
  CSurface s;
  ASSERT_TRUE(s.Create(10, 5));
  s.x = 3;
  s.y = 4;
  // The offset is added to the size: 3 + 10 = 13 and 4 + 5 = 9.
  EXPECT_EQ(s.PlacementRect(), (Rect{3, 4, 13, 9}));
  // Create marked all of the 10 x 5 surface dirty. A union would keep that larger area, so the
  // small result proves replacement.
  EXPECT_EQ(s.MarkDirty(Rect{1, 1, 2, 2}), (Rect{1, 1, 2, 2}));
  EXPECT_EQ(s.dirty, (Rect{1, 1, 2, 2}));
  EXPECT_EQ(s.MarkDirty(), (Rect{0, 0, 10, 5}));
}

TEST(SurfaceTest, LongFileNameIsCut) {
  CSurface s;
  std::string longName(400, 'a');
  s.SetFileName(longName.c_str());
  // One byte of the array is kept for the closing zero, so a name that is too long is shortened
  // and still ends properly.
  EXPECT_EQ(std::strlen(s.fileName), kSurfaceFileNameSize - 1);
  s.ClearFileName();
  EXPECT_STREQ(s.fileName, "");
}

}  // namespace
