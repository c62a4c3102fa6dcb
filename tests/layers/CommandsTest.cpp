// The layer image commands on resolved layers, with pictures made by ImageMagick.
#include <gtest/gtest.h>

#include <cstring>

#include "LayerFixture.h"
#include "graphics/FilterTable.h"
#include "layers/Compose.h"
#include "layers/LayerCommands.h"
#include "layers/ScreenSlots.h"
#include "platform/MessageBox.h"

namespace {

// Drives the layer image commands by direct calls on a scene of layers, then reads back what they
// left: pixels, sizes, offsets, alpha, dirty areas and message boxes. Each test gets a fresh scene
// and game folder, usually gives a layer a picture first, and then runs commands whose order
// matters, as a picture that was just read has alpha 0 until DisponCommand shows it. Image index
// -1 stands for "no image named", which commonly means image 0. The box here, all zeros, is how a
// test passes no rectangle to FillCommand.
const int32_t kNoBox[4] = {0, 0, 0, 0};

// Members are built in declaration order and destroyed in reverse, so the folder exists before the
// scene and outlives it.
class Commands : public ::testing::Test {
 protected:
  // The history lives outside the fixture and would carry over from an earlier test; the tests
  // below expect it empty or with exactly one entry.
  void SetUp() override { ClearMessageBoxHistory(); }
  CGameFolder folder;
  SScene scene;
};

TEST_F(Commands, ReadReplacesOrAddsAnImage) {
  CLayer& chr = scene[2];
  // With -1 the picture goes to image 0. It counts as visible but has alpha 0.
  ReadCommand(&chr, -1, "chr\\red.bmp");
  ASSERT_TRUE(chr.surfaces[0].HasPixels());
  EXPECT_EQ(chr.surfaces[0].kind, KindImage);
  EXPECT_TRUE(chr.surfaces[0].IsVisible());
  EXPECT_EQ(chr.surfaces[0].alpha, 0);
  EXPECT_EQ(PixelAt(chr.surfaces[0], 0, 0) & 0xFFFFFF, 0xFF0000u);
  DisponCommand(&chr);
  // An explicit index adds a picture beside the others: image 0 keeps its pixels and its alpha of
  // 255, while only the new image starts at 0.
  ReadCommand(&chr, 2, "chr\\green.bmp");
  EXPECT_TRUE(chr.surfaces[0].HasPixels());
  EXPECT_EQ(chr.surfaces[0].alpha, 255);
  EXPECT_EQ(chr.surfaces[2].alpha, 0);
  EXPECT_STREQ(chr.surfaces[2].fileName, "chr\\green.bmp");
  DisponCommand(&chr);
  EXPECT_EQ(chr.surfaces[2].alpha, 255);
  // Out of range or no layer: nothing.
  ReadCommand(&chr, 7, "chr\\green.bmp");
  ReadCommand(nullptr, -1, "chr\\green.bmp");
  EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(Commands, MissingPictureAsksAndLeavesTheImageEmpty) {
  ReadCommand(&scene[2], -1, "chr\\nothere.bmp");
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  EXPECT_EQ(MessageBoxHistory()[0].text, "chr\\nothere.bmp");
  EXPECT_FALSE(scene[2].surfaces[0].HasPixels());
}

TEST_F(Commands, ZoomReadOutsideOneToHundredLoadsPlain) {
  for (int32_t zoom : {-1, 0, 101, 5000}) {
    ZoomReadCommand(&scene[2], zoom, "chr\\red.bmp");
    ASSERT_TRUE(scene[2].surfaces[0].HasPixels()) << zoom;
    EXPECT_EQ(scene[2].surfaces[0].width, 40);
    // The picture is 40 by 30, so (39, 29) is its last pixel; red there shows that it was loaded
    // at full size.
    EXPECT_EQ(PixelAt(scene[2].surfaces[0], 39, 29) & 0xFFFFFF, 0xFF0000u) << zoom;
  }
}

TEST_F(Commands, CreateUsesOnlyTheSize) {
  // Left, top, right, bottom: 110 - 10 = 100 wide and 70 - 20 = 50 high. The corner (10, 20) is
  // not taken over as the image's offset.
  const int32_t box[4] = {10, 20, 110, 70};
  CreateCommand(&scene[3], box, -1);
  EXPECT_EQ(scene[3].surfaces[0].width, 100);
  EXPECT_EQ(scene[3].surfaces[0].height, 50);
  EXPECT_EQ(scene[3].surfaces[0].x, 0);
  EXPECT_FALSE(scene[3].surfaces[0].IsVisible());
  CreateCommand(&scene[3], box, 1);
  EXPECT_TRUE(scene[3].surfaces[0].HasPixels());
  EXPECT_EQ(scene[3].surfaces[1].width, 100);
}

TEST_F(Commands, CreateWithBoxesAtTheEndsOfTheRangeMakesNoPicture) {
  // The differences do not fit in 32 bits. Wrapped, INT32_MIN - INT32_MAX would be 1, and the last
  // box would pass for a plausible 100 by 10 picture, so sizes must be worked out in a wider type
  // or checked first.
  const int32_t boxes[][4] = {{INT32_MIN, 0, INT32_MAX, 10}, {INT32_MAX, 0, INT32_MIN, 10},
                              {0, INT32_MIN, 10, INT32_MAX}, {INT32_MAX, INT32_MAX, INT32_MIN + 99, INT32_MIN + 9}};
  for (const auto& box : boxes) {
    SCOPED_TRACE(::testing::Message() << box[0] << " " << box[1] << " " << box[2] << " " << box[3]);
    // Image 1 starts with a picture to show that an impossible box removes the old one instead of
    // leaving it.
    GivePicture(scene[3], 1, 5, 5, 0xFFFFFFFF);
    CreateCommand(&scene[3], box, -1);
    EXPECT_FALSE(scene[3].surfaces[0].HasPixels());
    CreateCommand(&scene[3], box, 1);
    EXPECT_FALSE(scene[3].surfaces[1].HasPixels());
  }
  // Extreme coordinates alone are no reason to refuse: both differences are 10.
  const int32_t wide[4] = {-5, INT32_MIN + 1, 5, INT32_MIN + 11};
  CreateCommand(&scene[3], wide, -1);
  EXPECT_EQ(scene[3].surfaces[0].width, 10);
  EXPECT_EQ(scene[3].surfaces[0].height, 10);
}

TEST_F(Commands, FillBlackWhite) {
  const int32_t box[4] = {10, 10, 20, 30};
  struct {
    uint32_t colour;
    bool withBox;
    const char* file;  // the picture that ends in image 0, or null for a fill
    uint32_t pixel;
  } cases[] = {
      {0xFFFFFFFF, false, "bg\\white.bmp", 0xFFFFFF},
      {0xFF000000, false, "bg\\black.bmp", 0x000000},
      {0xFF336699, false, nullptr, 0x336699},
      {0xFF336699, true, nullptr, 0x336699},
  };
  for (const auto& c : cases) {
    CLayer& layer = scene[4];
    ReadCommand(&layer, -1, "bg\\sky.bmp");
    FillCommand(&layer, &scene[1], 4, c.colour, c.withBox ? box : kNoBox, "", "");
    const CSurface& s = layer.surfaces[0];
    ASSERT_TRUE(s.HasPixels());
    // (15, 15) lies inside the box, so the same check serves fills with and without a rectangle.
    EXPECT_EQ(PixelAt(s, 15, 15) & 0xFFFFFF, c.pixel);
    if (c.file) {
      EXPECT_STREQ(s.fileName, c.file);
    } else {
      // A painted image no longer counts as the picture read before, so the name of the sky
      // picture must go even when only a rectangle was filled.
      EXPECT_EQ(s.kind, KindPlain);
      EXPECT_EQ(s.fileName[0], 0);
    }
    // With a rectangle only the rectangle changes.
    EXPECT_EQ((PixelAt(s, 50, 50) & 0xFFFFFF) == 0x336699, c.file == nullptr || c.withBox);
  }
}

TEST_F(Commands, FillWithColourZeroOrBase) {
  ReadCommand(&scene[1], -1, "bg\\sky.bmp");
  // Without a layer, index 0 only records the colour on the background image; its pixels stay.
  // Index -1 further down paints them.
  FillCommand(nullptr, &scene[1], 0, 0xFFFF0000, kNoBox, "", "");
  EXPECT_EQ(scene[1].surfaces[0].colour, 0xFFFF0000u);
  EXPECT_EQ(PixelAt(scene[1].surfaces[0], 0, 0) & 0xFFFFFF, 0x336699u);
  FillCommand(&scene[5], &scene[1], 5, 0, kNoBox, "", "");
  EXPECT_FALSE(scene[5].surfaces[0].HasPixels());
  // No layer at all: the background takes the fill.
  FillCommand(nullptr, &scene[1], -1, 0xFF00FF00, kNoBox, "", "");
  EXPECT_EQ(PixelAt(scene[1].surfaces[0], 0, 0) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(Commands, SetPosWithKeywordsCentresImageZero) {
  ReadCommand(&scene[2], -1, "chr\\red.bmp");
  struct {
    int32_t keyword, x;
  } cases[] = {{1, 200}, {2, 400}, {3, 600}};
  for (const auto& c : cases) {
    // kNamedPositionY as y makes x a keyword: 1, 2 and 3 give a quarter, half and three quarters
    // of the 800 pixel width. Image 0 is shifted by half its own width, 40 / 2 = 20, so keyword 2
    // puts it across 380 to 420.
    SetPosCommand(&scene[2], -1, c.keyword, kNamedPositionY);
    EXPECT_EQ(scene[2].x, c.x);
    EXPECT_EQ(scene[2].y, 0);
    EXPECT_EQ(scene[2].surfaces[0].x, -20);
  }
  SetPosCommand(&scene[2], -1, 33, 44);
  EXPECT_EQ(scene[2].x, 33);
  EXPECT_EQ(scene[2].y, 44);
  scene[2].ClearDirty();
  // Naming an image moves its offset inside the layer and not the layer itself.
  SetPosCommand(&scene[2], 0, 5, 6);
  EXPECT_EQ(scene[2].surfaces[0].x, 5);
  EXPECT_EQ(scene[2].surfaces[0].y, 6);
  EXPECT_TRUE(scene[2].CollectDirty().IsEmpty());
}

TEST_F(Commands, InitRangesAndInitAll) {
  auto fillAll = [&] {
    for (int i = 1; i <= kLayerCount; ++i) GivePicture(scene[i], 0, 2, 2, 0xFF000000);
  };
  fillAll();
  // Both ends of the range belong to it, and with a range the layer pointer may be null.
  InitCommand(scene.layers, nullptr, 2, 8);
  for (int i = 1; i <= kLayerCount; ++i)
    EXPECT_EQ(scene[i].surfaces[0].HasPixels(), i < 2 || i > 8) << i;
  fillAll();
  InitAllCommand(scene.layers, 9, 10);
  for (int i = 1; i <= kLayerCount; ++i)
    EXPECT_EQ(scene[i].surfaces[0].HasPixels(), i == 9 || i == 10) << i;
  fillAll();
  // A last end of -1 means no range: only the layer passed in is reset.
  InitCommand(scene.layers, &scene[7], 7, -1);
  EXPECT_FALSE(scene[7].surfaces[0].HasPixels());
  EXPECT_TRUE(scene[6].surfaces[0].HasPixels());
  // A range without its first end, a reversed range and one past the last layer.
  InitCommand(scene.layers, nullptr, -1, 5);
  InitCommand(scene.layers, &scene[9], 9, 3);
  EXPECT_TRUE(scene[5].surfaces[0].HasPixels());
  EXPECT_TRUE(scene[9].surfaces[0].HasPixels());
  // The end is cut to the last layer, so 48 to 500 resets 48 to 50.
  InitCommand(scene.layers, &scene[48], 48, 500);
  EXPECT_FALSE(scene[50].surfaces[0].HasPixels());
}

TEST_F(Commands, CombineKeepsThePictureInPlace) {
  CLayer& layer = scene[2];
  GivePicture(layer, 0, 40, 20, 0xFFFF0000);
  GivePicture(layer, 1, 30, 30, 0x8000FF00);
  layer.surfaces[0].x = 20;
  layer.surfaces[0].y = 30;
  layer.surfaces[1].x = 100;
  layer.surfaces[1].y = 50;
  layer.x = 10;
  layer.y = 10;
  // The result covers the bounding box of both images: x from 20 to 130 and y from 30 to 80, so
  // 110 by 50. Its corner moves into the layer's position, 10 + 20 = 30 and 10 + 30 = 40, which
  // lets the image offset return to 0 without shifting the picture.
  CombineCommand(&layer);
  EXPECT_EQ(layer.x, 30);
  EXPECT_EQ(layer.y, 40);
  const CSurface& m = layer.surfaces[0];
  ASSERT_TRUE(m.HasPixels());
  EXPECT_EQ(m.width, 110);
  EXPECT_EQ(m.height, 50);
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.alpha, 0);
  EXPECT_TRUE(m.IsVisible());
  for (int k = 1; k < 4; ++k) EXPECT_FALSE(layer.surfaces[k].HasPixels());
  EXPECT_EQ(PixelAt(m, 0, 0), 0xFFFF0000u);
  // (50, 5) falls in the gap between the images, which must stay transparent. Green begins at (100
  // - 20, 50 - 30) = (80, 20), so (85, 25) below is inside it.
  EXPECT_EQ(PixelAt(m, 50, 5), 0u);
  // The half-transparent green part keeps a partial alpha of its own.
  const uint32_t green = PixelAt(m, 85, 25);
  EXPECT_GT(green >> 24, 0u);
  EXPECT_LT(green >> 24, 0xFFu);
  EXPECT_EQ(green & 0xFF00FF, 0u);
  EXPECT_GT(green & 0xFF00, 0u);
}

TEST_F(Commands, CombineOfAnUnseenLayerIsTransparent) {
  GivePicture(scene[2], 0, 10, 10, 0xFFFF0000, 0);
  CombineCommand(&scene[2]);
  ASSERT_TRUE(scene[2].surfaces[0].HasPixels());
  EXPECT_EQ(PixelAt(scene[2].surfaces[0], 5, 5), 0u);
}

TEST_F(Commands, CopyFromFileAndBetweenLayers) {
  GivePicture(scene[3], 0, 100, 100, 0);
  CopyCommand(&scene[3], nullptr, -1, 10, 20, "chr\\red.bmp", "");
  EXPECT_EQ(PixelAt(scene[3].surfaces[0], 10, 20), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(scene[3].surfaces[0], 9, 20), 0u);
  EXPECT_EQ(PixelAt(scene[3].surfaces[0], 49, 49), 0xFFFF0000u);
  GivePicture(scene[4], 1, 100, 100, 0);
  // The -5 shifts the source left: its red corner at (10, 20) lands at (5, 20), and the columns
  // pushed past the edge are dropped.
  CopyCommand(&scene[3], &scene[4], 1, -5, 0, "", "");
  EXPECT_EQ(PixelAt(scene[4].surfaces[1], 5, 20), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(scene[4].surfaces[1], 4, 19), 0u);
  CopyCommand(&scene[3], nullptr, -1, 0, 0, "", "");  // no second layer: nothing
}

TEST_F(Commands, BglockFreezesTheScreen) {
  ReadCommand(&scene[1], -1, "bg\\sky.bmp");
  DisponCommand(&scene[1]);
  ReadCommand(&scene[2], -1, "chr\\red.bmp");
  DisponCommand(&scene[2]);
  // Target 0 means the background layer, which is shown at once with alpha 255. Nothing was
  // composed beforehand, so the command has to draw the layers itself.
  BglockCommand(scene.screen, scene.layers, 0, 1);
  const CSurface& full = scene[1].surfaces[0];
  ASSERT_EQ(full.width, 800);
  EXPECT_EQ(full.alpha, 255);
  EXPECT_EQ(PixelAt(full, 5, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(PixelAt(full, 100, 100) & 0xFFFFFF, 0x336699u);
  EXPECT_EQ(PixelAt(full, 100, 100) >> 24, 0xFFu);

  // The last argument divides the size: 800 / 2 by 600 / 2. A layer named by number gets its
  // picture with alpha 0.
  BglockCommand(scene.screen, scene.layers, 5, 2);
  const CSurface& half = scene[5].surfaces[0];
  ASSERT_TRUE(half.HasPixels());
  EXPECT_EQ(half.width, 400);
  EXPECT_EQ(half.height, 300);
  EXPECT_EQ(half.alpha, 0);
  EXPECT_EQ(scene[5].x, 0);
  EXPECT_EQ(PixelAt(half, 2, 2) & 0xFFFFFF, 0xFF0000u);
  BglockCommand(scene.screen, scene.layers, 51, 1);  // no such layer: nothing
}

TEST_F(Commands, ScreenSlotsRoundTripAndBadSlots) {
  CScreenSlots slots;
  ReadCommand(&scene[1], -1, "bg\\sky.bmp");
  SaveScreenCommand(slots, &scene[1], 2);
  uint32_t length = 0;
  ASSERT_TRUE(slots.Bitmap(2, &length));
  // A BMP file with 54 bytes of headers and 3 bytes a pixel; a row of 2400 bytes is a multiple of
  // 4 and needs no padding.
  EXPECT_EQ(length, 54u + 800 * 600 * 3);
  for (int32_t bad : {-1, 3, 1000}) {
    SaveScreenCommand(slots, &scene[1], bad);
    // Refilled for each slot, since a bad slot must leave the layer's picture alone, whereas a
    // valid but empty slot clears it.
    GivePicture(scene[6], 0, 5, 5, 0xFFFFFFFF);
    LoadScreenCommand(slots, &scene[6], bad);
    EXPECT_TRUE(scene[6].surfaces[0].HasPixels()) << bad;
  }
  LoadScreenCommand(slots, &scene[6], 2);
  ASSERT_TRUE(scene[6].surfaces[0].HasPixels());
  EXPECT_EQ(scene[6].surfaces[0].width, 800);
  EXPECT_EQ(PixelAt(scene[6].surfaces[0], 7, 7) & 0xFFFFFF, 0x336699u);
  // An empty slot leaves image 0 without pixels.
  LoadScreenCommand(slots, &scene[6], 0);
  EXPECT_FALSE(scene[6].surfaces[0].HasPixels());
}

TEST_F(Commands, MotionsStartedByCommands) {
  CLayer& layer = scene[2];
  layer.x = 4;
  layer.y = 5;
  MovePosCommand(&layer, -1, 100, 200);
  EXPECT_EQ(layer.motionMode, MotionMove);
  EXPECT_EQ(layer.motionSpeed, 8);
  // The motion starts from the layer's current place, with the start x first and the target y
  // last.
  EXPECT_EQ(layer.motion[0], 4);
  EXPECT_EQ(layer.motion[3], 200);
  AutoMoveCommand(&layer, 2, 3);
  EXPECT_EQ(layer.motionMode, MotionDrift);
  layer.Tick();
  // One drift step adds 2 to the x of 4; starting the earlier move had not shifted the layer yet.
  EXPECT_EQ(layer.x, 6);
  const int32_t box[4] = {600, 500, 100, 0};
  RollCommand(&layer, -2, 10, 650, box);
  EXPECT_EQ(layer.x, 10);
  EXPECT_EQ(layer.y, 650);
  // The speed has to be read as a signed byte: a stored 254 is -2.
  EXPECT_EQ(int8_t(layer.motionSpeed), -2);
  AnimationCommand(&layer);
  EXPECT_EQ(layer.motionMode, MotionAnimate);
  EXPECT_FALSE(layer.Tick());
  AlphaCommand(&layer, 300);  // taken as a byte
  // 300 - 256 = 44.
  EXPECT_EQ(layer.surfaces[0].alpha, 44);
}

TEST_F(Commands, TextLineAndTextImage) {
  CLayer& layer = scene[11];
  PutTextCommand(&layer, "abc");  // no text surface yet: nothing
  EXPECT_FALSE(layer.style.HasText());
  GivePicture(layer, 3, 300, 30, 0);
  StringCommand(&layer, 1, "Hi");
  EXPECT_STREQ(layer.style.Text(), "Hi");
  EXPECT_EQ(layer.style.align, AlignCentre);
  int left = 1000;
  for (int yy = 0; yy < 30; ++yy)
    for (int xx = 0; xx < 300; ++xx)
      if (PixelAt(layer.surfaces[3], xx, yy) >> 24) left = std::min(left, xx);
  // The bound comes to (300 - 22) / 2 - 1 = 138, one column left of where a 22 pixel line centred
  // in 300 begins.
  EXPECT_GE(left, (300 - 2 * 22 / 2) / 2 - 1);

  const int32_t plain[4] = {0, 0, 0, 0};
  // With both shadow offsets 0 no shadow is made and image 0 stays empty; the later call with 3
  // and 4 creates it at that offset.
  ExTextCommand(&layer, "", 20, 0, 0, plain, "Text");
  EXPECT_EQ(layer.layerType, LayerTextImage);
  EXPECT_FALSE(layer.surfaces[0].HasPixels());
  EXPECT_TRUE(layer.surfaces[1].HasPixels());  // the outline is always on
  const Rect extent = TextExtent(layer.style);
  EXPECT_EQ(layer.surfaces[3].width, extent.Width() + 6);
  EXPECT_EQ(layer.surfaces[3].alpha, 255);
  ExTextCommand(&layer, "", 20, 3, 4, plain, "Text");
  EXPECT_TRUE(layer.surfaces[0].HasPixels());
  EXPECT_EQ(layer.surfaces[0].x, 3);
  EXPECT_EQ(layer.surfaces[0].y, 4);

  CLayer bare(12);
  CTextStyle s;
  s.SetText("x");
  bare.MakeTextImage(s, 0, 0, 0, false, 0);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(bare.surfaces[k].HasPixels());
  EXPECT_TRUE(bare.surfaces[3].HasPixels());
}

TEST_F(Commands, NamedFilterOnLoad) {
  // The table is shared beyond this test, so it is emptied before and after. The checks between
  // use EXPECT, which carries on after a failure, so the last Clear is still reached.
  LayerFilterTable().Clear();
  const uint8_t p[4] = {0, 0, 0, 0};
  LayerFilterTable().Add("neg", 3, (const uint8_t[4]){255, 0, 0, 0});
  scene[2].LoadImage("chr\\red.bmp", 0, "neg", 100);
  EXPECT_EQ(PixelAt(scene[2].surfaces[0], 0, 0) & 0xFFFFFF, 0x00FFFFu);
  const int32_t none[4] = {0, 0, 0, 0};
  scene[2].ClearDirty();
  // Inverting a second time brings back the red, and the dirty area was cleared just before so
  // that the mark found afterwards comes from this command.
  LayerFilterCommand(&scene[2], "neg", 0, none);
  EXPECT_EQ(PixelAt(scene[2].surfaces[0], 0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_FALSE(scene[2].CollectDirty().IsEmpty());
  (void)p;
  LayerFilterTable().Clear();
}

}  // namespace
