// The entry box and the name dialog as objects: showing, focus, limits, reading back, keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Sjis.h"
#include "platform/VirtualKeys.h"
#include "textentry/NameDialog.h"
#include "textentry/TextEntry.h"

// Drives CTextEntry and CNameDialog directly: each test feeds an object text and virtual keys,
// then reads back its text, caret, placement or revision. An entry box needs Create and then
// ShowEntryBox(true) before it takes input, since showing it also gives it the focus; the dialog
// needs just Open, and Return closes it again. The revision is the sign of a visible change, so
// the tests compare two readings of it and never expect a fixed number.
TEST(TextEntry, ANewBoxIsHiddenEmptyWithoutPlaceAndWithTheSystemFont) {
  CTextEntry entry;
  entry.Create();
  EXPECT_FALSE(entry.Shown());
  EXPECT_FALSE(entry.Focused());
  EXPECT_TRUE(entry.Placement().IsEmpty());
  EXPECT_FALSE(entry.hasFont);
  EXPECT_EQ(entry.EntryText(), nullptr);
}

TEST(TextEntry, TypingReachesTheBoxOnlyWhileItHasTheFocus) {
  CTextEntry entry;
  entry.Create();
  EXPECT_FALSE(entry.TypeText("a"));
  entry.ShowEntryBox(true);
  EXPECT_TRUE(entry.TypeText("ab"));
  // Dropping the focus leaves the box on the screen, so the two refusals that follow come from the
  // missing focus and not from a hidden box.
  entry.DropFocus();
  EXPECT_TRUE(entry.Shown());
  EXPECT_FALSE(entry.TypeText("c"));
  EXPECT_FALSE(entry.EditKey(kVkBack));
  EXPECT_STREQ(entry.EntryText(), "ab");
  entry.ShowEntryBox(false);
  EXPECT_FALSE(entry.Shown());
}

TEST(TextEntry, TheLimitHoldsForTypingButNotForTheProgramsText) {
  CTextEntry entry;
  entry.Create();
  entry.SetLimit(4);
  entry.ShowEntryBox(true);
  entry.TypeText("abcdef");
  EXPECT_STREQ(entry.EntryText(), "abcd");
  // The program's text goes in whole, 16 bytes against a limit of 4. Typing is refused afterwards
  // because the box is already past its limit.
  entry.SetText("longer than four");
  EXPECT_STREQ(entry.EntryText(), "longer than four");
  EXPECT_FALSE(entry.TypeText("x"));
}

TEST(TextEntry, BackspaceTakesAWholeTwoByteCharacter) {
  CTextEntry entry;
  entry.Create();
  entry.ShowEntryBox(true);
  entry.TypeText("aあ");
  // One Backspace has to remove all bytes of the character; taking a single byte would leave a
  // broken half after the "a".
  EXPECT_TRUE(entry.EditKey(kVkBack));
  EXPECT_STREQ(entry.EntryText(), "a");
  EXPECT_TRUE(entry.EditKey(kVkBack));
  // An emptied box reads back as a null pointer, not as "", so callers must test for null before
  // using the text.
  EXPECT_EQ(entry.EntryText(), nullptr);
  EXPECT_FALSE(entry.EditKey(kVkBack));
}

TEST(TextEntry, AFontWithAFaceIsDescribedAndWithoutOneIsTheSystemFont) {
  CTextEntry entry;
  entry.Create();
  entry.SetEntryFont("Gothic", 24, true, false);
  EXPECT_TRUE(entry.hasFont);
  EXPECT_EQ(entry.fontDesc.height, 24);
  EXPECT_EQ(entry.fontDesc.weight, kFontWeightBold);
  EXPECT_EQ(entry.fontDesc.italic, 0);
  EXPECT_STREQ(entry.fontDesc.faceName, "Gothic");
  entry.SetEntryFont(nullptr, 10, false, true);
  EXPECT_FALSE(entry.hasFont);
}

TEST(TextEntry, AFaceNameKeepsAtMost31Bytes) {
  CTextEntry entry;
  entry.Create();
  const std::string face(40, 'f');
  entry.SetEntryFont(face.c_str(), 20, false, false);
  // The last byte of the field is kept for the terminating zero, so the 40-byte name is cut.
  EXPECT_EQ(std::strlen(entry.fontDesc.faceName), sizeof(entry.fontDesc.faceName) - 1);
}

TEST(TextEntry, EveryVisibleChangeCountsARevision) {
  CTextEntry entry;
  entry.Create();
  uint32_t r = entry.Revision();
  entry.Move(1, 2, 3, 4);
  EXPECT_NE(entry.Revision(), r);
  r = entry.Revision();
  // Reading the text is no visible change and must leave the revision alone.
  entry.EntryText();
  EXPECT_EQ(entry.Revision(), r);
}

