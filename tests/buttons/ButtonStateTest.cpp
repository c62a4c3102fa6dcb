// The button state machine of a layer: images per state, the pointer handlers, the commands
// that change a button.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ButtonFixture.h"

namespace {

// Runs single layers through the button state machine without an engine. MakeTestButton supplies
// an enabled button, SetButtonState chooses which image shows, and the pointer handlers move
// between states while dragState remembers a press (2) until the release. A click therefore needs
// a press and a release on the same layer; leaving it in between is allowed. The later tests cover
// the functions that create, change and bind a button. In this table a button without a hot image
// shows its lit image when hot or pressed.
struct SStateCase {
  uint8_t state;
  int withHot;     // images shown with a hot image (bit i: image i)
  int withoutHot;  // images shown without one
};

TEST(ButtonStateTest, EachStateShowsItsImage) {
  const SStateCase cases[] = {
      {kButtonDisabled, 0b001, 0b001}, {kButtonLit, 0b010, 0b010}, {kButtonNormal, 0b001, 0b001},
      {kButtonHot, 0b100, 0b010},      {kButtonPressed, 0b100, 0b010},
  };
  for (const SStateCase& c : cases) {
    for (bool withHot : {true, false}) {
      CLayer layer(3);
      MakeTestButton(layer, 0, 0, 10, 10, withHot);
      SetButtonState(layer, kButtonLit);  // start from a look that differs from most
      SetButtonState(layer, c.state);
      EXPECT_EQ(VisibleImages(layer), withHot ? c.withHot : c.withoutHot)
          << "state " << int(c.state) << (withHot ? " with" : " without") << " hot image";
      EXPECT_EQ(layer.buttonState, c.state);
    }
  }
}

// These values, and the unknown 7, are stored as the state but choose no image, so the hot picture
// set before them stays. State and picture can therefore differ.
TEST(ButtonStateTest, KeepAndResetStatesLeaveTheImages) {
  for (uint8_t state : {uint8_t(kButtonKeep), kButtonReset, uint8_t(7)}) {
    CLayer layer(3);
    MakeTestButton(layer, 0, 0, 10, 10);
    SetButtonState(layer, kButtonHot);
    SetButtonState(layer, state);
    EXPECT_EQ(VisibleImages(layer), 0b100) << int(state);
    EXPECT_EQ(layer.buttonState, state);
  }
}

TEST(ButtonStateTest, ChangeMarksTheLayerAndNoChangeDoesNot) {
  CLayer layer(3);
  MakeTestButton(layer, 100, 50, 20, 10);
  // Building the button has marked the layer already; this makes the checks below see only what
  // SetButtonState marks.
  layer.ClearDirty();
  SetButtonState(layer, kButtonNormal);
  EXPECT_TRUE(layer.CollectDirty().IsEmpty());
  // The area is relative to the layer, not to its place at (100, 50). It joins the old picture, 0
  // to 20 by 0 to 10, with the new one shifted to 1 to 21 by 1 to 11.
  SetButtonState(layer, kButtonPressed);
  // The pressed picture is drawn one pixel right and down, so that pixel is covered too.
  EXPECT_EQ(layer.CollectDirty(), (Rect{0, 0, 21, 11}));
}

TEST(ButtonStateTest, PressMoveOffReleaseIsNoClick) {
  CLayer layer(3);
  MakeTestButton(layer, 100, 100, 50, 20);
  EXPECT_EQ(OnMouseMove(layer, 110, 110), 1);
  EXPECT_EQ(layer.buttonState, kButtonHot);
  EXPECT_EQ(OnMouseDown(layer, 110, 110), 1);
  EXPECT_EQ(layer.buttonState, kButtonPressed);
  EXPECT_EQ(layer.dragState, 2);
  // Leaving a held button gives it the normal look, but the press is dropped only by the release.
  EXPECT_EQ(OnMouseMove(layer, 300, 300), kNoHit);
  EXPECT_EQ(layer.buttonState, kButtonNormal);
  EXPECT_EQ(OnMouseUp(layer, 300, 300), kNoHit);
  EXPECT_EQ(layer.buttonState, kButtonNormal);
  EXPECT_EQ(layer.dragState, 0);
  EXPECT_EQ(VisibleImages(layer), 0b001);
}

// The right and bottom edges are outside: a button at 100 with width 50 ends at pixel 149. Because
// the press outlives the excursion, coming back shows pressed again, not just hot.
TEST(ButtonStateTest, PressMoveOffAndBackReleaseIsAClick) {
  CLayer layer(3);
  MakeTestButton(layer, 100, 100, 50, 20);
  EXPECT_EQ(OnMouseDown(layer, 149, 119), 1);  // the last pixel inside
  OnMouseMove(layer, 150, 119);                // just outside
  EXPECT_EQ(layer.buttonState, kButtonNormal);
  EXPECT_EQ(OnMouseMove(layer, 120, 105), 1);
  EXPECT_EQ(layer.buttonState, kButtonPressed);  // still held
  EXPECT_EQ(OnMouseUp(layer, 120, 105), 1);
  EXPECT_EQ(layer.buttonState, kButtonHot);
  EXPECT_EQ(layer.dragState, 0);
}

TEST(ButtonStateTest, ReleaseWithoutPressIsNoClick) {
  CLayer layer(3);
  MakeTestButton(layer, 0, 0, 50, 20);
  EXPECT_EQ(OnMouseDown(layer, 60, 10), kNoHit);
  // The press missed the button, so this release is no click, yet it still updates the look: the
  // pointer is on the button, which becomes hot.
  EXPECT_EQ(OnMouseUp(layer, 10, 10), kNoHit);
  EXPECT_EQ(layer.buttonState, kButtonHot);
}

// Both states turn the pointer away before anything is stored, so neither the drag state nor the
// picture changes, even with the pointer inside.
TEST(ButtonStateTest, DisabledAndLitButtonsIgnoreThePointer) {
  for (uint8_t state : {uint8_t(kButtonDisabled), uint8_t(kButtonLit)}) {
    CLayer layer(3);
    MakeTestButton(layer, 0, 0, 50, 20);
    SetButtonState(layer, state);
    const int shown = VisibleImages(layer);
    EXPECT_EQ(OnMouseMove(layer, 10, 10), kNoHit);
    EXPECT_EQ(OnMouseDown(layer, 10, 10), kNoHit);
    EXPECT_EQ(OnMouseUp(layer, 10, 10), kNoHit);
    EXPECT_EQ(layer.buttonState, state);
    EXPECT_EQ(layer.dragState, 0);
    EXPECT_EQ(VisibleImages(layer), shown);
    EXPECT_FALSE(IsHot(layer));
  }
}

// IsHot asks whether a button can be used, not whether the pointer is on it. Of the states tried
// only 3 and 4 pass, and the layer must also be of the button type and have an alpha above 0.
TEST(ButtonStateTest, OnlyShowingEnabledButtonsAreHot) {
  const struct {
    uint8_t state;
    bool hot;
  } cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, true}, {5, false}, {255, false}};
  for (const auto& c : cases) {
    CLayer layer(3);
    MakeTestButton(layer, 0, 0, 10, 10);
    // The field is set directly so that the state alone varies; the images stay as the helper left
    // them.
    layer.buttonState = c.state;
    EXPECT_EQ(IsHot(layer), c.hot) << int(c.state);
  }
  CLayer hidden(3);
  MakeTestButton(hidden, 0, 0, 10, 10);
  hidden.SetAlpha(0);
  EXPECT_FALSE(IsHot(hidden));
  CLayer plain(3);
  MakeTestButton(plain, 0, 0, 10, 10);
  plain.layerType = LayerPlain;
  EXPECT_FALSE(IsHot(plain));
}

