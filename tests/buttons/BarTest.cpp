// Sliders: construction, the track, dragging the thumb and the values it gives.
#include <gtest/gtest.h>

#include "ButtonFixture.h"
#include "layers/MouseCapture.h"

namespace {

// A horizontal bar of 400 x 24 at (300, 140) with a 32-pixel thumb, as the configuration uses.
class BarTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeBar(bar, Rect{300, 140, 700, 164}, kDefaultThumbSize); }
  // The resting thumb's place counted from the bar's left edge, so 0 is the start of the track and
  // 368 its end. Pointer positions are 300 higher, since the bar begins at x 300.
  int32_t ThumbX() const { return bar.surfaces[kBarImageThumb].x; }

  CLayer bar{32};
};

TEST_F(BarTest, MakeBarBuildsTrackAndThumbs) {
  EXPECT_EQ(bar.layerType, LayerHBar);
  EXPECT_EQ(bar.x, 300);
  EXPECT_EQ(bar.y, 140);
  EXPECT_EQ(bar.surfaces[kBarImageTrack].width, 400);
  EXPECT_EQ(bar.surfaces[kBarImageTrack].height, 24);
  for (int i : {kBarImageThumbHot, kBarImageThumb}) {
    EXPECT_EQ(bar.surfaces[i].width, 32);
    EXPECT_EQ(bar.surfaces[i].height, 24);
  }
  EXPECT_EQ(VisibleImages(bar), 0b101);
  // The track is the range of the thumb's left edge, not the whole bar: it ends at 700 - 32 = 668
  // and is one pixel smaller at top and bottom, which leaves 668 - 300 = 368 steps.
  EXPECT_EQ(BarTrackRect(bar), (Rect{300, 141, 668, 163}));
  EXPECT_EQ(BarTrackLength(bar), 368);

  // At 24 x 200 the bar becomes vertical and the thumb size counts along its height, so the track
  // ends at 220 - 40 = 180 and is 160 long.
  CLayer vertical(33);
  MakeBar(vertical, Rect{10, 20, 34, 220}, 40);
  EXPECT_EQ(vertical.layerType, LayerVBar);
  EXPECT_EQ(vertical.surfaces[kBarImageThumb].width, 24);
  EXPECT_EQ(vertical.surfaces[kBarImageThumb].height, 40);
  EXPECT_EQ(BarTrackRect(vertical), (Rect{11, 20, 33, 180}));
  EXPECT_EQ(BarTrackLength(vertical), 160);
}

// Bit 0, the track, shows in every case; the thumb is drawn either by the hot image (bit 1) or by
// the resting one (bit 2), so exactly one of those two bits is set.
TEST_F(BarTest, ImagesFollowTheState) {
  const struct {
    uint8_t state;
    int shown;
  } cases[] = {{0, 0b101}, {1, 0b011}, {3, 0b101}, {4, 0b011}, {5, 0b011}};
  for (const auto& c : cases) {
    SetButtonState(bar, c.state);
    EXPECT_EQ(VisibleImages(bar), c.shown) << int(c.state);
  }
  // The keep state changes no image, so the hot thumb from the call before must still show.
  SetButtonState(bar, kButtonHot);
  SetButtonState(bar, kButtonKeep);
  EXPECT_EQ(VisibleImages(bar), 0b011);
}

TEST_F(BarTest, DraggingClampsToTheTrack) {
  ASSERT_EQ(OnMouseDown(bar, 310, 150), 1);
  EXPECT_EQ(bar.dragState, 2);
  EXPECT_EQ(bar.buttonState, kButtonHot);
  // The place inside the thumb where it was grabbed is not kept: pressed at 310 and moved to 500,
  // the left edge goes to 500 - 300 = 200. Both thumb images move together, so a later change of
  // state does not make the thumb jump.
  EXPECT_EQ(OnMouseMove(bar, 500, 150), 200);
  EXPECT_EQ(ThumbX(), 200);
  EXPECT_EQ(bar.surfaces[kBarImageThumbHot].x, 200);
  EXPECT_EQ(OnMouseMove(bar, 900, 10), 368);  // past the end: the thumb stops at the end
  EXPECT_EQ(OnMouseMove(bar, 0, 150), 0);     // before the start
  EXPECT_EQ(ThumbX(), 0);
  // A bar reacts in every state, and its drag follows the pointer even when disabled.
  SetButtonState(bar, kButtonDisabled);
  EXPECT_EQ(OnMouseMove(bar, 350, 150), 50);
}

TEST_F(BarTest, ValuesAtBothEnds) {
  const struct {
    int32_t dragTo;
    int32_t value;
  } cases[] = {{300, 0}, {-50, 0}, {668, 100}, {5000, 100}, {484, 50}};
  for (const auto& c : cases) {
    // The thumb goes back to the start first, otherwise the press at 301 would miss it after a
    // case that ended further right.
    SetBarValue(bar, 0);
    ASSERT_EQ(OnMouseDown(bar, 301, 150), 1);
    OnMouseMove(bar, c.dragTo, 150);
    // The release gives a position in pixels, which GetBarValue turns into a percentage: 484 - 300
    // = 184 of 368 is 50. Position 0 is a valid result, so a miss needs a value of its own.
    const int32_t position = OnMouseUp(bar, c.dragTo, 150);
    ASSERT_NE(position, kNoHit);
    EXPECT_EQ(GetBarValue(bar, position), c.value) << c.dragTo;
    EXPECT_EQ(bar.dragState, 0);
    // A bar goes back to normal even when released with the pointer on the thumb, as in the case
    // of 300; a button would stay hot there.
    EXPECT_EQ(bar.buttonState, kButtonNormal);
  }
}

