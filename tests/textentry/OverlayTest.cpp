// The box and the dialog drawn over the composed screen, and the screen given back when they go.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/Surface.h"
#include "layers/Layer.h"
#include "textentry/EntryOverlay.h"
#include "textentry/NameDialog.h"
#include "textentry/TextEntry.h"

namespace {

constexpr uint32_t kBackground = 0xFF204060;

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen.Create(800, 600));
    screen.Fill(kBackground);
    entry.Create();
    SetMainTextEntry(&entry);
    SetMainNameDialog(&dialog);
  }
  void TearDown() override {
    ForgetEntryOverlay();
    SetMainTextEntry(nullptr);
    SetMainNameDialog(nullptr);
  }
  bool Update() { return UpdateScreenWithEntry(&screen, layers, false); }
  uint32_t At(int x, int y) const { return *screen.PixelRow(x, y); }
  int CountNot(uint32_t colour, const Rect& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) != colour;
    return n;
  }

  CSurface screen;
  CLayer* layers[kLayerCount + 1] = {};
  CTextEntry entry;
  CNameDialog dialog;
};

}  // namespace

TEST_F(OverlayTest, AnOpenBoxCoversItsPlaceAndOnlyIt) {
  entry.Move(100, 200, 120, 30);
  entry.ShowEntryBox(true);
  EXPECT_TRUE(Update());
  EXPECT_NE(At(100, 200), kBackground);
  EXPECT_NE(At(219, 229), kBackground);
  EXPECT_EQ(At(99, 200), kBackground);
  EXPECT_EQ(At(220, 229), kBackground);
  EXPECT_EQ(At(100, 230), kBackground);
  EXPECT_EQ(screen.dirty.left, 100);
  EXPECT_EQ(screen.dirty.Width(), 120);
}

TEST_F(OverlayTest, NothingChangedPresentsNothing) {
  entry.Move(10, 10, 50, 20);
  entry.ShowEntryBox(true);
  EXPECT_TRUE(Update());
  EXPECT_FALSE(Update());
  entry.ShowEntryBox(true);
  entry.TypeText("a");
  EXPECT_TRUE(Update());
}

TEST_F(OverlayTest, HidingOrMovingTheBoxGivesTheScreenBack) {
  Rect all;
  all.Set(0, 0, 800, 600);
  entry.Move(100, 200, 120, 30);
  entry.ShowEntryBox(true);
  Update();
  entry.Move(300, 300, 60, 20);
  Update();
  Rect old;
  old.Set(100, 200, 120, 30);
  EXPECT_EQ(CountNot(kBackground, old), 0);
  entry.ShowEntryBox(false);
  EXPECT_TRUE(Update());
  EXPECT_EQ(CountNot(kBackground, all), 0);
}

TEST_F(OverlayTest, TheDialogLiesOverTheBoxWithABorder) {
  entry.Move(100, 100, 200, 40);
  entry.ShowEntryBox(true);
  dialog.Open(150, 110, "");
  Update();
  const Rect d = dialog.Placement();
  EXPECT_EQ(At(d.left, d.top), 0xFF000000u);
  EXPECT_EQ(At(d.left + 70, d.top + 1), 0xFFFFFFFFu);
  dialog.KeyDown(0x0D);
  entry.ShowEntryBox(false);
  Update();
  Rect all;
  all.Set(0, 0, 800, 600);
  EXPECT_EQ(CountNot(kBackground, all), 0);
}

TEST_F(OverlayTest, ABoxOutsideTheScreenIsClipped) {
  entry.Move(780, 590, 100, 100);
  entry.ShowEntryBox(true);
  EXPECT_TRUE(Update());
  EXPECT_NE(At(799, 599), kBackground);
  entry.ShowEntryBox(false);
  Update();
  EXPECT_EQ(At(799, 599), kBackground);
}

TEST_F(OverlayTest, ALayerChangingUnderTheBoxLeavesTheBoxOnTop) {
  constexpr uint32_t kPicture = 0xFF10A010;
  CLayer background(1);
  CSurface& image = background.surfaces[0];
  ASSERT_TRUE(image.Create(800, 600));
  image.Fill(kPicture);
  image.SetVisible(true);
  image.alpha = 255;
  layers[1] = &background;
  entry.Move(100, 100, 80, 20);
  entry.ShowEntryBox(true);
  Update();
  const uint32_t boxPixel = At(150, 110);
  image.Fill(kBackground);
  background.MarkAllDirty();
  EXPECT_TRUE(Update());
  EXPECT_EQ(At(150, 110), boxPixel);
  EXPECT_EQ(At(50, 50), kBackground);
  entry.ShowEntryBox(false);
  Update();
  Rect all;
  all.Set(0, 0, 800, 600);
  EXPECT_EQ(CountNot(kBackground, all), 0);
  layers[1] = nullptr;
}
