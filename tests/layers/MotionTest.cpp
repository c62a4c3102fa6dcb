// The six motions, step by step, and the busy flag the interpreter's effect wait reads.
#include <gtest/gtest.h>

#include <vector>

#include "LayerFixture.h"
#include "platform/MessageQueue.h"

namespace {

struct SStep {
  int32_t x, y;
  bool busy;
  uint8_t mode;
};

// Ticks the layer and keeps its state after each tick, so a test can compare a whole course of
// motion with a table.
std::vector<SStep> RunTicks(CLayer& layer, int ticks) {
  std::vector<SStep> out;
  for (int i = 0; i < ticks; ++i) {
    // Tick has to run before the entry is built: inside the braces x and y would be read first and
    // show the place before the move.
    bool busy = layer.Tick();
    out.push_back({layer.x, layer.y, busy, layer.motionMode});
  }
  return out;
}

// Starts a move from where the layer stands now, so a test must set x and y before calling it. The
// count goes to 0 because it holds the progress of the move.
void StartMove(CLayer& layer, int32_t toX, int32_t toY, uint8_t speed) {
  layer.motion[0] = layer.x;
  layer.motion[1] = layer.y;
  layer.motion[2] = toX;
  layer.motion[3] = toY;
  layer.motionMode = MotionMove;
  layer.motionSpeed = speed;
  layer.motionCount = 0;
}

TEST(MotionMove, SpeedEightTakesEightTicks) {
  CLayer layer(2);
  GivePicture(layer, 0, 10, 10, 0xFFFF0000);
  StartMove(layer, 511, 0, 8);
  auto steps = RunTicks(layer, 9);
  // Over a distance of 511, x shows the progress itself: 512 / 8 = 64 a tick. The eighth step
  // would reach 512 and is held at the target.
  const int32_t expected[] = {64, 128, 192, 256, 320, 384, 448, 511, 511};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(steps[i].x, expected[i]) << "tick " << i + 1;
    // The tick that arrives still counts as busy although the motion has ended by then; only the
    // ninth reports idle.
    EXPECT_EQ(steps[i].busy, i < 8) << "tick " << i + 1;
  }
  EXPECT_EQ(steps[7].mode, MotionNone);
}

TEST(MotionMove, SpeedThreeTakesFourTicks) {
  CLayer layer(2);
  StartMove(layer, 511, 1022, 3);
  auto steps = RunTicks(layer, 4);
  // 512 / 3 is 170 in whole numbers, so three ticks reach only 510 and a fourth must close the
  // gap. The distance in y is twice as long and keeps in step.
  const int32_t p[] = {170, 340, 510, 511};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(steps[i].x, p[i]);
    EXPECT_EQ(steps[i].y, 2 * p[i]);
  }
  EXPECT_EQ(steps[2].mode, MotionMove);
  EXPECT_EQ(steps[3].mode, MotionNone);
}

TEST(MotionMove, SpeedZeroArrivesAtOnce) {
  CLayer layer(2);
  layer.x = 5;
  StartMove(layer, 300, 40, 0);
  EXPECT_TRUE(layer.Tick());
  EXPECT_EQ(layer.x, 300);
  EXPECT_EQ(layer.y, 40);
  EXPECT_EQ(layer.motionMode, MotionNone);
  EXPECT_FALSE(layer.Tick());
}

