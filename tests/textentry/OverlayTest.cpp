// The box and the dialog drawn over the composed screen, and the screen given back when they go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Surface.h"
#include "graphics/TextStyle.h"
#include "layers/Layer.h"
#include "platform/VirtualKeys.h"
#include "textentry/FieldDrawing.h"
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
  }
  bool Update() { return overlay.Update(&screen, layers, false, &entry, &dialog); }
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
  CEntryOverlay overlay;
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

namespace {

// The columns of the screen row through the middle of r that are drawn in pure black.
std::vector<int> BlackColumns(const CSurface& screen, const Rect& r) {
  std::vector<int> columns;
  const int y = r.top + r.Height() / 2;
  for (int x = r.left; x < r.right; ++x)
    if (*screen.PixelRow(x, y) == 0xFF000000u) columns.push_back(x);
  return columns;
}

int Advance(const std::string& text, int size) {
  int dx = 0, dy = 0;
  LayoutChar(text, size, 1 << 20, dx, dy);
  return dx;
}

}  // namespace

TEST(FieldScroll, ItMovesOnlyAsFarAsTheCaretNeeds) {
  struct SCase {
    int scroll, caretX, textEnd, inner, expected;
  };
  const SCase cases[] = {
      {0, 10, 20, 50, 0},     // everything fits
      {30, 10, 20, 50, 0},    // room after the text is given back
      {0, 80, 80, 36, 44},    // the caret past the right edge pulls the text left
      {44, 72, 80, 36, 44},   // a caret still in view leaves the text where it is
      {44, 40, 80, 36, 40},   // one before the left edge pulls it right
      {44, 0, 80, 36, 0},
      {10, 5, 100, 0, 5},     // no room at all: the caret itself is shown
  };
  for (const SCase& c : cases) {
    const int got = FieldScroll(c.scroll, c.caretX, c.textEnd, c.inner);
    EXPECT_EQ(got, c.expected) << c.scroll << " " << c.caretX << " " << c.textEnd << " " << c.inner;
    EXPECT_GE(c.caretX - got, 0);
    EXPECT_LE(c.caretX - got, std::max(c.inner, 0));
  }
}

TEST_F(OverlayTest, TheCaretIsDrawnWhereItStandsInTheText) {
  // Spaces leave no ink: the only black in the field is the caret.
  const std::string text = "    ";
  entry.Move(100, 200, 200, 30);
  entry.SetText(text.c_str());
  entry.ShowEntryBox(true);
  const Rect& r = entry.Placement();
  for (size_t chars = text.size() + 1; chars-- > 0;) {
    SCOPED_TRACE(chars);
    Update();
    EXPECT_EQ(BlackColumns(screen, r), std::vector<int>{r.left + kFieldMargin + Advance(text.substr(0, chars), 16)});
    entry.EditKey(kVkLeft);
  }
  entry.DropFocus();
  Update();
  EXPECT_TRUE(BlackColumns(screen, r).empty());
}

TEST_F(OverlayTest, ALongTextScrollsToKeepTheCaretInView) {
  const std::string text(10, ' ');
  entry.Move(100, 200, 40, 30);
  entry.SetText(text.c_str());
  entry.ShowEntryBox(true);
  const Rect& r = entry.Placement();
  const int step = Advance(" ", 16);
  Update();
  std::vector<int> atEnd = BlackColumns(screen, r);
  ASSERT_EQ(atEnd.size(), 1u);
  EXPECT_EQ(atEnd[0], r.right - kFieldMargin);
  // One step left stays in view: the text does not move, the caret does.
  entry.EditKey(kVkLeft);
  Update();
  EXPECT_EQ(BlackColumns(screen, r), std::vector<int>{atEnd[0] - step});
  entry.EditKey(kVkHome);
  Update();
  EXPECT_EQ(BlackColumns(screen, r), std::vector<int>{r.left + kFieldMargin});
  // From the start, stepping right moves the caret until it reaches the right edge.
  for (size_t i = 1; i <= text.size(); ++i) {
    entry.EditKey(kVkRight);
    Update();
    const std::vector<int> columns = BlackColumns(screen, r);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0], std::min(r.left + kFieldMargin + int(i) * step, int(r.right) - kFieldMargin));
  }
}

TEST_F(OverlayTest, TheDialogsCaretFollowsItsKeys) {
  dialog.Open(150, 110, "  ");
  const Rect d = dialog.Placement();
  Update();
  const std::vector<int> atEnd = BlackColumns(screen, d);
  dialog.KeyDown(kVkHome);
  Update();
  const std::vector<int> atStart = BlackColumns(screen, d);
  // The border is black at both edges; the caret is the column between them that moved.
  ASSERT_EQ(atEnd.size(), 3u);
  ASSERT_EQ(atStart.size(), 3u);
  EXPECT_EQ(atStart[1], d.left + kFieldMargin);
  EXPECT_EQ(atEnd[1], d.left + kFieldMargin + Advance("  ", kNameDialogTextSize));
}
