// Placement, opacity and the change marking of a layer.
#include <gtest/gtest.h>

#include "LayerFixture.h"

namespace {

TEST(LayerState, NewLayer) {
  CLayer layer(9);
  EXPECT_EQ(layer.id, 9);
  EXPECT_EQ(layer.alphaHigh, 255);
  EXPECT_FALSE(layer.HasVisibleImage());
  // The opacity reported is that of the images, 0 on a new layer, and not the upper bound
  // alphaHigh, which starts at 255.
  EXPECT_EQ(layer.GetAlpha(), 0);
  EXPECT_TRUE(layer.CollectDirty().IsEmpty());
  for (const CSurface& s : layer.surfaces) {
    EXPECT_FALSE(s.IsVisible());
    EXPECT_EQ(s.alpha, 0);
  }
}

TEST(LayerState, SetPositionMarksOldAndNewPlace) {
  CLayer layer(2);
  GivePicture(layer, 0, 100, 50, 0xFFFF0000);
  layer.surfaces[0].x = 10;
  layer.x = 200;
  layer.y = 100;
  // Setting up the picture may leave marks of its own; they are dropped so that only those of the
  // move are measured.
  layer.ClearDirty();
  layer.SetPosition(260, 130);
  Rect d = layer.CollectDirty();
  // Dirty areas are relative to the layer's present position. Seen from (260, 130) the old picture
  // lies at (-50, -30)-(50, 20) and the new one at (10, 0)-(110, 50); their union is shifted back
  // to the screen.
  d.Offset(layer.x, layer.y);
  // Old picture at (210, 100)-(310, 150), new at (270, 130)-(370, 180).
  EXPECT_EQ(d, (Rect{210, 100, 370, 180}));
}

TEST(LayerState, HiddenLayerMovesWithoutMarking) {
  struct {
    bool visible;
    uint8_t alpha;
  } cases[] = {{false, 255}, {true, 0}};
  for (const auto& c : cases) {
    CLayer layer(2);
    GivePicture(layer, 0, 10, 10, 0xFFFF0000, c.alpha);
    layer.surfaces[0].SetVisible(c.visible);
    layer.ClearDirty();
    layer.SetPosition(50, 60);
    EXPECT_TRUE(layer.CollectDirty().IsEmpty());
    EXPECT_EQ(layer.x, 50);
  }
}

TEST(LayerState, SetAlphaMarksOnlyOnChange) {
  CLayer layer(2);
  GivePicture(layer, 1, 30, 20, 0xFF00FF00, 0);
  layer.surfaces[1].x = 5;
  layer.ClearDirty();
  layer.SetAlpha(0);
  EXPECT_TRUE(layer.CollectDirty().IsEmpty());
  layer.SetAlpha(128);
  EXPECT_EQ(layer.CollectDirty(), (Rect{5, 0, 35, 20}));
  // The opacity goes to all images, also those without pixels, though only image 1 adds to the
  // marked area.
  for (const CSurface& s : layer.surfaces) EXPECT_EQ(s.alpha, 128);
  EXPECT_EQ(layer.GetAlpha(), 128);
}

TEST(LayerState, RectsAndHitTest) {
  CLayer layer(5);
  GivePicture(layer, 0, 10, 10, 0xFF000000);
  GivePicture(layer, 2, 20, 5, 0xFF000000);
  layer.surfaces[2].x = 30;
  layer.surfaces[2].y = 40;
  layer.x = 100;
  layer.y = 200;
  // Index -1 asks for the union of the images with pixels: (0, 0)-(10, 10) and (30, 40)-(50, 45).
  EXPECT_EQ(layer.ImageRect(-1), (Rect{0, 0, 50, 45}));
  EXPECT_EQ(layer.ImageRect(2), (Rect{30, 40, 50, 45}));
  EXPECT_TRUE(layer.ImageRect(1).IsEmpty());
  EXPECT_EQ(layer.ScreenRect(0), (Rect{100, 200, 110, 210}));
  // The point is (30, 40) within the layer, the first pixel of image 2, so left and top edges
  // belong to a picture.
  EXPECT_TRUE(layer.HitTest(130, 240, 2));
  EXPECT_FALSE(layer.HitTest(130, 240, 0));
  EXPECT_TRUE(layer.HitTest(105, 205, -1));
  // This point is (50, 45) within the layer, just past the last pixel: right and bottom edges are
  // outside.
  EXPECT_FALSE(layer.HitTest(150, 245, -1));
}

TEST(LayerState, ResetKeepsPositionAndStyle) {
  CLayer layer(2);
  GivePicture(layer, 0, 10, 10, 0xFF000000);
  layer.x = 321;
  layer.y = 12;
  layer.motionSpeed = 9;
  layer.motionMode = MotionDrift;
  layer.transitionStep = 5;
  layer.style.size = 30;
  layer.style.SetText("abc");
  std::snprintf(layer.bindName, sizeof(layer.bindName), "x.scx");
  layer.ClearDirty();
  layer.Reset(LayerButton);
  EXPECT_EQ(layer.x, 321);
  EXPECT_EQ(layer.y, 12);
  EXPECT_EQ(layer.motionSpeed, 9);
  EXPECT_EQ(layer.motionMode, MotionNone);
  EXPECT_EQ(layer.transitionStep, 0);
  EXPECT_EQ(layer.layerType, LayerButton);
  EXPECT_EQ(layer.buttonState, 255);
  EXPECT_EQ(layer.style.size, 30);
  EXPECT_FALSE(layer.style.HasText());
  EXPECT_EQ(layer.bindName[0], 0);
  // The visible flag outlives the pixels, so the flag alone does not mean that there is something
  // to draw.
  EXPECT_TRUE(layer.surfaces[0].IsVisible());
  EXPECT_FALSE(layer.surfaces[0].HasPixels());
  // The old screen area is not marked.
  EXPECT_TRUE(layer.CollectDirty().IsEmpty());
}

TEST(LayerState, PressedButtonDrawsOnePixelLower) {
  CSurface dst;
  dst.Create(20, 20);
  dst.Fill(0xFF000000);
  dst.SetAlphaChannel(false);
  CLayer layer(5);
  GivePicture(layer, 0, 4, 4, 0xFFFFFFFF);
  layer.x = 2;
  layer.y = 2;
  layer.buttonState = kButtonPressed;
  layer.Draw(dst);
  EXPECT_EQ(PixelAt(dst, 2, 2), 0xFF000000u);
  // The 4 x 4 picture at (2, 2) covers 3 to 6 in both directions when pressed, so it moves one
  // pixel right as well as down.
  EXPECT_EQ(PixelAt(dst, 3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(dst, 6, 6), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(dst, 7, 7), 0xFF000000u);
}

TEST(LayerState, CollectDirtyAddsImageAreasAtTheirOffsets) {
  CLayer layer(5);
  GivePicture(layer, 1, 10, 10, 0xFF000000);
  layer.surfaces[1].x = 50;
  layer.ClearDirty();
  layer.surfaces[1].MarkDirty(Rect{2, 3, 4, 5});
  layer.dirty = Rect{0, 0, 1, 1};
  // The image area (2, 3)-(4, 5) moves by the image's x of 50 to (52, 3)-(54, 5), then joins the
  // layer's own (0, 0)-(1, 1).
  EXPECT_EQ(layer.CollectDirty(), (Rect{0, 0, 54, 5}));
  // Both kinds of mark must go, the layer's own and that of the image; either one left over would
  // make the next result non-empty.
  layer.ClearDirty();
  EXPECT_TRUE(layer.CollectDirty().IsEmpty());
}

}  // namespace
