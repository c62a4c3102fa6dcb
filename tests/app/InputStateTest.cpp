/*
 * Sends pointer events to CInputState and points to CMouseCapture, and checks the state they
 * leave. Regions are kept by index; an event looks up the region under the pointer as hit, and a
 * press inside a region is remembered until a button is released. Hover, drag and click follow
 * from that remembered press. The state can also be written to a byte image and read back. The
 * capture tests put a recording back end under the window and read its log from g_cursor.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "script/InputState.h"
#include "layers/MouseCapture.h"
#include "platform/Window.h"

namespace {

class InputSampling : public ::testing::Test {
 protected:
  CInputState input;
  void SetUp() override {
    // Covers x 100 to 199 and y 100 to 149, so the point (150, 120) used throughout lies inside
    // it.
    input.SetRegion(3, SRegionRect{100, 100, 200, 150}, 7);  // a button
  }
};

}  // namespace

TEST_F(InputSampling, FindRegionIsHalfOpenAndInIndexOrder) {
  // Covers region 3 as well. At (100, 100) both match and the lower index, 1, is returned; once
  // region 1 is freed with word 0, the same area gives 3.
  input.SetRegion(1, SRegionRect{0, 0, 800, 600}, 1);
  input.SetRegion(5, SRegionRect{10, 10, 10, 20}, 1);  // empty: contains nothing
  struct Case {
    int x, y, region;
  } cases[] = {{100, 100, 1}, {0, 0, 1}, {799, 599, 1}, {800, 0, -1}, {0, 600, -1}, {-1, 5, -1}};
  for (const Case& c : cases) EXPECT_EQ(input.FindRegion(c.x, c.y), c.region) << c.x << "," << c.y;
  input.SetRegion(1, SRegionRect{0, 0, 800, 600}, 0);  // freed
  EXPECT_EQ(input.FindRegion(150, 120), 3);
  EXPECT_EQ(input.FindRegion(200, 120), -1);
  EXPECT_EQ(input.FindRegion(150, 150), -1);
  EXPECT_EQ(input.FindRegion(10, 15), -1);
  // The top bit is added to the word of a region in use: 7 is stored as 0x80000007.
  EXPECT_EQ(input.RegionWord(3), 0x80000007u);
}

TEST_F(InputSampling, PressOutsideEveryRegionGivesNoClick) {
  // The press hits no region, so the event is recorded but leftHeld stays 0. The release then
  // finds nothing held and leaves the event alone.
  input.OnLeftDown(10, 10);
  EXPECT_EQ(input.event, EventLeftDown);
  EXPECT_EQ(input.leftHeld, 0);
  input.OnLeftUp(10, 10);
  EXPECT_EQ(input.event, EventLeftDown);  // stays what it was
  EXPECT_EQ(input.pressed, -1);
}

TEST_F(InputSampling, WholeScreenRegionMakesAnyClickCount) {
  input.SetRegion(1, SRegionRect{0, 0, 800, 600}, 1);
  input.OnLeftDown(10, 10);
  EXPECT_EQ(input.leftHeld, 1);
  EXPECT_EQ(input.pressed, 1);
  // The release point goes into x and y, while pressX keeps where the button went down.
  input.OnLeftUp(700, 500);
  EXPECT_EQ(input.event, EventClick);
  EXPECT_EQ(input.hit, 1);
  EXPECT_EQ(input.x, 700);
  EXPECT_EQ(input.pressX, 10);
  EXPECT_EQ(input.pressed, -1);
  EXPECT_EQ(input.leftHeld, 0);
}

TEST_F(InputSampling, ReleaseElsewhereStillClicksAndReportsTheRegionUnderThePointer) {
  input.OnLeftDown(150, 120);
  // A click needs only a press that began in a region. hit names the region under the release
  // point, here none, and not region 3 where the press began.
  input.OnLeftUp(500, 500);
  EXPECT_EQ(input.event, EventClick);
  EXPECT_EQ(input.hit, -1);
  EXPECT_EQ(input.hover, -1);
}

TEST_F(InputSampling, MovesAndDrags) {
  input.OnMove(150, 120);
  EXPECT_EQ(input.event, EventMove);
  EXPECT_EQ(input.hit, 3);
  EXPECT_EQ(input.hover, 3);
  EXPECT_EQ(input.changed, 1);
  input.OnMove(160, 120);
  // changed marks entering or leaving a region, so a second move inside region 3 leaves it 0.
  EXPECT_EQ(input.changed, 0);
  EXPECT_EQ(input.prevHit, 3);

  input.OnLeftDown(150, 120);
  input.OnMove(500, 500);  // dragged off the pressed region
  EXPECT_EQ(input.event, EventDrag);
  EXPECT_EQ(input.hover, -1);
  EXPECT_EQ(input.changed, 1);
  input.OnMove(510, 500);
  EXPECT_EQ(input.changed, 0);
  input.OnMove(155, 125);  // back on it
  EXPECT_EQ(input.hover, 3);
  EXPECT_EQ(input.changed, 1);
}

TEST_F(InputSampling, DragOverAnotherRegionDoesNotHoverIt) {
  input.SetRegion(4, SRegionRect{300, 100, 400, 150}, 8);
  input.OnLeftDown(150, 120);
  // While the button is held, hover is either the pressed region or -1. hit still reports region 4
  // under the pointer.
  input.OnMove(350, 120);
  EXPECT_EQ(input.hit, 4);
  EXPECT_EQ(input.hover, -1);
}

TEST_F(InputSampling, RightUpClearsThePress) {
  input.OnLeftDown(150, 120);
  // Releasing the right button also drops the held left press, so leftHeld and pressed go back to
  // their idle values.
  input.OnRightUp(20, 30);
  EXPECT_EQ(input.event, EventRightUp);
  EXPECT_EQ(input.leftHeld, 0);
  EXPECT_EQ(input.pressed, -1);
  EXPECT_EQ(input.hit, -1);
  EXPECT_EQ(input.x, 20);
  EXPECT_EQ(input.y, 30);
}

TEST_F(InputSampling, ResetKeepsThePreviousHitAndHover) {
  input.OnMove(150, 120);
  input.OnMove(5, 5);
  ASSERT_EQ(input.prevHit, 3);
  // The two moves left prevHit at 3 and hit at -1. Reset clears hit but does not shift it into
  // prevHit, which would then read -1.
  input.Reset();
  EXPECT_EQ(input.prevHit, 3);
  EXPECT_EQ(input.prevHover, 3);
  EXPECT_EQ(input.hit, -1);
  EXPECT_EQ(input.x, -1);
  EXPECT_EQ(input.pressX, -1);
  EXPECT_EQ(input.RegionWord(3), 0u);
  EXPECT_EQ(input.event, EventNone);
}

TEST_F(InputSampling, OutOfRangeRegionIndexIsIgnored) {
  // Indexes run from 0 to 255, so 256 is the first one past the end.
  input.SetRegion(256, SRegionRect{0, 0, 10, 10}, 1);
  input.SetRegion(-1, SRegionRect{0, 0, 10, 10}, 1);
  EXPECT_EQ(input.FindRegion(5, 5), -1);
}

TEST_F(InputSampling, ImageLayoutAndRoundTrip) {
  input.OnLeftDown(150, 120);
  input.OnMove(-5, 70000);
  uint8_t image[CInputState::kImageSize];
  std::memset(image, 0xEE, sizeof image);
  input.WriteImage(image);
  // Region 3 at offset 48, its word at 4096 + 12, the pointer fields at 5120 on.
  EXPECT_EQ(image[48], 100);
  // A region takes 16 bytes: left, top, right and bottom, 32 bits each, low byte first. Region 3
  // starts at 3 * 16 = 48 and its right edge is 8 bytes on. 256 regions fill 4096 bytes, and their
  // 4-byte words another 1024, up to 5120.
  EXPECT_EQ(image[56], 200);
  EXPECT_EQ(image[4096 + 12], 7);
  EXPECT_EQ(image[4096 + 15], 0x80);
  EXPECT_EQ(image[5120], EventDrag);
  EXPECT_EQ(image[5124], 1);
  EXPECT_EQ(image[5128], 0xFB);  // -5 little-endian
  EXPECT_EQ(image[5131], 0xFF);
  EXPECT_EQ(image[5132], 0x70);  // 70000 = 0x11170
  EXPECT_EQ(image[5133], 0x11);
  EXPECT_EQ(image[5134], 0x01);
  EXPECT_EQ(image[5160], 3);  // pressed
  EXPECT_EQ(image[5164], 1);
  EXPECT_EQ(image[5165], 0);

  CInputState copy;
  ASSERT_TRUE(copy.ReadImage(image, sizeof image));
  uint8_t again[CInputState::kImageSize];
  copy.WriteImage(again);
  // WriteImage has to fill every byte: one buffer started as 0xEE and the other uninitialised, so
  // a skipped byte could make them differ.
  EXPECT_EQ(std::memcmp(image, again, sizeof image), 0);
  EXPECT_EQ(copy.FindRegion(150, 120), 3);
  // An image even one byte short is refused.
  EXPECT_FALSE(copy.ReadImage(image, sizeof image - 1));
}

namespace {

struct SCursorLog {
  int moves = 0;
  int x = 0, y = 0;
  bool captured = false;
};
// The back end's hooks are lambdas without captures, so what they record has to go into a global.
SCursorLog g_cursor;

// Sets just the two hooks these tests observe. It has static lifetime because SetWindowBackEnd is
// given its address.
const SWindowBackEnd kRecordingWindow = [] {
  SWindowBackEnd b;
  b.setCursorPos = [](int x, int y) {
    ++g_cursor.moves;
    g_cursor.x = x;
    g_cursor.y = y;
  };
  b.setCapture = [](bool c) { g_cursor.captured = c; };
  return b;
}();

class MouseCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_cursor = SCursorLog{};
    // Installed before the window is created and removed after it is destroyed, so the window
    // lives entirely on this back end.
    SetWindowBackEnd(&kRecordingWindow);
    ASSERT_TRUE(CreateMainWindow(800, 600, "velmora"));
  }
  void TearDown() override {
    DestroyMainWindow();
    SetWindowBackEnd(nullptr);
  }
};

}  // namespace

TEST_F(MouseCaptureTest, ClampsOutsidePointsToTheClosedRectangle) {
  CMouseCapture capture;
  const SRegionRect track{100, 200, 300, 220};
  capture.Capture(&track);
  EXPECT_TRUE(capture.captured);
  EXPECT_TRUE(g_cursor.captured);
  struct Case {
    int x, y, cx, cy;
    bool moved;
  } cases[] = {
      {150, 210, 150, 210, false},  // inside
      {50, 210, 100, 210, true},
      {400, 500, 300, 220, true},   // the right and bottom edges themselves are reachable
      {300, 210, 300, 210, true},   // on the right edge: outside the half-open test, kept there
      {-20, -20, 100, 200, true},
  };
  for (const Case& c : cases) {
    const int before = g_cursor.moves;
    int x = c.x, y = c.y;
    capture.Clamp(x, y);
    EXPECT_EQ(x, c.cx);
    EXPECT_EQ(y, c.cy);
    // Counts cursor moves as well as comparing points: (300, 210) comes back unchanged and yet
    // sets the cursor once, because the right edge fails the half-open test.
    EXPECT_EQ(g_cursor.moves - before, c.moved ? 1 : 0) << c.x << "," << c.y;
    if (c.moved) {
      EXPECT_EQ(g_cursor.x, c.cx);
      EXPECT_EQ(g_cursor.y, c.cy);
    }
  }
}

TEST_F(MouseCaptureTest, WithoutClipNothingIsClampedAndReleaseEndsBoth) {
  CMouseCapture capture;
  capture.Capture(nullptr);
  int x = -50, y = 9000;
  capture.Clamp(x, y);
  EXPECT_EQ(x, -50);
  EXPECT_EQ(y, 9000);
  EXPECT_EQ(g_cursor.moves, 0);
  const SRegionRect r{0, 0, 10, 10};
  // Capturing again without a release in between replaces the unclipped capture with a clipped
  // one.
  capture.Capture(&r);
  EXPECT_TRUE(capture.clipping);
  capture.Release();
  EXPECT_FALSE(capture.captured);
  EXPECT_FALSE(capture.clipping);
  EXPECT_FALSE(g_cursor.captured);
}

// The inner block ends the capture's lifetime while the window still exists, so the destructor
// alone has to release the mouse.
TEST_F(MouseCaptureTest, DestructionReleasesAHeldCapture) {
  {
    CMouseCapture capture;
    capture.Capture(nullptr);
    EXPECT_TRUE(MouseCaptured());
  }
  EXPECT_FALSE(MouseCaptured());
  EXPECT_FALSE(g_cursor.captured);
}