TEST_F(BarTest, TrackClickBesideTheThumbDoesNotMoveIt) {
  SetBarValue(bar, 50);
  const int32_t before = ThumbX();
  // Half of 368 is 184, so the thumb covers x 484 to 515 and the press at 320 falls outside it.
  EXPECT_EQ(before, 184);
  EXPECT_EQ(OnMouseDown(bar, 320, 150), kNoHit);  // on the track, left of the thumb
  EXPECT_EQ(bar.dragState, 0);
  EXPECT_EQ(OnMouseMove(bar, 320, 150), kNoHit);
  EXPECT_EQ(OnMouseUp(bar, 320, 150), kNoHit);
  EXPECT_EQ(ThumbX(), before);
  EXPECT_EQ(OnMouseDown(bar, 100, 100), kNoHit);  // off the bar
}

TEST_F(BarTest, HoverLightsTheThumbOnly) {
  EXPECT_EQ(OnMouseMove(bar, 310, 150), 1);
  EXPECT_EQ(bar.dragState, 1);
  EXPECT_EQ(VisibleImages(bar), 0b011);
  // This point is still on the track, but only the thumb counts as hit.
  EXPECT_EQ(OnMouseMove(bar, 600, 150), kNoHit);
  EXPECT_EQ(bar.dragState, 0);
  EXPECT_EQ(VisibleImages(bar), 0b101);
  // A release without a drag reports nothing.
  EXPECT_EQ(OnMouseUp(bar, 310, 150), kNoHit);
}

TEST_F(BarTest, SetBarValueLimitsThePercentage) {
  const struct {
    int32_t percent;
    int32_t x;
  } cases[] = {{0, 0}, {100, 368}, {25, 92}, {-1, 0}, {150, 368}};
  for (const auto& c : cases) {
    SetBarValue(bar, c.percent);
    EXPECT_EQ(ThumbX(), c.x) << c.percent;
  }
  // The value comes from the position passed in, not from the thumb, which the last case left at
  // 368: 92 * 100 / 368 = 25.
  EXPECT_EQ(GetBarValue(bar, 92), 25);
}

// The track lengths are 0, -12 and -12 here. Such a bar can still be pressed and dragged, but its
// thumb stays at 0 and its value is 0, whatever percentage is set.
TEST(BarShortTest, BarWithoutRoomForItsThumbGivesZero) {
  for (const Rect& rect : {Rect{0, 0, 32, 10}, Rect{0, 0, 20, 10}, Rect{0, 0, 10, 20}}) {
    CLayer bar(32);
    MakeBar(bar, rect, kDefaultThumbSize);
    EXPECT_LE(BarTrackLength(bar), 0);
    EXPECT_EQ(GetBarValue(bar, 5), 0);
    SetBarValue(bar, 80);
    EXPECT_EQ(bar.surfaces[kBarImageThumb].x, 0);
    EXPECT_EQ(bar.surfaces[kBarImageThumb].y, 0);
    ASSERT_EQ(OnMouseDown(bar, 1, 1), 1);
    EXPECT_EQ(OnMouseMove(bar, 9, 9), 0);
    EXPECT_EQ(OnMouseUp(bar, 9, 9), 0);
  }
}

TEST(BarOtherLayerTest, BarValuesLeaveOtherLayersAlone) {
  CLayer button(11);
  MakeTestButton(button, 0, 0, 100, 20);
  SetBarValue(button, 50);
  for (const CSurface& s : button.surfaces) {
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
  }
  EXPECT_EQ(GetBarValue(button, 40), 0);
}

// The press takes the mouse and limits it to the track rectangle, and the release must give back
// both.
TEST_F(BarTest, DragCapturesTheMouseWithTheTrackAsClip) {
  CMouseCapture capture;
  ASSERT_EQ(OnMouseDown(bar, 310, 150, &capture), 1);
  EXPECT_TRUE(capture.captured);
  ASSERT_TRUE(capture.clipping);
  EXPECT_EQ(capture.clip.left, 300);
  EXPECT_EQ(capture.clip.top, 141);
  EXPECT_EQ(capture.clip.right, 668);
  EXPECT_EQ(capture.clip.bottom, 163);
  // The clamped pointer carries the thumb's left edge to the end of the track at most.
  int x = 900, y = 150;
  capture.Clamp(x, y);
  EXPECT_EQ(OnMouseMove(bar, x, y), 368);
  OnMouseUp(bar, x, y, &capture);
  EXPECT_FALSE(capture.captured);
  EXPECT_FALSE(capture.clipping);
}

}  // namespace