TEST(MotionShake, SixTicksOfAmplitudeTwelve) {
  CLayer layer(1);
  layer.motion[0] = -12;
  layer.motion[1] = -12;
  layer.motion[2] = 12;
  layer.motion[3] = 12;
  layer.motionMode = MotionShake;
  layer.motionCount = 6;
  auto steps = RunTicks(layer, 7);
  // The offset goes right, up, left, down and round again, then rests at 0 on the last tick. Only
  // x and y of this table are compared; busy and mode are checked on their own.
  const SStep expected[] = {{12, 0, true, 0}, {0, -12, true, 0}, {-12, 0, true, 0},
                            {0, 12, true, 0},  {12, 0, true, 0},  {0, 0, true, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(steps[i].x, expected[i].x) << "tick " << i + 1;
    EXPECT_EQ(steps[i].y, expected[i].y) << "tick " << i + 1;
    EXPECT_TRUE(steps[i].busy) << "tick " << i + 1;
  }
  EXPECT_EQ(steps[5].mode, MotionNone);
  EXPECT_FALSE(steps[6].busy);
}

TEST(MotionShake, CountZeroWrapsToALongShake) {
  CLayer layer(1);
  layer.motionMode = MotionShake;
  layer.motionCount = 0;
  layer.Tick();
  // The count is lowered before it is tested for the end, so 0 wraps round in 16 bits to 65535 and
  // the shake goes on.
  EXPECT_EQ(layer.motionCount, 65535);
  EXPECT_EQ(layer.motionMode, MotionShake);
}

TEST(MotionAnimate, ThreePicturesThreeTicksEach) {
  CLayer layer(4);
  for (int k = 0; k < 3; ++k) GivePicture(layer, k, 8, 8, 0xFF000000u + uint32_t(k));
  layer.motionMode = MotionAnimate;
  layer.motionCount = 0;
  // The count rises before the picture is chosen as count / 3 % 3. Tick 3 therefore already shows
  // image 1, and image 0 has only two ticks in the first round; tick 12 gives 4 % 3 = 1.
  const int expected[] = {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1};
  for (int t = 0; t < 12; ++t) {
    layer.ClearDirty();
    EXPECT_FALSE(layer.Tick());
    // Image 3 has no pixels and is checked as well: the cycle must not take it in.
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(layer.surfaces[k].IsVisible(), k == expected[t]) << "tick " << t + 1 << " image " << k;
    // Only the picture shown is redrawn.
    EXPECT_FALSE(layer.surfaces[expected[t]].dirty.IsEmpty());
    EXPECT_TRUE(layer.surfaces[(expected[t] + 1) % 3].dirty.IsEmpty());
  }
}

TEST(MotionAnimate, WithoutPicturesNothingHappens) {
  CLayer layer(4);
  layer.motionMode = MotionAnimate;
  layer.motionCount = 7;
  EXPECT_FALSE(layer.Tick());
  EXPECT_EQ(layer.motionCount, 7);
  EXPECT_EQ(layer.motionMode, MotionAnimate);
}

TEST(MotionPulse, SwingsBetweenTheBounds) {
  CLayer layer(12);
  GivePicture(layer, 0, 8, 8, 0xFFFFFFFF, 255);
  layer.motionMode = MotionPulse;
  layer.motionSpeed = 16;
  std::vector<int> seen;
  for (int t = 0; t < 36; ++t) {
    EXPECT_FALSE(layer.Tick());
    seen.push_back(layer.GetAlpha());
  }
  // At 255 the first tick is held at the upper bound 254 and turns the swing downwards.
  std::vector<int> expected = {254};
  for (int v = 238; v >= 14; v -= 16) expected.push_back(v);
  // 14 - 16 would be -2, so the value is held at the lower bound 1 and the swing turns up from
  // there: 17, 33 and so on to 241, then 254 again.
  expected.push_back(1);
  for (int v = 17; v <= 241; v += 16) expected.push_back(v);
  expected.push_back(254);
  expected.push_back(238);
  // The table has 34 values and the run 36, so both are cut to the shorter length before they are
  // compared.
  expected.resize(seen.size() < expected.size() ? seen.size() : expected.size());
  seen.resize(expected.size());
  EXPECT_EQ(seen, expected);
}

TEST(MotionRoll, OpacityBands) {
  CLayer layer(20);
  GivePicture(layer, 0, 8, 8, 0xFFFFFFFF, 0);
  layer.motion[0] = 600;
  layer.motion[1] = 500;
  layer.motion[2] = 100;
  layer.motion[3] = 0;
  layer.motionMode = MotionRoll;
  // The speed is kept in an unsigned byte but used as a signed one: 254 moves the layer up by 2.
  layer.motionSpeed = uint8_t(int8_t(-2));
  struct {
    int32_t start;
    int32_t y;
    int alpha;
  } cases[] = {
      {700, 698, 0},   {602, 600, 0},   {552, 550, 127}, {502, 500, 255},
      {302, 300, 255}, {102, 100, 255}, {52, 50, 127},   {2, 0, 0},
      {1, -1, 0},      {-100, -102, 0}, {598, 596, 10},
  };
  for (const auto& c : cases) {
    layer.y = c.start;
    EXPECT_TRUE(layer.Tick());
    EXPECT_EQ(layer.y, c.y);
    EXPECT_EQ(layer.surfaces[0].alpha, c.alpha) << "at y " << c.y;
    // Leaving the bands does not end a roll; it stays busy even at -102.
    EXPECT_EQ(layer.motionMode, MotionRoll);
  }
}

TEST(MotionRoll, EqualHeightsDivideByNothing) {
  CLayer layer(20);
  GivePicture(layer, 0, 8, 8, 0xFFFFFFFF, 0);
  for (int32_t& m : layer.motion) m = 300;
  layer.motionMode = MotionRoll;
  layer.motionSpeed = 1;
  for (int32_t start : {298, 299, 300, 301}) {
    layer.y = start;
    layer.Tick();
    // With all heights equal both ramps have no length. Only y exactly 300, reached from 299, is
    // opaque, and no division by the zero length may take place.
    EXPECT_EQ(layer.surfaces[0].alpha, start + 1 == 300 ? 255 : 0) << "at " << start + 1;
  }
}

TEST(MotionDrift, MovesEveryTickWithoutEnd) {
  CLayer layer(3);
  layer.x = 10;
  layer.y = 20;
  layer.motion[2] = 3;
  layer.motion[3] = -1;
  layer.motionMode = MotionDrift;
  auto steps = RunTicks(layer, 100);
  EXPECT_EQ(steps.back().x, 310);
  EXPECT_EQ(steps.back().y, -80);
  // A drift does not count as busy, otherwise a wait for effects would hang on a motion that has
  // no end.
  EXPECT_FALSE(steps.back().busy);
  EXPECT_EQ(steps.back().mode, MotionDrift);
}

TEST(MotionStop, EndsTheMotionButNotTheTransition) {
  CLayer layer(3);
  GivePicture(layer, 0, 8, 8, 0xFFFFFFFF, 0);
  layer.motionMode = MotionRoll;
  layer.motion[0] = 9;
  layer.transition = TransitionFade;
  layer.transitionStep = 32;
  layer.StopMotion();
  EXPECT_EQ(layer.motionMode, MotionNone);
  EXPECT_EQ(layer.motion[0], 0);
  EXPECT_TRUE(layer.Tick());
  // The fade still takes its step, 0 + 32, although the motion and its values have been cleared.
  EXPECT_EQ(layer.GetAlpha(), 32);
}

TEST(Transition, FadeInClampsAtTheTopAndPostsFadeDone) {
  // The message queue is shared by the tests of a process; leftovers would be taken for the
  // message of this fade.
  ClearMessages();
  CLayer layer(7);
  GivePicture(layer, 0, 8, 8, 0xFFFFFFFF, 0);
  layer.transition = TransitionFade;
  layer.transitionStep = 32;
  layer.alphaHigh = 255;
  layer.alphaLow = 0;
  std::vector<int> seen;
  for (int t = 0; t < 8; ++t) {
    EXPECT_TRUE(layer.Tick()) << t;
    seen.push_back(layer.GetAlpha());
  }
  // The eighth step would give 256, which no longer fits the opacity byte, so it is held at
  // alphaHigh.
  EXPECT_EQ(seen, (std::vector<int>{32, 64, 96, 128, 160, 192, 224, 255}));
  EXPECT_FALSE(layer.Tick());
  SMessage m;
  ASSERT_TRUE(PeekMessage(m));
  EXPECT_EQ(m.id, uint32_t(MsgFadeDone));
  EXPECT_EQ(m.wParam, 7u);
  // The first call took the message out, so an empty queue here proves that the fade posted just
  // one.
  EXPECT_FALSE(PeekMessage(m));
}

TEST(Transition, CrossFadeDestroysTheOldPicture) {
  CLayer layer(1);
  GivePicture(layer, 0, 8, 8, 0xFF0000FF, 0);
  GivePicture(layer, 1, 8, 8, 0xFFFF0000, 255);
  layer.transition = TransitionCross;
  layer.transitionStep = 64;
  layer.alphaLow = 0;
  std::vector<int> old;
  for (int t = 0; t < 4; ++t) {
    EXPECT_TRUE(layer.Tick());
    // The new picture is opaque from the first tick, while the old one in image 1 fades away: 255
    // - 64 = 191. The last step would give -1 and is held at 0.
    EXPECT_EQ(layer.surfaces[0].alpha, 255);
    old.push_back(layer.surfaces[1].alpha);
  }
  EXPECT_EQ(old, (std::vector<int>{191, 127, 63, 0}));
  EXPECT_FALSE(layer.surfaces[1].HasPixels());
  EXPECT_EQ(layer.transition, TransitionNone);
  EXPECT_FALSE(layer.Tick());
  ClearMessages();
}

TEST(TickLayers, BusyWhileAnyLayerIsBusy) {
  SScene scene;
  EXPECT_FALSE(TickLayers(scene.layers));
  // The shake of two ticks keeps the set busy twice. The drift on layer 5 moves through all three
  // later calls without counting as busy.
  scene[30].motionMode = MotionShake;
  scene[30].motionCount = 2;
  scene[5].motionMode = MotionDrift;
  scene[5].motion[2] = 1;
  EXPECT_TRUE(TickLayers(scene.layers));
  EXPECT_TRUE(TickLayers(scene.layers));
  EXPECT_FALSE(TickLayers(scene.layers));
  EXPECT_EQ(scene[5].x, 3);
}

}  // namespace
