/*
 * Checks the conversion between Shift-JIS and UTF-8 in both directions. The strict functions
 * report failure and leave the output alone, while the lenient ones put a replacement where a
 * character does not convert and carry on with the rest.
 */
#include <gtest/gtest.h>

#include "platform/Sjis.h"

TEST(Sjis, RoundTripsTableOfTexts) {
  struct Case {
    const char* sjis;
    const char* utf8;
  } cases[] = {
      {"", ""},
      {"abc\\def", "abc\\def"},                                          // 0x5C stays a backslash
      {"\x83\x74\x83\x40\x83\x43\x83\x8B", "ファイル"},                  // two-byte katakana
      {"\xB1\xB2\xB3", "ｱｲｳ"},                                          // half-width katakana
      {"\x87\x40", "①"},                                                 // NEC special row
      {"\xFA\x40", "ⅰ"},                                                 // IBM extension
      {"\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73", "読み込み失敗"},
      {"\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", "ＭＳ ゴシック"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis) << c.utf8;
  }
}

TEST(Sjis, StrictConversionRefusesWhatDoesNotConvert) {
  std::string out = "untouched";
  EXPECT_FALSE(TrySjisToUtf8("ab\x82", out));  // lead byte without its trail
  EXPECT_EQ(out, "untouched");
  EXPECT_FALSE(TryUtf8ToSjis("\xF0\x9F\x98\x80", out));  // an emoji has no Shift-JIS code
  // Still the first value, since neither failed call wrote to it, not even the "ab" that converts
  // before the broken byte.
  EXPECT_EQ(out, "untouched");
  EXPECT_TRUE(TryUtf8ToSjis("曲.ogg", out));
  EXPECT_EQ(out, "\x8B\xC8.ogg");
}

TEST(Sjis, LenientConversionReplacesAndGoesOn) {
  EXPECT_EQ(SjisToUtf8("a\x82"), "a\xEF\xBF\xBD");
  // Just the two ends are compared, so what stands in for the emoji is left open.
  EXPECT_EQ(Utf8ToSjis("a\xF0\x9F\x98\x80z").front(), 'a');
  EXPECT_EQ(Utf8ToSjis("a\xF0\x9F\x98\x80z").back(), 'z');
}
