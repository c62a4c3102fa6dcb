// Fixed-advance layout of Shift-JIS text and the extent of a style's text.

#include <gtest/gtest.h>

#include <string>

#include "graphics/TextStyle.h"

namespace {

// Checks where each character of a Shift-JIS text falls and how large a rectangle the whole text
// covers. LayoutChar walks from the start of the text to an index, returns the code found there
// and gives its pen offset in dx and dy; TextExtent applies the same advances to a style's text.
// ASCII advances half the size, other characters the full size, and a line feed sets x to 0 and
// adds size + 2 to y.
struct SLayoutCase {
  const char* label;
  std::string text;
  int size;
  int index;
  uint32_t code;
  int dx;
  int dy;
};

}  // namespace

TEST(LayoutChar, AdvancesAndLineFeeds) {
  using std::string;
  // Texts with a zero byte are built with an explicit length, since a plain literal would stop at
  // the zero. A zero is not taken as a trail byte, unlike 0x0A: otherwise index 1 of the last case
  // would be 'B'.
  const SLayoutCase cases[] = {
      {"first character", "AB\x8A\xBF", 22, 0, 'A', 0, 0},
      {"ASCII advances half the size", "AB\x8A\xBF", 22, 1, 'B', 11, 0},
      {"two-byte character after two ASCII", "AB\x8A\xBF", 22, 2, 0x8ABF, 22, 0},
      {"past the end: code 0, pen at the end", "AB\x8A\xBF", 22, 3, 0, 44, 0},
      {"far past the end", "AB\x8A\xBF", 22, 50, 0, 44, 0},
      {"line feed", "A\nB", 22, 2, 'B', 0, 24},
      {"line feed code itself", "A\nB", 22, 1, 10, 11, 0},
      {"two line feeds", "\x8A\xBF\n\nB", 22, 3, 'B', 0, 48},
      {"full-width space", "\x81\x40" "A", 22, 1, 'A', 22, 0},
      {"space is ASCII", " A", 22, 1, 'A', 11, 0},
      {"underscore advances like ASCII", "_A", 22, 1, 'A', 11, 0},
      {"half-width katakana advance the full size", "\xB1\xB2\xB3", 22, 2, 0xB3, 44, 0},
      {"0x80 counts as ASCII", "\x80" "A", 22, 1, 'A', 11, 0},
      {"other single bytes advance the full size", "\xA0\xFD\xFE\xFF" "A", 22, 4, 'A', 88, 0},
      {"odd size: ASCII advance rounds down", "AAB", 23, 2, 'B', 22, 0},
      {"size 16", "A\x82\xA0\nB", 16, 3, 'B', 0, 18},
      {"line feed after two-byte text resets x only", "\x82\xA0\x82\xA2\nB", 22, 3, 'B', 0, 24},
      {"empty text", "", 22, 0, 0, 0, 0},
      {"lead byte as the last byte is one character", "A\x82", 22, 1, 0x82, 11, 0},
      {"... and the text ends after it", "A\x82", 22, 2, 0, 33, 0},
      {"an invalid trail byte is still taken as the trail", "\x82\x0A" "B", 22, 1, 'B', 22, 0},
      {"a zero byte ends the text", string("A\0B", 3), 22, 1, 0, 11, 0},
      {"lead byte before a zero byte", string("\x82\0B", 3), 22, 1, 0, 22, 0},
  };
  for (const SLayoutCase& c : cases) {
    // No case expects a negative offset, so -1 exposes a call that leaves its outputs unset.
    int dx = -1, dy = -1;
    EXPECT_EQ(LayoutChar(c.text, c.size, c.index, dx, dy), c.code) << c.label;
    EXPECT_EQ(dx, c.dx) << c.label;
    EXPECT_EQ(dy, c.dy) << c.label;
  }
}

TEST(LayoutChar, NeverReadsPastTheView) {
  // The view ends on a lead byte whose trail byte lies just outside it.
  const char buffer[] = "A\x82\xA0";
  // Length 2 leaves 0xA0 outside, so reading on would give 0x82A0 instead of 0x82.
  std::string_view text(buffer, 2);
  int dx = 0, dy = 0;
  EXPECT_EQ(LayoutChar(text, 22, 1, dx, dy), 0x82u);
  EXPECT_EQ(LayoutChar(text, 22, 2, dx, dy), 0u);
  EXPECT_EQ(dx, 33);
}

TEST(TextExtent, CoversEveryCharacterCell) {
  struct SCase {
    const char* label;
    const char* text;  // null: a style without text
    int size;
    Rect extent;
  };
  // Each character counts as a full cell at its pen, size wide and size + 2 high. In "A\nBC" the C
  // stands at (11, 24), so the extent reaches 11 + 22 = 33 and 24 + 24 = 48.
  const SCase cases[] = {
      {"two ASCII and a kanji", "AB\x8A\xBF", 22, {0, 0, 44, 24}},
      {"one ASCII character still covers a full cell", "A", 22, {0, 0, 22, 24}},
      {"two lines", "A\nBC", 22, {0, 0, 33, 48}},
      {"a trailing line feed counts with its own position", "\x8A\xBF\n", 22, {0, 0, 44, 24}},
      {"half-width katakana", "\xB1\xB2", 20, {0, 0, 40, 22}},
      {"empty text", "", 22, {0, 0, 0, 0}},
      {"no text", nullptr, 22, {0, 0, 0, 0}},
  };
  for (const SCase& c : cases) {
    CTextStyle style;
    style.size = uint8_t(c.size);
    style.SetText(c.text);
    EXPECT_EQ(TextExtent(style), c.extent) << c.label;
  }
}
