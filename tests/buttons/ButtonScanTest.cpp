// The button scans over the engine's button range, their results for the script, and the
// keyboard focus among the hot buttons.
#include <gtest/gtest.h>

#include "ButtonFixture.h"
#include "script/InputState.h"
#include "services/CommandsButtons.h"
#include "services/ButtonScan.h"
#include "services/SystemModes.h"

namespace {

class ButtonScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two overlapping buttons: 12 lies on top of 11.
    MakeTestButton(g.Layer(11), 100, 100, 100, 40);
    MakeTestButton(g.Layer(12), 150, 120, 100, 40);
  }
  // A press and release as the input handlers run them.
  int Click(int downX, int downY, int upX, int upY) {
    input.OnLeftDown(downX, downY);
    PressScan(*g.game, downX, downY);
    input.OnMove(upX, upY);
    DragScan(*g.game, upX, upY);
    input.OnLeftUp(upX, upY);
    return ClickScan(*g.game, upX, upY);
  }

  CButtonGame g;
  CInputState& input = g.game->input;
};

TEST_F(ButtonScanTest, OverlappingButtonsBothHoverTheHigherTakesThePress) {
  HoverScan(*g.game, 160, 130);
  EXPECT_EQ(g.Layer(11).buttonState, kButtonHot);
  EXPECT_EQ(g.Layer(12).buttonState, kButtonHot);

  input.OnLeftDown(160, 130);
  PressScan(*g.game, 160, 130);
  EXPECT_EQ(g.Var("hold"), 12);
  EXPECT_EQ(g.Layer(12).buttonState, kButtonPressed);
  EXPECT_EQ(g.Layer(11).dragState, 0);  // told the press was not its own
  EXPECT_EQ(g.Layer(11).buttonState, kButtonHot);
  input.OnLeftUp(160, 130);
  EXPECT_EQ(ClickScan(*g.game, 160, 130), 12);
  EXPECT_EQ(g.Var("exec"), 12);
  EXPECT_EQ(g.Var("value"), 1);
}

TEST_F(ButtonScanTest, ClicksAndWhatTheyReport) {
  const struct {
    int downX, downY, upX, upY;
    int exec;
  } cases[] = {
      {110, 110, 110, 110, 11},  // the lower button alone
      {160, 130, 240, 150, 12},  // moved inside the upper one
      {110, 110, 240, 150, 0},   // pressed on one, released on the other
      {160, 130, 400, 400, 0},   // released outside
      {400, 400, 400, 400, 0},   // nothing there
  };
  for (const auto& c : cases) {
    g.game->workMemory.AssignInt("exec", 77);
    g.game->workMemory.AssignInt("value", 77);
    EXPECT_EQ(Click(c.downX, c.downY, c.upX, c.upY), c.exec) << c.downX << "," << c.downY;
    EXPECT_EQ(g.Var("exec"), c.exec);
    EXPECT_EQ(g.Var("value"), c.exec ? 1 : 0);
  }
}

TEST_F(ButtonScanTest, BarClickReportsItsPercentage) {
  MakeBar(g.Layer(32), Rect{300, 140, 700, 164}, kDefaultThumbSize);
  input.OnLeftDown(310, 150);
  PressScan(*g.game, 310, 150);
  EXPECT_EQ(g.Var("hold"), 32);
  input.OnMove(586, 150);
  DragScan(*g.game, 586, 150);
  input.OnLeftUp(586, 150);
  EXPECT_EQ(ClickScan(*g.game, 586, 150), 32);
  EXPECT_EQ(g.Var("exec"), 32);
  // The pointer carries the thumb's left edge: 286 of 368 pixels.
  EXPECT_EQ(g.Var("value"), 77);
}

TEST_F(ButtonScanTest, OnlyTheRangeIsScanned) {
  g.game->buttonRangeStart = 1;
  g.game->buttonRangeEnd = 11;
  EXPECT_EQ(Click(160, 130, 160, 130), 11);  // 12 lies outside now
  g.game->buttonRangeStart = 40;
  g.game->buttonRangeEnd = 255;  // limited to the 50 layers
  EXPECT_EQ(Click(160, 130, 160, 130), 0);
  g.game->buttonRangeStart = 20;
  g.game->buttonRangeEnd = 10;
  EXPECT_EQ(Click(160, 130, 160, 130), 0);
}

TEST_F(ButtonScanTest, ReleaseLeavesNothingHot) {
  HoverScan(*g.game, 160, 130);
  for (int n = g.game->buttonRangeEnd; n >= g.game->buttonRangeStart; --n) ButtonMouseMove(*g.game, n, -1, -1);
  EXPECT_EQ(g.Layer(11).buttonState, kButtonNormal);
  EXPECT_EQ(g.Layer(12).buttonState, kButtonNormal);
}

TEST_F(ButtonScanTest, FocusAndKeyboardClickOnTheSecondOfThree) {
  MakeTestButton(g.Layer(11), 100, 300, 100, 40);
  MakeTestButton(g.Layer(12), 300, 300, 100, 40);
  MakeTestButton(g.Layer(13), 500, 300, 100, 40);
  EXPECT_EQ(FocusedButton(*g.game), -1);
  ASSERT_TRUE(FocusButton(*g.game, 12));
  EXPECT_EQ(g.game->focusRank, 1);
  EXPECT_EQ(FocusedButton(*g.game), 12);
  EXPECT_EQ(g.Layer(12).buttonState, kButtonHot);
  EXPECT_EQ(g.Var("x"), 300);
  EXPECT_EQ(g.Var("y"), 300);
  EXPECT_EQ(input.x, 300);  // the engine's pointer moved there

  // Return: the window procedure presses the focused button and clicks at its place.
  int x, y;
  const int n = FocusedButtonAt(*g.game, x, y);
  ASSERT_EQ(n, 12);
  PressButton(*g.game, n, x, y);
  input.OnLeftDown(x, y);
  input.OnLeftUp(x, y);
  EXPECT_EQ(ClickScan(*g.game, x, y), 12);
  ClearFocus(*g.game);
  EXPECT_EQ(FocusedButton(*g.game), -1);
  EXPECT_EQ(FocusedButtonAt(*g.game, x, y), 0);
  EXPECT_EQ(x, 0);
}

TEST_F(ButtonScanTest, FocusRefusedKeepsTheOldFocus) {
  ASSERT_TRUE(FocusButton(*g.game, 11));
  SetButtonState(g.Layer(12), kButtonDisabled);
  EXPECT_FALSE(FocusButton(*g.game, 12));
  EXPECT_FALSE(FocusButton(*g.game, 30));  // not a button
  EXPECT_FALSE(FocusButton(*g.game, 0));
  EXPECT_FALSE(FocusButton(*g.game, 51));
  EXPECT_EQ(FocusedButton(*g.game), 11);
  // The focus counts hot buttons: once the one before it is gone, the rank names the next.
  MakeTestButton(g.Layer(12), 150, 120, 100, 40);
  ASSERT_TRUE(FocusButton(*g.game, 12));
  SetButtonState(g.Layer(11), kButtonDisabled);
  SetButtonState(g.Layer(12), kButtonLit);
  EXPECT_EQ(FocusedButton(*g.game), -1);
}

}  // namespace
