// The transition command bodies: which layer they act on, their speeds with effects on and off
// and during skip, their waits, the hidden windows, the stage positions and the wipes.
#include <gtest/gtest.h>

#include <string>

#include "TransitionFixture.h"
#include "layers/MaskWipe.h"
#include "layers/TransitionCommands.h"

namespace {

// The commands see the test through STransitionScene, which holds raw pointers into this fixture.
// folder is declared first, so it is built before the other members and destroyed after them, and
// relative picture names resolve for the whole test.
class TransitionCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.WritePicture("bg/room.bmp", 800, 600, 0x806040);
    folder.WritePicture("chr/a.bmp", 100, 300, 0xFF0000);
    folder.WritePicture("chr/b.bmp", 60, 200, 0x0000FF);
    // Hands over the pointer table and not the layers, so what a command does to a layer can be
    // read back through stage.
    scene.layers = stage.layers;
    scene.screen = &stage.screen;
    scene.maskWipe = &wipe;
    // The hooks are plain function pointers and cannot capture, so the fixture travels as the
    // context pointer and is cast back inside each lambda.
    scene.context = this;
    scene.hideNameWindow = [](void* c) { static_cast<TransitionCommands*>(c)->hidden += "N"; };
    scene.hideMessageWindow = [](void* c) { static_cast<TransitionCommands*>(c)->hidden += "M"; };
    // Layer 1 needs a visible picture before the tests run, because a fade on a layer without one
    // starts nothing.
    GivePicture(stage[1], 0, 800, 600, 0xFF336699, 255);
  }
  CGameFolder folder;
  SScene stage;
  CMaskWipe wipe;
  STransitionScene scene;
  // Log of the window hooks in call order, N for the name window and M for the message window.
  // Comparing with "NM" therefore checks the order as well as which hooks ran.
  std::string hidden;
};

// Passed as the box to ChrInCommand throughout these tests, so none of them covers a box with
// values in it.
const int32_t kNoBox[4] = {0, 0, 0, 0};

