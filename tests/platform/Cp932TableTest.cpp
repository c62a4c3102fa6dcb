// The built-in code page 932 table against the system's own conversion (iconv), which the POSIX
// form uses: every one- and two-byte code, every code point, and mixed texts of both kinds.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/Sjis.h"
#include "platform/cp932/Cp932Table.h"
#include "platform/font/Cp932Pair.h"

namespace {

std::string Utf8Of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6));
    s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | (cp >> 18));
    s += char(0x80 | ((cp >> 12) & 0x3F));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

// Both conversions of one input, strict and lenient, must agree.
void ExpectSameToUtf8(const std::string& sjis) {
  std::string system = "-", table = "-";
  const bool systemOk = TrySjisToUtf8(sjis, system);
  ASSERT_EQ(Cp932TableToUtf8(sjis, table, true), systemOk) << testing::PrintToString(sjis);
  ASSERT_EQ(table, system) << testing::PrintToString(sjis);
  ASSERT_TRUE(Cp932TableToUtf8(sjis, table, false));
  ASSERT_EQ(table, SjisToUtf8(sjis)) << testing::PrintToString(sjis);
}

void ExpectSameFromUtf8(const std::string& utf8) {
  std::string system = "-", table = "-";
  const bool systemOk = TryUtf8ToSjis(utf8, system);
  ASSERT_EQ(Cp932TableFromUtf8(utf8, table, true), systemOk) << testing::PrintToString(utf8);
  ASSERT_EQ(table, system) << testing::PrintToString(utf8);
  ASSERT_TRUE(Cp932TableFromUtf8(utf8, table, false));
  ASSERT_EQ(table, Utf8ToSjis(utf8)) << testing::PrintToString(utf8);
}

}  // namespace

TEST(Cp932Table, EveryOneAndTwoByteCodeDecodesAsTheSystemDoes) {
  int characters = 0;
  for (int b = 0; b < 256; ++b) ASSERT_NO_FATAL_FAILURE(ExpectSameToUtf8(std::string(1, char(b))));
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const std::string pair{char(lead), char(trail)};
      ASSERT_NO_FATAL_FAILURE(ExpectSameToUtf8(pair));
      const uint32_t cp = Cp932TablePairToUnicode(uint32_t(lead), uint32_t(trail));
      ASSERT_EQ(cp, Cp932PairToUnicode(uint32_t(lead), uint32_t(trail))) << lead << " " << trail;
      characters += cp != 0;
    }
  }
  // The JIS rows, the NEC and IBM rows and the user-defined area: well over 7000 characters.
  EXPECT_GT(characters, 7000);
}

TEST(Cp932Table, EveryCodePointEncodesAsTheSystemDoes) {
  int encoded = 0;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(cp);
    ASSERT_NO_FATAL_FAILURE(ExpectSameFromUtf8(utf8));
    std::string out;
    encoded += Cp932TableFromUtf8(utf8, out, true);
  }
  EXPECT_GT(encoded, 7000);
}

TEST(Cp932Table, MixedAndBrokenTextsConvertAsTheSystemDoes) {
  // Texts of random bytes, of characters of both sizes and of broken pieces (a lead byte at the
  // end, stray trail bytes, cut UTF-8 sequences, surrogates, overlong forms).
  std::mt19937 random(932);
  const std::string pieces[] = {"\x82", "\x82\xA0", "\x81\x7F", "\xA1", "\x80", "\xFD", "a", "\\",
                                "\xEF\xBD\x9E", "\xE3\x81", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80",
                                "\xE2\x80\x94", "\xC2\xA5", "\xE3\x81\x82", "\xF0\x9F\x98\x80"};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int length = int(random() % 12);
    for (int j = 0; j < length; ++j) {
      if (random() % 2) {
        text += char(random() % 256);
      } else {
        text += pieces[random() % std::size(pieces)];
      }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSameToUtf8(text));
    ASSERT_NO_FATAL_FAILURE(ExpectSameFromUtf8(text));
  }
}
