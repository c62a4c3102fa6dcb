// The mask wipe: the number of ticks, the mixing and darkening, the closing step, and masks
// that are missing or of the wrong kind.
#include <gtest/gtest.h>

#include "TransitionFixture.h"
#include "layers/MaskWipe.h"

namespace {

// Steps a CMaskWipe by hand and reads single pixels back from the screen. Start counts the
// numbered mask files of the chosen set, so a test writes them into the game folder first; each
// Step that returns true uses up one mask, and the Step that returns false closes the wipe. The
// screen, the first picture and the second have different colours, so a pixel tells which of them
// it came from.
constexpr uint32_t kOld = 0xFF204060;
constexpr uint32_t kNew = 0xFF80A0C0;

class MaskWipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.Create(800, 600);
    screen.alpha = 255;
    screen.SetAlphaChannel(false);
    screen.Fill(0xFF999999);
    first.Create(800, 600);
    first.Fill(kOld);
    second.Create(800, 600);
    second.Fill(kNew);
  }
  // Steps the wipe to its end; the number of Step calls, the closing one included.
  int RunToEnd() {
    int n = 0;
    // The bound of 100 turns a wipe that never ends into a wrong count instead of a hanging test.
    while (n < 100) {
      ++n;
      if (!wipe.Step()) break;
    }
    return n;
  }
  CGameFolder folder;
  CSurface screen, first, second;
  CMaskWipe wipe;
};

TEST_F(MaskWipeTest, SixteenMasksTakeSixteenTicksAndAClosingOne) {
  folder.WriteMaskSet('A', 16, 128);
  wipe.Start(&screen, 0, &first, &second);
  EXPECT_TRUE(wipe.IsActive());
  EXPECT_EQ(wipe.maskCount, 16);
  EXPECT_EQ(RunToEnd(), 16 + 1);
  EXPECT_FALSE(wipe.IsActive());
}

TEST_F(MaskWipeTest, TheListEndsAtTheFirstMissingMask) {
  folder.WriteMaskSet('B', 8, 0);
  // Masks 00 to 07 exist and 08 does not, so number 09 is never reached and the count stays 8.
  folder.WriteMask("obj/mask_B09.bmp", 800, 600, 0);
  wipe.Start(&screen, 1, &first, &second);
  EXPECT_EQ(wipe.maskCount, 8);
  EXPECT_EQ(RunToEnd(), 8 + 1);
}

TEST_F(MaskWipeTest, WithoutMasksTheFirstStepCloses) {
  second.alpha = 255;
  wipe.Start(&screen, 3, &first, &second);
  EXPECT_TRUE(wipe.IsActive());
  EXPECT_EQ(wipe.maskCount, 0);
  EXPECT_FALSE(wipe.Step());
  EXPECT_EQ(PixelAt(screen, 0, 0), kNew);
}

TEST_F(MaskWipeTest, FullMaskShowsTheFirstPictureAndEmptyMaskTheSecond) {
  // A mask value of 255 keeps the first picture and 0 shows the second, one mask per step.
  folder.WriteMask("obj/mask_A00.bmp", 800, 600, 255);
  folder.WriteMask("obj/mask_A01.bmp", 800, 600, 0);
  wipe.Start(&screen, 0, &first, &second);
  ASSERT_TRUE(wipe.Step());
  EXPECT_EQ(PixelAt(screen, 0, 0), kOld);
  EXPECT_EQ(PixelAt(screen, 799, 599), kOld);
  ASSERT_TRUE(wipe.Step());
  EXPECT_EQ(PixelAt(screen, 400, 300), kNew);
}

TEST_F(MaskWipeTest, ClosingStepDrawsTheSecondDestroysTheFirstAndMakesTheSecondOpaque) {
  folder.WriteMaskSet('A', 2, 255);
  second.alpha = 255;
  wipe.Start(&screen, 0, &first, &second);
  EXPECT_EQ(RunToEnd(), 3);
  EXPECT_EQ(PixelAt(screen, 10, 10), kNew);
  // The closing step frees the first picture's pixels, so a caller cannot draw from it after the
  // wipe.
  EXPECT_FALSE(first.HasPixels());
  EXPECT_EQ(second.alpha, 255);
  EXPECT_TRUE(second.HasPixels());
}

