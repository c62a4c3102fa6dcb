// Typing into a Shift-JIS field, taking characters away and cutting texts to their fields.
#include <gtest/gtest.h>

#include <string>

#include "platform/Sjis.h"
#include "textentry/SjisEdit.h"

TEST(SjisEdit, TypedTextIsConvertedToShiftJis) {
  std::string text;
  EXPECT_EQ(AppendTypedText(text, "Aki名前", 255), 5);
  EXPECT_EQ(text, Utf8ToSjis("Aki名前"));
}

TEST(SjisEdit, CharactersWithoutAShiftJisFormAndControlsAreDropped) {
  std::string text;
  // An emoji and a Hangul syllable have no form in the code page; tab and line feed are keys.
  EXPECT_EQ(AppendTypedText(text, "a\xF0\x9F\x98\x80\t\xEA\xB0\x80\nb", 255), 2);
  EXPECT_EQ(text, "ab");
}

TEST(SjisEdit, TheLimitCountsBytesAndRefusesAWholeCharacter) {
  std::string text;
  const std::string kana = Utf8ToSjis("あ");
  // Three bytes of room: one two-byte character fits, the second would take four.
  EXPECT_EQ(AppendTypedText(text, "ああ", 3), 1);
  EXPECT_EQ(text, kana);
  EXPECT_EQ(AppendTypedText(text, "xy", 3), 1);
  EXPECT_EQ(text, kana + "x");
}

TEST(SjisEdit, RemovingTheLastCharacterTakesBothBytesOfATwoByteOne) {
  std::string text = Utf8ToSjis("aあ");
  ASSERT_EQ(text.size(), 3u);
  EXPECT_TRUE(RemoveLastChar(text));
  EXPECT_EQ(text, "a");
  EXPECT_TRUE(RemoveLastChar(text));
  EXPECT_FALSE(RemoveLastChar(text));
}

TEST(SjisEdit, ATrailByteThatLooksLikeASingleByteCharacterStaysWithItsLead) {
  // "ソ" is 0x83 0x5C: its trail byte is the backslash.
  std::string text = Utf8ToSjis("xソ");
  ASSERT_EQ(text.back(), '\\');
  EXPECT_TRUE(RemoveLastChar(text));
  EXPECT_EQ(text, "x");
}

TEST(SjisEdit, CuttingNeverSplitsACharacter) {
  const std::string text = Utf8ToSjis("abあい");
  EXPECT_EQ(CutSjis(text, 3), "ab");
  EXPECT_EQ(CutSjis(text, 4), text.substr(0, 4));
  EXPECT_EQ(CutSjis(text, 100), text);
}