TEST(NameDialog, ItStartsWithTheGivenTextAndReturnEndsIt) {
  CNameDialog dialog;
  dialog.Open(10, 20, "Yu");
  EXPECT_TRUE(dialog.IsOpen());
  EXPECT_TRUE(dialog.TypeText("ri"));
  // "Yu" and "ri" make "Yuri"; Backspace takes the last letter and leaves "Yur".
  EXPECT_EQ(dialog.KeyDown(kVkBack), NameKeyHandled);
  EXPECT_EQ(dialog.Text(), "Yur");
  EXPECT_EQ(dialog.KeyDown(kVkReturn), NameKeyDone);
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(dialog.KeyDown(kVkReturn), NameKeyIgnored);
  EXPECT_FALSE(dialog.TypeText("x"));
}

TEST(TextEntry, TheCaretMovesOnlyWhileTheBoxHasTheFocusAndAScriptsTextPutsItAtTheEnd) {
  CTextEntry entry;
  entry.Create();
  entry.ShowEntryBox(true);
  entry.TypeText("ac");
  uint32_t r = entry.Revision();
  // The caret goes from 2 to 1, between "a" and "c", so the "b" lands there and the caret ends
  // behind it, at 2.
  EXPECT_TRUE(entry.EditKey(kVkLeft));
  EXPECT_NE(entry.Revision(), r);
  EXPECT_TRUE(entry.TypeText("b"));
  EXPECT_STREQ(entry.EntryText(), "abc");
  EXPECT_EQ(entry.Caret(), 2u);
  entry.DropFocus();
  r = entry.Revision();
  EXPECT_FALSE(entry.EditKey(kVkHome));
  EXPECT_EQ(entry.Caret(), 2u);
  EXPECT_EQ(entry.Revision(), r);
  entry.TakeFocus();
  // Home moves the caret to 0 first, so its place at the end can come from SetText alone.
  entry.EditKey(kVkHome);
  entry.SetText("longer");
  EXPECT_EQ(entry.Caret(), entry.Text().size());
}

TEST(NameDialog, TheCaretEditsInsideTheNameAndStartsAtItsEnd) {
  CNameDialog dialog;
  dialog.Open(0, 0, "Yra");
  EXPECT_EQ(dialog.Caret(), 3u);
  // Two steps left take the caret from 3 to 1. The "u" then makes "Yura", and Delete after Home
  // removes the "Y".
  const uint32_t keys[] = {kVkLeft, kVkLeft};
  for (uint32_t vk : keys) {
    const uint32_t r = dialog.Revision();
    EXPECT_EQ(dialog.KeyDown(vk), NameKeyHandled);
    EXPECT_NE(dialog.Revision(), r);
  }
  EXPECT_TRUE(dialog.TypeText("u"));
  EXPECT_EQ(dialog.KeyDown(kVkEnd), NameKeyHandled);
  EXPECT_EQ(dialog.KeyDown(kVkHome), NameKeyHandled);
  EXPECT_EQ(dialog.KeyDown(kVkDelete), NameKeyHandled);
  EXPECT_EQ(dialog.Text(), "ura");
  EXPECT_EQ(dialog.Caret(), 0u);
  dialog.KeyDown(kVkReturn);
  // The caret stood at 0 when the dialog closed; opening again must not keep that place.
  dialog.Open(0, 0, "Yu");
  EXPECT_EQ(dialog.Caret(), 2u);
}

TEST(NameDialog, EscapeLeavesItOpen) {
  CNameDialog dialog;
  // A null start text opens the dialog with an empty name.
  dialog.Open(0, 0, nullptr);
  EXPECT_EQ(dialog.KeyDown(kVkEscape), NameKeyHandled);
  EXPECT_TRUE(dialog.IsOpen());
  EXPECT_EQ(dialog.Text(), "");
}

TEST(NameDialog, ItLiesAtItsPointWithItsFixedSize) {
  CNameDialog dialog;
  dialog.Open(30, 40, "");
  const Rect r = dialog.Placement();
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.Width(), kNameDialogWidth);
  EXPECT_EQ(r.Height(), kNameDialogHeight);
}

TEST(TextEntry, TakingTheFocusBackNeedsAnOpenBox) {
  CTextEntry entry;
  entry.Create();
  entry.TakeFocus();
  EXPECT_FALSE(entry.Focused());
  entry.ShowEntryBox(true);
  entry.DropFocus();
  entry.TakeFocus();
  EXPECT_TRUE(entry.Focused());
}
