// The layer transitions: fade bounds and start opacity, the cross-fade's end, the blur's
// offsets and the shake's counter.
#include <gtest/gtest.h>

#include <vector>

#include "TransitionFixture.h"
#include "layers/Transitions.h"

namespace {

// One fade with its full expected course. The length of expected also fixes the number of busy
// ticks.
struct SFadeCase {
  const char* what;
  uint8_t startAlpha;
  // Bounds of -1 mean not given.
  int32_t step, high, low;
  std::vector<int> expected;  // the opacity after each tick
};

class FadeTable : public ::testing::TestWithParam<SFadeCase> {};

TEST_P(FadeTable, StepsToItsBoundAndEnds) {
  const SFadeCase& c = GetParam();
  CLayer layer(3);
  GivePicture(layer, 0, 10, 10, 0xFF808080, c.startAlpha);
  StartFade(layer, c.step, c.high, c.low);
  std::vector<int> seen;
  // The guard ends the loop if a fade never reaches its bound, so the test fails instead of
  // hanging.
  for (int guard = 0; guard < 1000 && layer.transitionStep != 0; ++guard) {
    EXPECT_TRUE(layer.Tick()) << c.what;
    seen.push_back(layer.GetAlpha());
  }
  EXPECT_EQ(seen, c.expected) << c.what;
  EXPECT_FALSE(layer.Tick()) << c.what << ": the layer is idle once the bound is reached";
}

// Each tick adds the step and cuts the result at the bound: 224 + 32 = 256 becomes 255. In the row
// from 200 to 50 the layer's own opacity of 10 is ignored; the course starts at 200 and ends with
// 72 - 32 = 40, raised to 50. The last two rows give no bounds, so 200 goes to 232 and then 255,
// and 40 goes to 8 and then 0.
INSTANTIATE_TEST_SUITE_P(
    Fades, FadeTable,
    ::testing::Values(
        SFadeCase{"fade in 32 from 0", 0, 32, 255, 0, {32, 64, 96, 128, 160, 192, 224, 255}},
        SFadeCase{"fade out 100", 255, -100, 255, 0, {155, 55, 0}},
        SFadeCase{"effects off", 0, 83, 255, 0, {83, 166, 249, 255}},
        SFadeCase{"skip doubles", 0, 64, 255, 0, {64, 128, 192, 255}},
        SFadeCase{"fade in between 128 and 255", 0, 32, 255, 128, {160, 192, 224, 255}},
        SFadeCase{"fade out from 200 to 50", 10, -32, 200, 50, {168, 136, 104, 72, 50}},
        // Without given bounds the fade starts from the opacity the layer has.
        SFadeCase{"fade in from the current opacity", 200, 32, -1, -1, {232, 255}},
        SFadeCase{"fade out from the current opacity", 40, -32, -1, -1, {8, 0}}));

TEST(StartFade, StartOpacityIsTheLowerBoundForAFadeInAndTheUpperForAFadeOut) {
  CLayer in(2), out(2);
  // 77 differs from both bounds, so a start opacity left unchanged would be noticed.
  GivePicture(in, 0, 4, 4, 0xFFFFFFFF, 77);
  GivePicture(out, 0, 4, 4, 0xFFFFFFFF, 77);
  StartFade(in, 16, 200, 30);
  StartFade(out, -16, 200, 30);
  EXPECT_EQ(in.GetAlpha(), 30);
  EXPECT_EQ(out.GetAlpha(), 200);
  EXPECT_EQ(in.transition, TransitionFade);
  EXPECT_EQ(in.alphaHigh, 200);
  EXPECT_EQ(in.alphaLow, 30);
}

// Two ways to have nothing to show: no picture at all, and a picture that is switched off. In both
// the step must stay 0, since a caller waiting for the layer would otherwise wait on a fade nobody
// sees.
TEST(StartFade, DoesNothingWithoutAVisibleImage) {
  CLayer empty(4), hidden(4);
  GivePicture(hidden, 0, 4, 4, 0xFFFFFFFF, 0);
  hidden.surfaces[0].SetVisible(false);
  for (CLayer* layer : {&empty, &hidden}) {
    StartFade(*layer, 32, 255, 0);
    EXPECT_EQ(layer->transitionStep, 0);
    EXPECT_EQ(layer->transition, TransitionNone);
    EXPECT_FALSE(layer->Tick()) << "no wait is kept going";
  }
}

// The sign has to survive the clamping. Plain narrowing to 16 bits, for instance, would turn
// 100000 into -31072 and a fade in into a fade out. Any step this large covers the whole range in
// one tick.
TEST(StartFade, HugeStepsAreClampedToTheStepField) {
  CLayer layer(2);
  GivePicture(layer, 0, 4, 4, 0xFFFFFFFF, 0);
  StartFade(layer, 100000, 255, 0);
  EXPECT_GT(layer.transitionStep, 0);
  EXPECT_EQ(TicksWhileBusy(layer), 1);
  EXPECT_EQ(layer.GetAlpha(), 255);
  StartFade(layer, -100000, 255, 0);
  EXPECT_LT(layer.transitionStep, 0);
  EXPECT_EQ(TicksWhileBusy(layer), 1);
  EXPECT_EQ(layer.GetAlpha(), 0);
}

class CrossFadeTest : public ::testing::Test {
 protected:
  // Cross-fades load their new picture by relative name, so the scratch folder must be the current
  // directory.
  CGameFolder folder;
};

TEST_F(CrossFadeTest, OldBackgroundFadesAwayAboveTheNewOneAndIsDestroyed) {
  folder.WritePicture("bg/new.bmp", 800, 600, 0x112233);
  CLayer bg(1);
  GivePicture(bg, 0, 800, 600, 0xFF445566, 255);
  bg.surfaces[0].SetAlphaChannel(false);
  // A nonzero offset shows that position moves to image 1 along with the pixels.
  bg.surfaces[0].x = 5;
  StartCrossFade(bg, "bg\\new.bmp", 64, 255, 0);
  EXPECT_EQ(bg.transition, TransitionCross);
  // The old picture moved whole into image 1, the new one was loaded into image 0.
  EXPECT_EQ(PixelAt(bg.surfaces[1], 0, 0) & 0xFFFFFF, 0x445566u);
  EXPECT_EQ(bg.surfaces[1].x, 5);
  EXPECT_EQ(PixelAt(bg.surfaces[0], 0, 0) & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(bg.surfaces[1].alpha, 255);
  EXPECT_TRUE(bg.surfaces[0].IsVisible());
  EXPECT_TRUE(bg.surfaces[1].IsVisible());
  std::vector<int> old;
  int ticks = 0;
  // Tick comes first, so the call that returns false ends the loop without recording a value.
  while (bg.Tick() && ticks < 100) {
    ++ticks;
    EXPECT_EQ(bg.surfaces[0].alpha, 255) << "the new picture shows fully from the first tick";
    old.push_back(bg.surfaces[1].alpha);
  }
  // 255 - 64 = 191, then 127 and 63; the next step would go below zero and is cut to 0.
  EXPECT_EQ(old, (std::vector<int>{191, 127, 63, 0}));
  EXPECT_FALSE(bg.surfaces[1].HasPixels());
  EXPECT_FALSE(bg.surfaces[1].IsVisible());
  // The spare image returns to its plain kind, leaving nothing of the old picture for a later
  // transition.
  EXPECT_EQ(bg.surfaces[1].kind, KindPlain);
  EXPECT_EQ(bg.transition, TransitionNone);
  EXPECT_TRUE(bg.surfaces[0].HasPixels());
}

// Counterpart to the opaque background above: with an alpha channel the new picture waits at 0
// until the first tick, then jumps to 255 while the old one has only gone from 255 to 191.
TEST_F(CrossFadeTest, PerPixelAlphaPictureStartsTransparentAndIsOpaqueAfterTheFirstTick) {
  folder.WritePicture("chr/b.bmp", 40, 30, 0x00FF00);
  CLayer layer(3);
  GivePicture(layer, 0, 40, 30, 0xFFFF0000, 255);
  layer.surfaces[0].SetAlphaChannel(true);
  StartCrossFade(layer, "chr\\b.bmp", 64, 255, 0);
  EXPECT_EQ(layer.surfaces[0].alpha, 0);
  EXPECT_TRUE(layer.surfaces[0].HasAlphaChannel());
  layer.Tick();
  EXPECT_EQ(layer.surfaces[0].alpha, 255);
  EXPECT_EQ(layer.surfaces[1].alpha, 191);
}

// A step of 0 would never move the opacity and the layer would stay busy for good. It is raised to
// 1, so the old picture needs 255 ticks to vanish.
TEST_F(CrossFadeTest, StepZeroStillEnds) {
  folder.WritePicture("bg/new.bmp", 8, 8, 0x112233);
  CLayer layer(1);
  GivePicture(layer, 0, 8, 8, 0xFF445566, 255);
  StartCrossFade(layer, "bg\\new.bmp", 0, 255, 0);
  EXPECT_EQ(layer.transitionStep, 1);
  EXPECT_EQ(TicksWhileBusy(layer), 255);
}

TEST(BlurIn, CopiesStartSevenPixelsApartAndMergeAfter32Ticks) {
  CLayer layer(2);
  GivePicture(layer, 0, 20, 10, 0xFF00FF00, 0);
  // A null name loads nothing; image 1 becomes a copy of the picture in image 0, which the width
  // of 20 confirms.
  StartBlurIn(layer, nullptr, 8, 255, 0);
  EXPECT_EQ(layer.transition, TransitionBlur);
  ASSERT_TRUE(layer.surfaces[1].HasPixels());
  EXPECT_EQ(layer.surfaces[1].width, 20);
  EXPECT_EQ(layer.GetAlpha(), 0);
  layer.Tick();
  // The first tick brings the opacity to 8, and (255 - 8) / 32 is 7 in whole numbers.
  EXPECT_EQ(layer.surfaces[0].x, 7);
  EXPECT_EQ(layer.surfaces[1].x, -7);
  // Starts at 1 for the tick made by hand above. In steps of 8 the opacity is 248 after 31 ticks
  // and is cut to 255 on the 32nd, where the distance becomes 0.
  int ticks = 1;
  while (layer.Tick()) {
    ++ticks;
    EXPECT_EQ(layer.surfaces[0].x, (255 - layer.surfaces[0].alpha) / 32);
    EXPECT_EQ(layer.surfaces[1].x, -layer.surfaces[0].x);
  }
  EXPECT_EQ(ticks, 32);
  EXPECT_EQ(layer.surfaces[0].x, 0);
  EXPECT_EQ(layer.surfaces[1].x, 0);
  EXPECT_EQ(layer.GetAlpha(), 255);
}

// The same distance rule run backwards: four steps of 64 take the opacity from 255 to 0, and (255
// - 0) / 32 = 7. The copies stay apart when the blur ends.
TEST(BlurIn, NegativeStepStartsOpaqueAndSeparates) {
  CLayer layer(2);
  GivePicture(layer, 0, 20, 10, 0xFF00FF00, 0);
  StartBlurIn(layer, nullptr, -64, 255, 0);
  EXPECT_EQ(layer.GetAlpha(), 255);
  EXPECT_EQ(TicksWhileBusy(layer), 4);
  EXPECT_EQ(layer.surfaces[0].x, 7);
  EXPECT_EQ(layer.surfaces[1].x, -7);
}

TEST(BlurIn, LayerWithoutPicturesIsHarmless) {
  CLayer layer(2);
  StartBlurIn(layer, nullptr, 8, 255, 0);
  // 40 ticks are more than the 32 a full blur with step 8 takes, so its end is reached without a
  // picture too.
  for (int i = 0; i < 40; ++i) layer.Tick();
  EXPECT_FALSE(layer.surfaces[0].HasPixels());
}

// The four motion values are left, top, right and bottom around the place at the start: 10 - 12 =
// -2, 20 - 12 = 8, 10 + 12 = 22, 20 + 12 = 32. After its 6 ticks the layer must be back at exactly
// (10, 20).
TEST(Shake, CornersAroundThePlaceAndCountInSixteenBits) {
  CLayer layer(1);
  layer.x = 10;
  layer.y = 20;
  StartShake(layer, 6, 12);
  EXPECT_EQ(layer.motionMode, MotionShake);
  EXPECT_EQ(layer.motion[0], -2);
  EXPECT_EQ(layer.motion[1], 8);
  EXPECT_EQ(layer.motion[2], 22);
  EXPECT_EQ(layer.motion[3], 32);
  EXPECT_EQ(TicksWhileBusy(layer), 6);
  EXPECT_EQ(layer.x, 10);
  EXPECT_EQ(layer.y, 20);
  // The count goes down by one per tick in an unsigned 16-bit field, so 0 becomes 65535 and the
  // layer stays busy for a very long time.
  StartShake(layer, 0, 0);
  EXPECT_TRUE(layer.Tick());
  EXPECT_EQ(layer.motionCount, 65535) << "a count of 0 wraps";
  StartShake(layer, 70000, 1);
  // Larger counts keep only their low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(layer.motionCount, uint16_t(70000));
}

}  // namespace