TEST_F(MaskWipeTest, WipeToBlackDarkensAndEndsTransparentBlack) {
  folder.WriteMask("obj/mask_A00.bmp", 800, 600, 128);
  // With no pictures given, the wipe darkens what is already on the screen.
  wipe.Start(&screen, 0, nullptr, nullptr);
  ASSERT_TRUE(wipe.Step());
  const uint32_t half = PixelAt(screen, 5, 5);
  EXPECT_LT(half & 0xFF, 0x99u);
  EXPECT_GT(half & 0xFF, 0u);
  EXPECT_FALSE(wipe.Step());
  // The whole value is 0, the alpha byte included.
  EXPECT_EQ(PixelAt(screen, 5, 5), 0u);
  EXPECT_EQ(PixelAt(screen, 799, 599), 0u);
}

TEST_F(MaskWipeTest, MasksOfTheWrongSizeOrDepthLeaveTheScreenButKeepTheLength) {
  // One mask has the wrong size, one the wrong depth, and one breaks off after 4 bytes. Each still
  // counts and takes its tick, so the wipe's length does not depend on whether a mask can be used.
  folder.WriteMask("obj/mask_A00.bmp", 640, 480, 255);
  folder.WritePicture("obj/mask_A01.bmp", 800, 600, 0xFFFFFF);
  folder.Write("obj/mask_A02.bmp", {'B', 'M', 1, 2});
  wipe.Start(&screen, 0, &first, &second);
  EXPECT_EQ(wipe.maskCount, 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(wipe.Step());
    EXPECT_EQ(PixelAt(screen, 0, 0), 0xFF999999u);
  }
  EXPECT_FALSE(wipe.Step());
}

TEST_F(MaskWipeTest, TopDownAndPaddedMasksAreReadRowByRow) {
  CSurface small, a, b;
  small.Create(6, 3);
  small.Fill(0xFF000000);
  a.Create(6, 3);
  a.Fill(kOld);
  b.Create(6, 3);
  b.Fill(kNew);
  // A negative height marks a BMP stored from the top row down. Rows of 6 one-byte pixels are
  // padded to 8 bytes, which a reader must skip.
  folder.WriteMask("obj/mask_A00.bmp", 6, -3, 255);
  wipe.Start(&small, 0, &a, &b);
  ASSERT_TRUE(wipe.Step());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(small, x, y), kOld);
}

TEST_F(MaskWipeTest, SecondSmallerThanTheScreenIsHarmless) {
  folder.WriteMaskSet('A', 2, 100);
  CSurface tiny;
  tiny.Create(10, 10);
  tiny.Fill(kNew);
  tiny.alpha = 255;
  wipe.Start(&screen, 0, &first, &tiny);
  EXPECT_EQ(RunToEnd(), 3);
  // The point (5, 5) lies inside the 10x10 picture.
  EXPECT_EQ(PixelAt(screen, 5, 5), kNew);
}

TEST_F(MaskWipeTest, NothingWithoutATargetAndANewStartReplacesTheMasks) {
  folder.WriteMaskSet('A', 4, 10);
  wipe.Start(nullptr, 0, &first, &second);
  EXPECT_FALSE(wipe.IsActive());
  wipe.Start(&screen, 0, &first, &second);
  EXPECT_EQ(wipe.maskCount, 4);
  // Set 2 has no files, so nothing of the 4 masks loaded before may remain.
  wipe.Start(&screen, 2, &first, &second);
  EXPECT_EQ(wipe.maskCount, 0);
  EXPECT_EQ(wipe.step, 0);
  EXPECT_EQ(wipe.maskSet, 2);
}

}  // namespace
