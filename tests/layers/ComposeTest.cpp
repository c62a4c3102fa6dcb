// Composition of the frame from the layers and presentation of only the changed rectangle.
#include <gtest/gtest.h>

#include <vector>

#include "LayerFixture.h"
#include "layers/Compose.h"
#include "layers/MessageWindow.h"
#include "platform/Window.h"

namespace {

// A window back end that keeps what was presented.
struct SPresented {
  int left, top, right, bottom;
};
std::vector<SPresented> gPresented;

void RecordPresent(const SScreenImage&, int l, int t, int r, int b) {
  gPresented.push_back({l, t, r, b});
}

class Compose : public ::testing::Test {
 protected:
  void SetUp() override {
    static SWindowBackEnd backEnd;
    backEnd.present = RecordPresent;
    SetWindowBackEnd(&backEnd);
    CreateMainWindow(800, 600, "velmora");
    gPresented.clear();
    // A full-screen background and one character.
    GivePicture(scene[1], 0, 800, 600, 0xFF204060);
    GivePicture(scene[2], 0, 100, 200, 0xFFFF0000);
    scene[2].x = 300;
    scene[2].y = 100;
    ASSERT_TRUE(UpdateScreen(&scene.screen, scene.layers));
    gPresented.clear();
  }
  void TearDown() override {
    DestroyMainWindow();
    SetWindowBackEnd(nullptr);
  }
  SScene scene;
};

TEST_F(Compose, FirstFrameDrawsEverything) {
  EXPECT_EQ(PixelAt(scene.screen, 0, 0), 0xFF204060u);
  EXPECT_EQ(PixelAt(scene.screen, 300, 100), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(scene.screen, 399, 299), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(scene.screen, 400, 300), 0xFF204060u);
}

TEST_F(Compose, NothingChangedNothingPresented) {
  EXPECT_FALSE(ComposeScreen(scene.screen, scene.layers));
  EXPECT_FALSE(UpdateScreen(&scene.screen, scene.layers));
  EXPECT_TRUE(gPresented.empty());
  EXPECT_FALSE(UpdateScreen(nullptr, scene.layers));
}

TEST_F(Compose, MoveRedrawsOldAndNewPlaceInOneRectangle) {
  scene[2].SetPosition(500, 150);
  ASSERT_TRUE(UpdateScreen(&scene.screen, scene.layers));
  ASSERT_EQ(gPresented.size(), 1u);
  const SPresented& p = gPresented[0];
  EXPECT_EQ(p.left, 300);
  EXPECT_EQ(p.top, 100);
  EXPECT_EQ(p.right, 600);
  EXPECT_EQ(p.bottom, 350);
  EXPECT_EQ(scene.screen.dirty, (Rect{300, 100, 600, 350}));
  // The old place shows the background again.
  EXPECT_EQ(PixelAt(scene.screen, 310, 110), 0xFF204060u);
  EXPECT_EQ(PixelAt(scene.screen, 510, 160), 0xFFFF0000u);
}

TEST_F(Compose, ChangeOutsideTheScreenIsClippedAway) {
  GivePicture(scene[3], 0, 50, 50, 0xFF00FF00);
  scene[3].x = 900;
  EXPECT_FALSE(UpdateScreen(&scene.screen, scene.layers));
  EXPECT_TRUE(gPresented.empty());
}

TEST_F(Compose, LayersDrawInAscendingOrder) {
  GivePicture(scene[50], 0, 10, 10, 0xFF0000FF);
  GivePicture(scene[4], 0, 10, 10, 0xFF00FF00);
  scene[50].x = scene[4].x = 320;
  scene[50].y = scene[4].y = 120;
  ASSERT_TRUE(ComposeScreen(scene.screen, scene.layers));
  EXPECT_EQ(PixelAt(scene.screen, 325, 125), 0xFF0000FFu);
}

TEST_F(Compose, ScreenIsNotClearedFirst) {
  // A pixel no visible image covers keeps its former value.
  scene[1].surfaces[0].SetVisible(false);
  scene.screen.Fill(0xFF112233);
  scene[2].dirty = Rect{-10, -10, 110, 210};
  ASSERT_TRUE(ComposeScreen(scene.screen, scene.layers));
  // Hiding the background changed its whole area.
  EXPECT_EQ(scene.screen.dirty, (Rect{0, 0, 800, 600}));
  EXPECT_EQ(PixelAt(scene.screen, 295, 95), 0xFF112233u);
  EXPECT_EQ(PixelAt(scene.screen, 300, 100), 0xFFFF0000u);
}

// However a picture leaves its place, the next composition redraws that place from the layers
// below, and only around the old and new place.
TEST_F(Compose, APictureLeavingItsPlaceIsRedrawnThere) {
  struct SCase {
    const char* name;
    void (*change)(CLayer& layer);
    int x, y;  // a pixel the picture left
  };
  const SCase cases[] = {
      {"reset", [](CLayer& l) { l.Reset(LayerPlain); }, 350, 200},
      {"hidden", [](CLayer& l) { l.surfaces[0].SetVisible(false); }, 350, 200},
      {"image offset", [](CLayer& l) { l.surfaces[0].x = 150; }, 350, 200},
      {"transparent, then moved", [](CLayer& l) { l.SetAlpha(0); l.SetPosition(500, 100); }, 350, 200},
      {"smaller picture", [](CLayer& l) { GivePicture(l, 0, 5, 5, 0xFFFF0000); }, 350, 200},
      {"destroyed", [](CLayer& l) { l.surfaces[0].Destroy(); }, 350, 200},
      {"alpha without marking", [](CLayer& l) { l.surfaces[0].alpha = 0; }, 350, 200},
      {"pressed", [](CLayer& l) { l.buttonState = kButtonPressed; }, 300, 100},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    GivePicture(scene[2], 0, 100, 200, 0xFFFF0000);
    scene[2].buttonState = 0;
    scene[2].SetPosition(300, 100);
    ASSERT_TRUE(ComposeScreen(scene.screen, scene.layers));
    ASSERT_EQ(PixelAt(scene.screen, 300, 100), 0xFFFF0000u);
    c.change(scene[2]);
    ASSERT_TRUE(ComposeScreen(scene.screen, scene.layers));
    EXPECT_EQ(PixelAt(scene.screen, c.x, c.y), 0xFF204060u);
    EXPECT_LE(scene.screen.dirty.right, 601);
    EXPECT_EQ(scene.screen.dirty.top, 100);
  }
}

// Places where a picture left without its area being marked: the frame animation hiding a
// larger picture for a smaller one, and a message window's text box made again elsewhere (its
// outlined text image is created anew, which replaced the marking of the old one).
TEST_F(Compose, AnimationAndTextBoxLeaveNothingBehind) {
  GivePicture(scene[4], 0, 200, 100, 0xFF00FF00);
  GivePicture(scene[4], 1, 10, 10, 0xFF0000FF);
  scene[4].surfaces[1].SetVisible(false);
  scene[4].motionMode = MotionAnimate;
  scene[4].motionCount = 2;
  ASSERT_TRUE(ComposeScreen(scene.screen, scene.layers));
  ASSERT_EQ(PixelAt(scene.screen, 150, 50), 0xFF00FF00u);
  scene[4].Tick();  // image 1 now
  ASSERT_TRUE(ComposeScreen(scene.screen, scene.layers));
  EXPECT_EQ(PixelAt(scene.screen, 150, 50), 0xFF204060u);
  EXPECT_EQ(PixelAt(scene.screen, 5, 5), 0xFF0000FFu);

  const int32_t first[4] = {500, 400, 700, 500}, second[4] = {20, 400, 120, 450};
  MakeTextSurface(&scene[9], first);
  scene[9].surfaces[kLayerTextImage].Fill(0xFFFFFFFF);
  scene[9].SetAlpha(255);
  ASSERT_TRUE(ComposeScreen(scene.screen, scene.layers));
  ASSERT_EQ(PixelAt(scene.screen, 600, 450), 0xFFFFFFFFu);
  MakeTextSurface(&scene[9], second);
  ASSERT_TRUE(ComposeScreen(scene.screen, scene.layers));
  EXPECT_EQ(PixelAt(scene.screen, 600, 450), 0xFF204060u);
  EXPECT_EQ(PixelAt(scene.screen, 700, 450), 0xFF204060u);  // the outline's column too
}

TEST_F(Compose, BackgroundFadedOutShowsItsColour) {
  scene[1].surfaces[0].colour = 0xFFFFFFFF;
  scene[1].SetAlpha(0);
  ASSERT_TRUE(UpdateScreen(&scene.screen, scene.layers));
  ASSERT_EQ(gPresented.size(), 1u);
  EXPECT_EQ(gPresented[0].right - gPresented[0].left, 800);
  EXPECT_EQ(PixelAt(scene.screen, 10, 10) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_FALSE(scene[1].surfaces[0].HasAlphaChannel());
}

TEST_F(Compose, WipePresentsTheWholeScreenAndKeepsLayerChanges) {
  scene[2].SetPosition(0, 0);
  scene.screen.MarkDirty();
  EXPECT_TRUE(UpdateScreen(&scene.screen, scene.layers, true));
  ASSERT_EQ(gPresented.size(), 1u);
  EXPECT_EQ(gPresented[0].right, 800);
  EXPECT_EQ(gPresented[0].bottom, 600);
  // The move is still pending and reaches the screen after the wipe.
  EXPECT_FALSE(scene[2].CollectDirty().IsEmpty());
  EXPECT_TRUE(ComposeScreen(scene.screen, scene.layers));
  EXPECT_EQ(PixelAt(scene.screen, 5, 5), 0xFFFF0000u);
}

TEST_F(Compose, PaintShowsTheWholeScreenWithoutComposing) {
  scene[2].SetPosition(0, 0);
  Present(scene.screen, true);
  ASSERT_EQ(gPresented.size(), 1u);
  EXPECT_EQ(gPresented[0].left, 0);
  EXPECT_EQ(gPresented[0].right, 800);
  EXPECT_EQ(PixelAt(scene.screen, 5, 5), 0xFF204060u);
}

}  // namespace