TEST(ButtonStateTest, OtherLayerTypesDoNotReact) {
  CLayer layer(3);
  MakeTestButton(layer, 0, 0, 10, 10);
  // The layer keeps its button pictures and its state, so the type alone makes the handlers refuse
  // a pointer that lies inside.
  layer.layerType = LayerMessage;
  EXPECT_EQ(OnMouseDown(layer, 5, 5), kNoHit);
  EXPECT_EQ(OnMouseMove(layer, 5, 5), kNoHit);
  EXPECT_EQ(OnMouseUp(layer, 5, 5), kNoHit);
  EXPECT_EQ(layer.buttonState, kButtonNormal);
}

// The second argument selects the change: 2 makes the layer a button and leaves its alpha, -1
// enables and shows it, 0 disables it and 1 lights it. The last two arguments are the pointer,
// which decides between hot and normal when the button is enabled.
TEST(ButtonStateTest, ChangeButton) {
  CLayer layer(3);
  MakeTestButton(layer, 0, 0, 10, 10);
  layer.SetAlpha(0);
  layer.layerType = LayerPlain;
  ChangeButton(layer, 2, 5, 5);  // only the type
  EXPECT_EQ(layer.layerType, LayerButton);
  EXPECT_EQ(layer.buttonState, kButtonNormal);
  EXPECT_EQ(layer.GetAlpha(), 0);

  ChangeButton(layer, -1, 5, 5);  // enabled, shown, and hot under the pointer
  EXPECT_EQ(layer.GetAlpha(), 255);
  EXPECT_EQ(layer.buttonState, kButtonHot);
  ChangeButton(layer, 0, 5, 5);
  EXPECT_EQ(layer.buttonState, kButtonDisabled);
  EXPECT_EQ(VisibleImages(layer), 0b001);
  ChangeButton(layer, 1, 50, 50);
  EXPECT_EQ(layer.buttonState, kButtonLit);
  EXPECT_EQ(VisibleImages(layer), 0b010);
  // Enabling also works from the lit state; (50, 50) is outside the 10 x 10 button, so it becomes
  // normal.
  ChangeButton(layer, -1, 50, 50);
  EXPECT_EQ(layer.buttonState, kButtonNormal);
}

