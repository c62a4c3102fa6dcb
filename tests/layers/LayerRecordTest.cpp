// The layer record of saved games.
#include <gtest/gtest.h>

#include <cstring>

#include "LayerFixture.h"
#include "layers/Compose.h"

namespace {

// Reads four bytes, lowest first: 04 00 00 00 gives 4. The last byte is cast before its shift
// because as an int a value of 128 or more would run into the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

TEST(LayerRecord, EmptyLayerIs88Bytes) {
  CLayer layer(3);
  uint32_t length = 0;
  auto record = layer.SaveRecord(&length);
  ASSERT_TRUE(record);
  EXPECT_EQ(length, 88u);
  // The record opens with five 32-bit words, one for each of the four images and then a fifth. An
  // image without pixels leaves its word 0, and the header starts after them at byte 20.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(U32(record.get() + 4 * i), 0u);
  EXPECT_EQ(U32(record.get() + 16), 4u);
  EXPECT_EQ(record[20 + 34], 255);  // alphaHigh
}

TEST(LayerRecord, HeaderFieldsAtTheirOffsets) {
  CLayer layer(3);
  layer.x = -5;
  layer.y = 0x01020304;
  // The four motion values start at header byte 8, so motion[3] is found at 8 + 3 * 4 = 20.
  layer.motion[3] = -2;
  layer.motionMode = MotionRoll;
  layer.motionSpeed = 0xFE;
  // Two different bytes with their high bits set show up both a swapped byte order and a sign
  // carried into the wider type.
  layer.motionCount = 0xBEEF;
  layer.layerType = LayerHBar;
  layer.buttonState = 5;
  layer.dragState = 2;
  layer.transition = TransitionCross;
  // Stored in two bytes as D4 FE and read back through int16_t, so the sign must survive the round
  // trip.
  layer.transitionStep = -300;
  layer.alphaHigh = 200;
  layer.alphaLow = 10;
  std::strcpy(layer.bindName, "scx\\b.scx");
  uint32_t length = 0;
  auto record = layer.SaveRecord(&length);
  ASSERT_EQ(length, 88u);
  const uint8_t* h = record.get() + 20;
  EXPECT_EQ(int32_t(U32(h)), -5);
  EXPECT_EQ(U32(h + 4), 0x01020304u);
  EXPECT_EQ(int32_t(U32(h + 20)), -2);
  EXPECT_EQ(h[24], MotionRoll);
  EXPECT_EQ(h[25], 0xFE);
  EXPECT_EQ(h[26] | h[27] << 8, 0xBEEF);
  EXPECT_EQ(h[28], LayerHBar);
  EXPECT_EQ(h[29], 5);
  EXPECT_EQ(h[30], 2);
  EXPECT_EQ(h[31], TransitionCross);
  EXPECT_EQ(int16_t(h[32] | h[33] << 8), -300);
  EXPECT_EQ(h[34], 200);
  EXPECT_EQ(h[35], 10);
  EXPECT_STREQ(reinterpret_cast<const char*>(h + 36), "scx\\b.scx");

  CLayer back(3);
  ASSERT_TRUE(back.LoadRecord(record.get(), length, 0));
  EXPECT_EQ(back.x, -5);
  EXPECT_EQ(back.y, 0x01020304);
  EXPECT_EQ(back.motion[3], -2);
  EXPECT_EQ(back.motionCount, 0xBEEF);
  EXPECT_EQ(back.transitionStep, -300);
  EXPECT_EQ(back.layerType, LayerHBar);
  EXPECT_STREQ(back.bindName, "scx\\b.scx");
}

TEST(LayerRecord, PlainImagesComeBackTransparentAndTextRedrawn) {
  CLayer layer(4);
  GivePicture(layer, 0, 30, 10, 0xFF123456);
  // The text image starts out blank, so ink found in it after loading can only have come from
  // drawing the text again.
  GivePicture(layer, 3, 200, 30, 0);
  layer.surfaces[3].kind = KindText;
  layer.surfaces[0].x = 7;
  layer.style.SetText("Hello");
  layer.style.align = AlignCentre;
  uint32_t length = 0;
  auto record = layer.SaveRecord(&length);
  ASSERT_TRUE(record);

  CLayer back(4);
  ASSERT_TRUE(back.LoadRecord(record.get(), length, 0));
  ASSERT_TRUE(back.surfaces[0].HasPixels());
  EXPECT_EQ(back.surfaces[0].x, 7);
  EXPECT_EQ(back.surfaces[0].alpha, 255);
  // The saved picture was 0xFF123456, but its pixels are not restored. Getting 0 and not
  // 0xDEADBEEF also shows that the pixel exists.
  EXPECT_EQ(PixelAt(back.surfaces[0], 3, 3), 0u);
  EXPECT_STREQ(back.style.Text(), "Hello");
  EXPECT_FALSE(back.surfaces[1].HasPixels());
  // The text was drawn again into image 3, centred.
  const CSurface& text = back.surfaces[3];
  ASSERT_TRUE(text.HasPixels());
  // The leftmost column starts beyond the 200 pixel width. With no ink at all it would stay there
  // and pass the last check, which is why the ink is counted too.
  int inked = 0, leftmost = 1000;
  for (int yy = 0; yy < text.height; ++yy)
    for (int xx = 0; xx < text.width; ++xx)
      if (PixelAt(text, xx, yy) >> 24) {
        ++inked;
        leftmost = std::min(leftmost, xx);
      }
  EXPECT_GT(inked, 20);
  // Five letters of 22 / 2 = 11 pixels take 55, which leaves (200 - 55) / 2 = 72 in front when
  // centred, less one for rounding. Text set at the left edge would start well before 71.
  EXPECT_GE(leftmost, (200 - 5 * 22 / 2) / 2 - 1);
}

TEST(LayerRecord, MessageWindowTakesTheAlphaSetting) {
  CLayer layer(9);
  GivePicture(layer, 0, 10, 10, 0xFF000000, 255);
  layer.layerType = LayerMessage;
  uint32_t length = 0;
  auto record = layer.SaveRecord(&length);
  CLayer back(9);
  ASSERT_TRUE(back.LoadRecord(record.get(), length, 50));
  // The third argument of LoadRecord replaces the saved opacity of 255 on a message layer: 50
  // gives (50 + 14) * 2 = 128.
  EXPECT_EQ(back.surfaces[0].alpha, (50 + 14) * 2);
}

TEST(LayerRecord, PicturesAtTheEndOfTheCoordinateRangeStayOffTheScreen) {
  // A hand-made save may place a layer and its pictures anywhere in the 32-bit range.
  SScene scene;
  GivePicture(scene[1], 0, 800, 600, 0xFF204060);
  // The background is composed first, so the second composition has a finished screen that a stray
  // picture could spoil.
  ASSERT_TRUE(ComposeScreen(scene.screen, scene.layers));
  CLayer layer(4);
  GivePicture(layer, 0, 30, 10, 0xFFFF0000);
  GivePicture(layer, 1, 30, 10, 0xFF00FF00);
  // Adding the width of 30 to this offset, or to the next one, passes the 32-bit range. Wrapped
  // sums could bring the far edge back to small or negative numbers.
  layer.surfaces[0].x = INT32_MAX;
  layer.surfaces[1].x = INT32_MAX - 5;
  layer.surfaces[1].y = INT32_MAX;
  layer.x = INT32_MAX;
  layer.y = INT32_MIN;
  uint32_t length = 0;
  auto record = layer.SaveRecord(&length);
  ASSERT_TRUE(scene[4].LoadRecord(record.get(), length, 0));
  EXPECT_EQ(scene[4].surfaces[0].x, INT32_MAX);
  EXPECT_TRUE(scene[4].surfaces[0].PlacementRect().IsEmpty());
  EXPECT_FALSE(scene[4].HitTest(INT32_MAX - 1, INT32_MIN + 5, -1));
  scene[4].SetAlpha(255);
  ComposeScreen(scene.screen, scene.layers);
  // Samples lie 7 pixels apart in both directions, so a 30 x 10 picture lying wholly on the screen
  // could not fall between them.
  for (int yy = 0; yy < 600; yy += 7)
    for (int xx = 0; xx < 800; xx += 7) ASSERT_EQ(PixelAt(scene.screen, xx, yy), 0xFF204060u) << xx << "," << yy;
}

TEST(LayerRecord, ShortRecordIsRefusedAndLeavesTheLayerCleared) {
  CLayer layer(4);
  GivePicture(layer, 1, 30, 10, 0xFF123456);
  layer.style.SetText("abc");
  layer.x = 77;
  uint32_t length = 0;
  auto record = layer.SaveRecord(&length);
  ASSERT_GT(length, 88u);
  // Every cut: inside an image entry, inside the style record, inside the header.
  for (uint32_t cut = 0; cut < length; cut += 3) {
    CLayer target(4);
    // The target starts with a picture and a text of its own, so a refusal that merely left the
    // layer alone would fail the checks below.
    GivePicture(target, 0, 5, 5, 0xFFFFFFFF);
    target.style.SetText("old");
    EXPECT_FALSE(target.LoadRecord(record.get(), cut, 0)) << "cut at " << cut;
    for (const CSurface& s : target.surfaces) EXPECT_FALSE(s.HasPixels());
    EXPECT_FALSE(target.style.HasText());
    // The saved x is 77, so 0 shows that a refused record leaves no header field behind.
    EXPECT_EQ(target.x, 0);
  }
  // An image length that claims more than the record holds.
  std::vector<uint8_t> bad(record.get(), record.get() + length);
  // Bytes 4 and 5 are the low half of the second image word, which now claims at least 65535
  // bytes. The full length is still passed, so only the check of that inner length can refuse the
  // record.
  bad[4] = 0xFF;
  bad[5] = 0xFF;
  CLayer target(4);
  EXPECT_FALSE(target.LoadRecord(bad.data(), length, 0));
}

}  // namespace