// One row of the speed table: the inputs of a fade command and the signed step it must leave on
// layer 1. A positive step raises the opacity, a negative one lowers it.
struct SFadeSpeed {
  EFadeKind kind;
  bool effectOn, skipping;
  int32_t n;
  int expectedStep;
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second ::testing::Test base beside the one from TransitionCommands.
class FadeSpeeds : public TransitionCommands, public ::testing::WithParamInterface<SFadeSpeed> {};

TEST_P(FadeSpeeds, StepFollowsEffectAndSkip) {
  const SFadeSpeed& c = GetParam();
  scene.effectOn = c.effectOn;
  scene.skipping = c.skipping;
  // A null layer means the background, layer 1. The empty name loads no picture, and -1 for both
  // bounds leaves them unspecified.
  FadeCommand(scene, c.kind, nullptr, c.n, "", "", -1, -1);
  EXPECT_EQ(stage[1].transitionStep, c.expectedStep);
  EXPECT_EQ(stage[1].transition, TransitionFade);
}

// With effects on, an n of -1 gives 32 and a given n is taken as it is. Skipping doubles the
// result, so 32 becomes 64 and 10 becomes 20. With effects off the step is 83 whatever n and
// skipping say. The black and white kinds ignore n: their rows pass 7 and still get 32, 64 or 83.
// Fades out carry the same sizes with a minus sign.
INSTANTIATE_TEST_SUITE_P(
    Speeds, FadeSpeeds,
    ::testing::Values(SFadeSpeed{FadeKindIn, true, false, -1, 32}, SFadeSpeed{FadeKindIn, true, true, -1, 64},
                      SFadeSpeed{FadeKindIn, false, false, 5, 83}, SFadeSpeed{FadeKindIn, false, true, 5, 83},
                      SFadeSpeed{FadeKindIn, true, false, 100, 100}, SFadeSpeed{FadeKindOut, true, false, -1, -32},
                      SFadeSpeed{FadeKindOut, true, false, 100, -100}, SFadeSpeed{FadeKindOut, true, true, 10, -20},
                      SFadeSpeed{FadeKindOut, false, false, 10, -83},
                      SFadeSpeed{FadeKindBlackIn, true, false, 7, 32},
                      SFadeSpeed{FadeKindBlackOut, true, false, 7, -32},
                      SFadeSpeed{FadeKindWhiteIn, false, false, 7, 83},
                      SFadeSpeed{FadeKindWhiteOut, true, true, 7, -64}));

// The return value tells the caller whether to wait. The plain in and out fades wait only when
// they are given a file, while the wait, black and white kinds do so without one.
TEST_F(TransitionCommands, FadeWaitsAsEachCommandDoes) {
  struct {
    EFadeKind kind;
    const char* file;
    bool wait;
  } cases[] = {
      {FadeKindIn, "", false},       {FadeKindIn, "bg\\room.bmp", true}, {FadeKindOut, "", false},
      {FadeKindOut, "bg\\room.bmp", true}, {FadeKindWait, "", true},    {FadeKindBlackIn, "", true},
      {FadeKindBlackOut, "", true},  {FadeKindWhiteIn, "", true},       {FadeKindWhiteOut, "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FadeCommand(scene, c.kind, nullptr, -1, c.file, "", -1, -1), c.wait)
        << int(c.kind) << " " << c.file;
  }
}

TEST_F(TransitionCommands, FadeWaitStartsNothingAndBlackAndWhiteSetTheColour) {
  // An opacity of 100 lies away from both ends, so a fade that wrongly started would show in the
  // opacity as well as in the step.
  stage[1].SetAlpha(100);
  FadeCommand(scene, FadeKindWait, nullptr, 50, "", "", -1, -1);
  EXPECT_EQ(stage[1].transitionStep, 0);
  EXPECT_EQ(stage[1].GetAlpha(), 100);
  FadeCommand(scene, FadeKindWhiteOut, nullptr, -1, "", "", -1, -1);
  // Full ARGB value: the top byte is opacity, so white is 0xFFFFFFFF and black 0xFF000000.
  EXPECT_EQ(stage[1].surfaces[0].colour, 0xFFFFFFFFu);
  FadeCommand(scene, FadeKindBlackIn, nullptr, -1, "", "", -1, -1);
  EXPECT_EQ(stage[1].surfaces[0].colour, 0xFF000000u);
}

TEST_F(TransitionCommands, FadeWithAFileLoadsIntoTheLayerAndUsesTheGivenBounds) {
  // The last two arguments are the upper and then the lower bound. The file name uses a backslash
  // although the fixture wrote chr/a.bmp, so this also covers the conversion of the separator.
  FadeCommand(scene, FadeKindIn, &stage[4], -1, "chr\\a.bmp", "", 255, 128);
  EXPECT_EQ(stage[4].surfaces[0].width, 100);
  // A fade in jumps to its lower bound at the start, before any tick.
  EXPECT_EQ(stage[4].GetAlpha(), 128);
  // From 128 in steps of 32: 160, 192, 224, then 255 because 256 is cut to the bound. That makes 4
  // busy ticks.
  EXPECT_EQ(TicksWhileBusy(stage[4]), 4);
  EXPECT_EQ(stage[4].GetAlpha(), 255);
  EXPECT_EQ(stage[1].transitionStep, 0) << "the background is left alone";
}

// storyMode decides alone here: the first call hides both windows, and the second, with the mode
// off, calls neither hook.
TEST_F(TransitionCommands, FadeHidesTheWindowsOnlyInTheStory) {
  FadeCommand(scene, FadeKindIn, nullptr, -1, "", "", -1, -1);
  EXPECT_EQ(hidden, "NM");
  hidden.clear();
  scene.storyMode = false;
  FadeCommand(scene, FadeKindBlackOut, nullptr, -1, "", "", -1, -1);
  EXPECT_EQ(hidden, "");
}

TEST_F(TransitionCommands, ChangeOfABackgroundCrossFadesCentredAndWaits) {
  // The layer stands at the middle of the 800 pixel screen, so a centred 800 pixel picture has to
  // start 400 to its left to cover the screen.
  stage[1].SetPosition(400, 0);
  EXPECT_TRUE(CrossCommand(scene, CrossKindChange, &stage[1], -1, "bg\\room.bmp", "", -1));
  EXPECT_EQ(stage[1].transition, TransitionCross);
  EXPECT_EQ(stage[1].transitionStep, 64);
  EXPECT_EQ(stage[1].surfaces[0].x, -400);
  EXPECT_EQ(hidden, "NM");
  // The old picture goes 255, 191, 127, 63, 0 in steps of 64, which is 4 ticks. Its image is then
  // destroyed, as the next check shows.
  EXPECT_EQ(TicksWhileBusy(stage[1]), 4);
  EXPECT_FALSE(stage[1].surfaces[1].HasPixels());
}

// Without effects no step is left running and the old image is already gone on return, yet the
// command still answers true. The layer keeps its place and only the new picture is centred on it,
// 100 / 2 = 50 to the left.
TEST_F(TransitionCommands, ChangeWithEffectsOffIsImmediateAtTheFormerPosition) {
  scene.effectOn = false;
  stage[2].SetPosition(300, 40);
  GivePicture(stage[2], 0, 10, 10, 0xFF00FF00, 255);
  EXPECT_TRUE(CrossCommand(scene, CrossKindChange, &stage[2], -1, "chr\\a.bmp", "", -1));
  EXPECT_EQ(stage[2].transitionStep, 0);
  EXPECT_EQ(stage[2].GetAlpha(), 255);
  EXPECT_EQ(stage[2].x, 300);
  EXPECT_EQ(stage[2].y, 40);
  EXPECT_EQ(stage[2].surfaces[0].x, -50);
  EXPECT_FALSE(stage[2].surfaces[1].HasPixels());
}

// Skipping treats the two settings alike for a dissolve: its own speed of 16 gives way to 83,
// where a fade would double. The plain cross-fade neither waits nor hides the windows, and it
// centres the picture for a py of -999 but not for -1.
TEST_F(TransitionCommands, DissolveAndCrossSpeedsWaitsAndCentring) {
  struct {
    ECrossKind kind;
    bool effectOn, skipping;
    int32_t n, py;
    int step;
    bool wait, centred;
    const char* hides;
  } cases[] = {
      {CrossKindDissolve, true, false, 16, -1, 16, true, false, "NM"},
      {CrossKindDissolve, true, true, 16, -1, 83, true, false, "NM"},
      {CrossKindDissolve, false, false, 16, -1, 83, true, false, "NM"},
      {CrossKindPlain, true, false, -1, -1, 64, false, false, ""},
      {CrossKindPlain, false, false, -1, -999, 83, false, true, ""},
  };
  for (const auto& c : cases) {
    hidden.clear();
    scene.effectOn = c.effectOn;
    scene.skipping = c.skipping;
    CLayer& layer = stage[3];
    // Clears the picture, offset and step of the row before, which would otherwise become the old
    // image of this cross-fade.
    layer.Reset(LayerPlain);
    EXPECT_EQ(CrossCommand(scene, c.kind, &layer, c.n, "chr\\a.bmp", "", c.py), c.wait);
    EXPECT_EQ(layer.transitionStep, c.step);
    EXPECT_EQ(layer.surfaces[0].x, c.centred ? -50 : 0);
    EXPECT_EQ(hidden, c.hides);
  }
  // Without a layer there is nothing to change and nothing to wait for.
  EXPECT_FALSE(CrossCommand(scene, CrossKindChange, nullptr, -1, "chr\\a.bmp", "", -1));
}

// Places 1, 2 and 3 put the layer at 200, 400 and 600, the quarters of an 800 pixel screen, and -1
// for both numbers means the middle. In these cases the image moves left by half its width, 100 /
// 2 = 50, so the layer position marks the centre of the figure.
TEST_F(TransitionCommands, CharacterInAtTheStagePositions) {
  struct {
    int32_t px, py;
    int32_t x, imageX, imageY;
  } cases[] = {
      {1, -999, 200, -50, 0},
      {2, -999, 400, -50, 0},
      {3, -999, 600, -50, 0},
      {-1, -1, 400, -50, 0},
      {30, 40, 77, 30, 40},  // an explicit offset keeps the layer where it was
  };
  for (const auto& c : cases) {
    CLayer& layer = stage[4];
    // 77 is none of the stage positions, so the row that must keep the layer in place can be told
    // from those that move it.
    layer.SetPosition(77, 0);
    EXPECT_TRUE(ChrInCommand(scene, &layer, nullptr, "chr\\a.bmp", "", c.px, c.py, kNoBox));
    EXPECT_EQ(layer.x, c.x);
    EXPECT_EQ(layer.surfaces[0].x, c.imageX);
    EXPECT_EQ(layer.surfaces[0].y, c.imageY);
    EXPECT_EQ(layer.transitionStep, 32);
    // No tick has run yet, so the fade in still stands at its lower bound.
    EXPECT_EQ(layer.GetAlpha(), 0);
  }
}

// A second layer overrides the place: px is 3, yet the first goes to 200 and the second to 600.
// Each picture is centred by its own width, so the 60 pixel one gets -30. Skipping doubles both
// steps from 32 to 64.
TEST_F(TransitionCommands, CharacterInWithTwoLayersPutsThemLeftAndRight) {
  scene.skipping = true;
  EXPECT_TRUE(ChrInCommand(scene, &stage[4], &stage[5], "chr\\a.bmp", "chr\\b.bmp", 3, -999, kNoBox));
  EXPECT_EQ(stage[4].x, 200);
  EXPECT_EQ(stage[5].x, 600);
  EXPECT_EQ(stage[5].surfaces[0].width, 60);
  EXPECT_EQ(stage[5].surfaces[0].x, -30);
  EXPECT_EQ(stage[4].transitionStep, 64);
  EXPECT_EQ(stage[5].transitionStep, 64);
  EXPECT_EQ(hidden, "NM");
}

// With effects off the opacity is set to 255 directly and the command returns false, since no fade
// is left to wait for. A missing first layer gives false too.
TEST_F(TransitionCommands, CharacterInWithEffectsOffShowsAtOnce) {
  scene.effectOn = false;
  EXPECT_FALSE(ChrInCommand(scene, &stage[4], nullptr, "chr\\a.bmp", "", -1, -1, kNoBox));
  EXPECT_EQ(stage[4].GetAlpha(), 255);
  EXPECT_EQ(stage[4].transitionStep, 0);
  EXPECT_FALSE(ChrInCommand(scene, nullptr, nullptr, "chr\\a.bmp", "", -1, -1, kNoBox));
}

// Unlike the way in, going out answers true even with effects off, when the opacity drops to 0 at
// once. The first layer is required: with only the second one given the result is false.
TEST_F(TransitionCommands, CharacterOutFadesBothAndWaits) {
  GivePicture(stage[4], 0, 10, 10, 0xFFFF0000, 255);
  GivePicture(stage[5], 0, 10, 10, 0xFFFF0000, 255);
  EXPECT_TRUE(ChrOutCommand(scene, &stage[4], &stage[5]));
  EXPECT_EQ(stage[4].transitionStep, -32);
  EXPECT_EQ(stage[5].transitionStep, -32);
  EXPECT_EQ(hidden, "NM");
  scene.effectOn = false;
  GivePicture(stage[6], 0, 10, 10, 0xFFFF0000, 255);
  EXPECT_TRUE(ChrOutCommand(scene, &stage[6], nullptr));
  EXPECT_EQ(stage[6].GetAlpha(), 0);
  EXPECT_FALSE(ChrOutCommand(scene, nullptr, &stage[6]));
}

TEST_F(TransitionCommands, ShakesAndTheirWaits) {
  EXPECT_TRUE(ShakeCommand(&stage[2], 5));
  EXPECT_EQ(stage[2].motionCount, 5);
  // motion[0] and motion[2] are the left and right limits of the shake, so their difference is
  // twice the reach: 10 means 5 pixels to either side.
  EXPECT_EQ(stage[2].motion[2] - stage[2].motion[0], 10);
  // With -1 for both numbers layers 1 to 3 shake together, 6 times and 12 pixels to either side.
  EXPECT_TRUE(TateyureCommand(scene, -1, -1));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(stage[i].motionMode, MotionShake);
    EXPECT_EQ(stage[i].motionCount, 6);
    EXPECT_EQ(stage[i].motion[2] - stage[i].motion[0], 24);
  }
  // ShakeCommand gets no scene and so cannot reach the hooks. The M comes from TateyureCommand
  // with its defaults; the call with explicit numbers below hides nothing.
  EXPECT_EQ(hidden, "M");
  hidden.clear();
  TateyureCommand(scene, 3, 2);
  EXPECT_EQ(stage[1].motionCount, 3);
  EXPECT_EQ(stage[1].motion[2] - stage[1].motion[0], 4);
  EXPECT_EQ(hidden, "");
  StopCommand(&stage[1]);
  EXPECT_EQ(stage[1].motionMode, MotionNone);
}

// StopCommand ends the motion of a layer, which is separate state from its transition, so the fade
// keeps its step.
TEST_F(TransitionCommands, StopLeavesATransitionRunning) {
  FadeCommand(scene, FadeKindIn, nullptr, -1, "", "", -1, -1);
  StopCommand(&stage[1]);
  EXPECT_EQ(stage[1].transitionStep, 32);
}

// A step of -1 takes the opacity from 255 to 0 one unit per tick, hence 255 busy ticks. The
// command takes no scene, so effects and skipping cannot change its speed, and it does not ask for
// a wait.
TEST_F(TransitionCommands, BlurWithoutNumberIsASlowBlurOut) {
  EXPECT_FALSE(BlurCommand(&stage[1], -1, ""));
  EXPECT_EQ(stage[1].transition, TransitionBlur);
  EXPECT_EQ(stage[1].transitionStep, -1);
  EXPECT_EQ(TicksWhileBusy(stage[1]), 255);
}

// The composed screen becomes the picture of layer 1, so one fade takes everything away together.
// Layers 2 and 3 must lose their visible images, or they would stay in front at full strength
// while the frozen copy fades.
TEST_F(TransitionCommands, AllFadeOutFreezesTheScreenIntoTheBackgroundAndFades) {
  GivePicture(stage[2], 0, 50, 50, 0xFFFF0000, 255);
  GivePicture(stage[3], 0, 50, 50, 0xFF00FF00, 255);
  stage[3].SetPosition(100, 100);
  // An offset background shows that the layer returns to 0; the frozen copy is as large as the
  // screen and would otherwise be drawn shifted.
  stage[1].SetPosition(10, 10);
  EXPECT_TRUE(AllFadeOutCommand(scene, true));
  EXPECT_EQ(stage[1].surfaces[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(stage[1].x, 0);
  EXPECT_EQ(stage[1].surfaces[0].width, 800);
  // The mask drops the top byte, so only the colour is compared. Point (20, 20) lies in the 50
  // pixel square of layer 2, and (120, 120) in that of layer 3, which starts at (100, 100).
  EXPECT_EQ(PixelAt(stage[1].surfaces[0], 20, 20) & 0xFFFFFF, 0xFF0000u) << "layer 2 frozen in";
  EXPECT_EQ(PixelAt(stage[1].surfaces[0], 120, 120) & 0xFFFFFF, 0x00FF00u) << "layer 3 frozen in";
  EXPECT_FALSE(stage[2].HasVisibleImage());
  EXPECT_FALSE(stage[3].HasVisibleImage());
  EXPECT_EQ(stage[1].transitionStep, -32);
  EXPECT_EQ(hidden, "NM");
  scene.effectOn = false;
  AllFadeOutCommand(scene, false);
  EXPECT_EQ(stage[1].surfaces[0].colour, 0xFF000000u);
  EXPECT_EQ(stage[1].transitionStep, -83);
}

TEST_F(TransitionCommands, ExFadeOutWithoutASetOrWithEffectsOffIsAFadeToBlack) {
  // The first round passes -1, which names no set; the second names set 0 but has effects off. The
  // mask files exist in both, so their absence is not what prevents the wipe.
  for (bool effect : {true, false}) {
    scene.effectOn = effect;
    folder.WriteMaskSet('A', 2, 0);
    EXPECT_TRUE(ExFadeOutCommand(scene, nullptr, effect ? -1 : 0, "", ""));
    EXPECT_FALSE(wipe.IsActive());
    EXPECT_LT(stage[1].transitionStep, 0);
    // Gives the next round an opaque background to fade again.
    GivePicture(stage[1], 0, 800, 600, 0xFF336699, 255);
  }
}

TEST_F(TransitionCommands, ExFadeOutToBlackStartsTheWipeOnTheScreen) {
  folder.WriteMaskSet('A', 16, 128);
  EXPECT_TRUE(ExFadeOutCommand(scene, nullptr, 0, "", ""));
  EXPECT_TRUE(wipe.IsActive());
  EXPECT_EQ(wipe.maskCount, 16);
  EXPECT_EQ(wipe.target, &stage.screen);
  // A null first picture goes with the wipe to black: there is no old image to mix, only the
  // screen itself.
  EXPECT_EQ(wipe.first, nullptr);
  EXPECT_EQ(stage[1].GetAlpha(), 0);
  EXPECT_EQ(stage[1].surfaces[0].colour, 0xFF000000u);
  // The fixture fills the screen with black, so this colour can only come from drawing layer 1
  // before it was made transparent.
  EXPECT_EQ(PixelAt(stage.screen, 0, 0) & 0xFFFFFF, 0x336699u) << "the screen was redrawn first";
  EXPECT_EQ(hidden, "NM");
  int ticks = 0;
  while (wipe.Step()) ++ticks;
  // The 16 masks give 16 steps that return true, and the 17th returns false. The loop does not
  // count that last call, hence the + 1.
  EXPECT_EQ(ticks + 1, 17);
  EXPECT_EQ(PixelAt(stage.screen, 400, 300), 0u);
}

// Set numbers select letters from A on, so 2 reads the C masks. The new picture goes into image 0
// of the given layer and a copy of the old screen into image 1, and the wipe blends the two.
TEST_F(TransitionCommands, ExFadeOutToAPictureMixesTheOldScreenIntoIt) {
  folder.WriteMaskSet('C', 3, 0);
  EXPECT_TRUE(ExFadeOutCommand(scene, &stage[10], 2, "bg\\room.bmp", ""));
  ASSERT_TRUE(wipe.IsActive());
  EXPECT_EQ(wipe.first, &stage[10].surfaces[1]);
  EXPECT_EQ(wipe.second, &stage[10].surfaces[0]);
  EXPECT_EQ(PixelAt(stage[10].surfaces[1], 0, 0) & 0xFFFFFF, 0x336699u);
  while (wipe.Step()) {
  }
  // The old screen copy lives only as long as the wipe; at the end the layer is left with the
  // opaque new picture alone.
  EXPECT_FALSE(stage[10].surfaces[1].HasPixels());
  EXPECT_EQ(stage[10].surfaces[0].alpha, 255);
  EXPECT_EQ(PixelAt(stage.screen, 5, 5) & 0xFFFFFF, 0x806040u);
}

// Both layers are checked before anything starts, so a null one leaves the wipe inactive. A
// successful start also returns false, which means that IsActive and not the result tells the two
// apart.
TEST_F(TransitionCommands, ExFadeNeedsBothLayersAndDoesNotWait) {
  folder.WriteMaskSet('A', 1, 255);
  EXPECT_FALSE(ExFadeCommand(scene, &stage[1], nullptr, 0));
  EXPECT_FALSE(wipe.IsActive());
  // The incoming layer begins at opacity 0. When the wipe ends it is set to 255 and the outgoing
  // picture is destroyed.
  GivePicture(stage[2], 0, 800, 600, 0xFF00FF00, 0);
  EXPECT_FALSE(ExFadeCommand(scene, &stage[1], &stage[2], 0));
  EXPECT_TRUE(wipe.IsActive());
  while (wipe.Step()) {
  }
  EXPECT_FALSE(stage[1].surfaces[0].HasPixels());
  EXPECT_EQ(stage[2].surfaces[0].alpha, 255);
}

}  // namespace