TEST(ButtonStateTest, BindKeepsAtMost31Bytes) {
  CLayer layer(3);
  const std::string exact(31, 'a');
  BindButton(layer, exact.c_str());
  EXPECT_EQ(std::string(layer.bindName), exact);
  // Of these 34 bytes the first 31 are kept.
  BindButton(layer, (exact + "bcd").c_str());
  EXPECT_EQ(std::string(layer.bindName), exact);
  // A two-byte character that would straddle the limit is left out whole.
  const std::string sjis = std::string(30, 'a') + "\x82\xa0";  // "aa...あ"
  BindButton(layer, sjis.c_str());
  EXPECT_EQ(std::string(layer.bindName), std::string(30, 'a'));
  // A null name removes the binding by leaving an empty string.
  BindButton(layer, nullptr);
  EXPECT_EQ(layer.bindName[0], 0);
}

TEST(ButtonStateTest, SetButtonImageRejectsIndicesOutsideTheFour) {
  CLayer layer(3);
  MakeTestButton(layer, 0, 0, 10, 10);
  // A refused index must leave the pictures already there untouched.
  for (int32_t index : {-1, 4, 255}) EXPECT_FALSE(SetButtonImage(layer, "missing.bmp", index));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(layer.surfaces[i].HasPixels());
}

TEST(ButtonStateTest, CreatedWithoutPictureIsTwoPanelsAndACaption) {
  CLayer layer(20);
  const Rect rect{0, 0, 80, 26};
  // The last four numbers are the button's place and the pointer. The pointer is 4 pixels inside,
  // and as no hot image is made, the hot state falls back to image 1.
  CreateButton(layer, "", -1, rect, "", 436, 566, 440, 570);
  EXPECT_EQ(layer.layerType, LayerButton);
  EXPECT_EQ(layer.x, 436);
  EXPECT_EQ(layer.y, 566);
  EXPECT_EQ(layer.GetAlpha(), 255);
  EXPECT_EQ(layer.surfaces[0].kind, KindFrame + 0);
  EXPECT_EQ(layer.surfaces[1].kind, KindFrame + 1);
  EXPECT_EQ(layer.surfaces[0].width, 80);
  EXPECT_FALSE(layer.surfaces[3].HasPixels());  // no caption without body text
  // The pointer already lies on it: it starts out hot, showing the lit panel.
  EXPECT_EQ(layer.buttonState, kButtonHot);
  EXPECT_EQ(VisibleImages(layer), 0b010);

  CLayer captioned(20);
  // With the pointer at (-1, -1) the button starts out normal.
  CreateButton(captioned, "", -1, rect, "OK", 0, 0, -1, -1);
  EXPECT_EQ(captioned.buttonState, kButtonNormal);
  const CSurface& caption = captioned.surfaces[kButtonImageCaption];
  ASSERT_TRUE(caption.HasPixels());
  EXPECT_EQ(caption.width, 80);
  // The caption image is as wide as the panel but begins one pixel to its left. VisibleImages
  // looks at images 0 to 2 only, so the caption is checked on its own.
  EXPECT_EQ(caption.x, -1);
  EXPECT_TRUE(caption.IsVisible());
  EXPECT_TRUE(caption.HasEdge());
  EXPECT_STREQ(captioned.style.Text(), "OK");
  EXPECT_EQ(captioned.style.colour, 0u);
  EXPECT_EQ(captioned.style.align, AlignCentre);
}

}  // namespace
