// Typing into a Shift-JIS field at a caret, taking characters away on either side of it,
// stepping over characters and cutting texts to their fields.
#include <gtest/gtest.h>

#include <string>

#include "platform/Sjis.h"
#include "textentry/SjisEdit.h"

namespace {

// "ソ" is 0x83 0x5C: its trail byte is the backslash, a single-byte character on its own.
struct SInsertCase {
  const char* before;  // UTF-8
  size_t caretChars;   // the caret, in characters from the start
  const char* typed;
  size_t limit;
  const char* after;
  int taken;
};

size_t ByteOffset(const std::string& sjis, size_t chars) {
  size_t pos = 0;
  while (chars-- > 0) pos = NextCharStart(sjis, pos);
  return pos;
}

}  // namespace

TEST(SjisEdit, TypedTextGoesInAtTheCaretWithinTheLimit) {
  const SInsertCase cases[] = {
      {"", 0, "Aki名前", 255, "Aki名前", 5},
      {"ac", 1, "b", 255, "abc", 1},
      {"名前", 1, "x", 255, "名x前", 1},
      {"名前", 0, "ソ", 255, "ソ名前", 1},
      {"xソ", 2, "y", 255, "xソy", 1},
      // An emoji and a Hangul syllable have no form in the code page; tab and line feed are keys.
      {"ab", 1, "a\xF0\x9F\x98\x80\t\xEA\xB0\x80\nb", 255, "aabb", 2},
      // Half-width kana would read as a lead byte: it cannot be held.
      {"ab", 1, "ｱ", 255, "ab", 0},
      // Three bytes of room: one two-byte character fits, the second would take four.
      {"", 0, "ああ", 3, "あ", 1},
      {"あ", 0, "xy", 3, "xあ", 1},
      {"abc", 1, "あd", 4, "adbc", 1},
  };
  for (const SInsertCase& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.typed);
    std::string text = Utf8ToSjis(c.before);
    size_t caret = ByteOffset(text, c.caretChars);
    const std::string tail = text.substr(caret);
    EXPECT_EQ(InsertTypedText(text, caret, c.typed, c.limit), c.taken);
    EXPECT_EQ(text, Utf8ToSjis(c.after));
    // The caret stays in front of what followed it.
    EXPECT_EQ(text.substr(caret), tail);
  }
}

TEST(SjisEdit, CharacterBoundariesStepOverWholeTwoByteCharacters) {
  // Every boundary of the text in order, found by the engine's rule.
  const std::string text = Utf8ToSjis("aソ名b");
  const size_t bounds[] = {0, 1, 3, 5, 6};
  ASSERT_EQ(text.size(), 6u);
  for (size_t i = 0; i + 1 < std::size(bounds); ++i) {
    EXPECT_EQ(NextCharStart(text, bounds[i]), bounds[i + 1]);
    EXPECT_EQ(PrevCharStart(text, bounds[i + 1]), bounds[i]);
  }
  EXPECT_EQ(NextCharStart(text, text.size()), text.size());
  EXPECT_EQ(PrevCharStart(text, 0), 0u);
  // The backslash trail of "ソ" is not a boundary: stepping back from inside finds its lead.
  EXPECT_EQ(PrevCharStart(text, 2), 1u);
}

TEST(SjisEdit, BackspaceAndDeleteTakeTheCharacterOnTheirSideOfTheCaret) {
  struct SCase {
    const char* before;
    size_t caretChars;
    bool forward;  // Delete rather than Backspace
    const char* after;
    size_t caretAfterChars;
    bool removed;
  };
  const SCase cases[] = {
      {"aあ", 2, false, "a", 1, true},   {"aあ", 1, false, "あ", 0, true},
      {"aあ", 0, false, "aあ", 0, false}, {"xソ", 2, false, "x", 1, true},
      {"aあ", 1, true, "a", 1, true},    {"aあ", 0, true, "あ", 0, true},
      {"aあ", 2, true, "aあ", 2, false},  {"ソx", 0, true, "x", 0, true},
      {"", 0, false, "", 0, false},     {"", 0, true, "", 0, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.before) + (c.forward ? " delete at " : " backspace at ") +
                 std::to_string(c.caretChars));
    std::string text = Utf8ToSjis(c.before);
    size_t caret = ByteOffset(text, c.caretChars);
    EXPECT_EQ(c.forward ? RemoveCharAfter(text, caret) : RemoveCharBefore(text, caret), c.removed);
    EXPECT_EQ(text, Utf8ToSjis(c.after));
    EXPECT_EQ(caret, ByteOffset(text, c.caretAfterChars));
  }
}

TEST(SjisEdit, CuttingNeverSplitsACharacter) {
  const std::string text = Utf8ToSjis("abあい");
  EXPECT_EQ(CutSjis(text, 3), "ab");
  EXPECT_EQ(CutSjis(text, 4), text.substr(0, 4));
  EXPECT_EQ(CutSjis(text, 100), text);
}
