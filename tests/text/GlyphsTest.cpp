// The glyph service on the real FreeType, fontconfig and the installed IPA gothic font.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/text/Glyphs.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace {

constexpr uint32_t kKan = 0x8ABF;  // "漢"

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

std::string DefaultFontFile() {
  CGlyphFont font;
  return font.Open(nullptr, 22, false, false) ? RealPath(font.FontFile()) : std::string();
}

struct SInk {
  long total = 0;
  int maxLevel = 0;
  bool partial = false;  // some level strictly between 0 and 64
};

SInk Ink(const SGlyphBitmap& glyph) {
  SInk ink;
  for (int r = 0; r < glyph.height; ++r) {
    for (int j = 0; j < glyph.pitch; ++j) {
      int v = glyph.bits[r * glyph.pitch + j];
      ink.total += v;
      ink.maxLevel = std::max(ink.maxLevel, v);
      ink.partial = ink.partial || (v > 0 && v < kGlyphMaxCoverage);
    }
  }
  return ink;
}

// Mean ink column of a band of rows, in pen coordinates.
double InkColumn(const SGlyphBitmap& glyph, int firstRow, int endRow) {
  double sum = 0, weight = 0;
  for (int r = firstRow; r < endRow; ++r) {
    for (int j = 0; j < glyph.width; ++j) {
      int v = glyph.bits[r * glyph.pitch + j];
      sum += v * (glyph.originX + j);
      weight += v;
    }
  }
  return weight > 0 ? sum / weight : 0;
}

}  // namespace

TEST(GlyphCode, CodePage932Table) {
  struct SCase {
    uint32_t code;
    uint32_t unicode;
  };
  const SCase cases[] = {
      {0x41, 0x41},       // ASCII
      {0x5F, 0x5F},       // underscore
      {0xA1, 0xFF61},     // first half-width katakana
      {0xB1, 0xFF71},     // half-width "ア"
      {0xDF, 0xFF9F},     // last half-width katakana
      {0x8140, 0x3000},   // full-width space
      {0x82A0, 0x3042},   // "あ"
      {0x8ABF, 0x6F22},   // "漢"
      {0x8160, 0xFF5E},   // the code page's own wave dash mapping
      {0x815F, 0xFF3C},   // full-width backslash
      {0x8740, 0x2460},   // NEC row 13: circled one
      {0x8790, 0x2252},   // NEC row 13: approximately equal
      {0xED40, 0x7E8A},   // NEC-selected IBM extension
      {0xFA40, 0x2170},   // IBM extension: small roman one
      {0xFC4B, 0x9ED1},   // last IBM extension character
      {0x80, 0},          // single bytes that are no character
      {0xA0, 0},
      {0xFD, 0},
      {0xFF, 0},
      {0x82, 0},          // a lone lead byte
      {0x820A, 0},        // lead byte with an invalid trail byte
      {0x8200, 0},
      {0x82FD, 0},
      {0xA140, 0},        // no lead byte
      {0x10041, 0},       // beyond two bytes
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(GlyphCodeToUnicode(c.code), c.unicode) << std::hex << "code 0x" << c.code;
  }
}

TEST(GlyphFont, CellHeightIsAscentPlusDescent) {
  for (int size : {8, 12, 16, 22, 24, 32, 48, 100}) {
    CGlyphFont font;
    ASSERT_TRUE(font.Open(kDefaultFaceName, size, false, false)) << size;
    EXPECT_EQ(font.CellHeight(), size);
    EXPECT_EQ(font.Ascent() + font.Descent(), size) << size;
    EXPECT_GT(font.Ascent(), font.Descent()) << size;
    EXPECT_GE(font.Descent(), 1) << size;
  }
}

TEST(GlyphFont, RejectsUnusableCellHeights) {
  CGlyphFont font;
  for (int size : {0, -5, 5000}) {
    EXPECT_FALSE(font.Open(nullptr, size, false, false)) << size;
    EXPECT_FALSE(font.IsOpen());
    SGlyphBitmap glyph;
    EXPECT_FALSE(font.GetGlyph(kKan, glyph));
    EXPECT_EQ(glyph.width, 0);
  }
}

TEST(GlyphFont, FaceNamesResolveToJapaneseFaces) {
  std::string gothic = DefaultFontFile();
  ASSERT_FALSE(gothic.empty());
  EXPECT_NE(gothic.find("ipag"), std::string::npos) << gothic;

  struct SCase {
    std::string nameUtf8;
    std::string expected;  // part of the real path of the chosen file
  };
  const SCase cases[] = {
      {"ＭＳ ゴシック", "ipag.ttf"},
      {"MS Gothic", "ipag.ttf"},
      {"ＭＳ Ｐゴシック", "ipagp.ttf"},  // the proportional gothic for the proportional face
      {"IPAPGothic", "ipagp.ttf"},       // an installed family by its own name
      {"IPAゴシック", "ipag.ttf"},        // ... and by its Japanese name
      {"ＭＳ 明朝", "ipag"},              // no mincho face installed: a gothic one
      {"No Such Face", "ipag.ttf"},      // silent fallback
      {"DejaVu Sans", "ipag.ttf"},       // installed, but it cannot show Japanese
      {"IPAPゴシック:weight=200", "ipag.ttf"},  // pattern syntax is no part of a name
      {"", "ipag.ttf"},
  };
  for (const SCase& c : cases) {
    std::string name = Utf8ToSjis(c.nameUtf8);
    CGlyphFont font;
    ASSERT_TRUE(font.Open(name.c_str(), 22, false, false)) << c.nameUtf8;
    std::string file = RealPath(font.FontFile());
    EXPECT_NE(file.find(c.expected), std::string::npos) << c.nameUtf8 << " -> " << file;
  }
  // Bytes that are no Shift-JIS at all still give a font.
  CGlyphFont font;
  EXPECT_TRUE(font.Open("\x82\xFF\xFD", 22, false, false));
}

TEST(GlyphFont, KanjiGlyphHas65Levels) {
  CGlyphFont font;
  ASSERT_TRUE(font.Open(kDefaultFaceName, 22, false, false));
  SGlyphBitmap glyph;
  ASSERT_TRUE(font.GetGlyph(kKan, glyph));
  ASSERT_NE(glyph.bits, nullptr);
  EXPECT_GT(glyph.width, 10);
  EXPECT_GT(glyph.height, 10);
  EXPECT_EQ(glyph.pitch % 4, 0);
  EXPECT_GE(glyph.pitch, glyph.width);
  EXPECT_LT(glyph.pitch, glyph.width + 4);
  SInk ink = Ink(glyph);
  EXPECT_EQ(ink.maxLevel, kGlyphMaxCoverage);
  EXPECT_TRUE(ink.partial);
  for (int r = 0; r < glyph.height; ++r) {
    for (int j = glyph.width; j < glyph.pitch; ++j) {
      EXPECT_EQ(glyph.bits[r * glyph.pitch + j], 0) << "padding at " << j << "," << r;
    }
  }
  // The black box lies within the cell: from the top of the cell (ascent above the baseline) to
  // its bottom (descent below), and within the full advance.
  EXPECT_GE(glyph.originX, 0);
  EXPECT_LE(glyph.originX + glyph.width, 22);
  EXPECT_LE(glyph.originY, font.Ascent());
  EXPECT_GE(glyph.originY - glyph.height, -font.Descent());
}

TEST(GlyphFont, CodesWithoutGlyphGiveEmptyBitmaps) {
  CGlyphFont font;
  ASSERT_TRUE(font.Open(kDefaultFaceName, 22, false, false));
  ASSERT_EQ(GlyphCodeToUnicode(0xF040), 0xE000u);  // user-defined area: no glyph in the face
  for (uint32_t code : {0x20u, 0x8140u, 0xF040u, 0x820Au, 0x82u, 0xFFu, 0x0Au, 0u}) {
    SGlyphBitmap glyph;
    glyph.width = 99;
    EXPECT_FALSE(font.GetGlyph(code, glyph)) << std::hex << code;
    EXPECT_EQ(glyph.width, 0);
    EXPECT_EQ(glyph.bits, nullptr);
  }
}

TEST(GlyphFont, HalfWidthKatakanaAndAsciiHaveGlyphs) {
  CGlyphFont font;
  ASSERT_TRUE(font.Open(kDefaultFaceName, 22, false, false));
  for (uint32_t code : {0x41u, 0x5Fu, 0xB1u, 0xDFu, 0x82A0u, 0x8740u, 0xFA40u}) {
    SGlyphBitmap glyph;
    EXPECT_TRUE(font.GetGlyph(code, glyph)) << std::hex << code;
    EXPECT_GT(Ink(glyph).total, 0) << std::hex << code;
  }
}

TEST(GlyphFont, BoldThickensAndItalicSlants) {
  CGlyphFont regular, bold, italic;
  ASSERT_TRUE(regular.Open(kDefaultFaceName, 32, false, false));
  ASSERT_TRUE(bold.Open(kDefaultFaceName, 32, true, false));
  ASSERT_TRUE(italic.Open(kDefaultFaceName, 32, false, true));
  // The IPA gothic face has neither style of its own.
  EXPECT_FALSE(regular.SyntheticBold());
  EXPECT_TRUE(bold.SyntheticBold());
  EXPECT_TRUE(italic.SyntheticItalic());
  EXPECT_FALSE(italic.SyntheticBold());

  SGlyphBitmap glyph;
  ASSERT_TRUE(regular.GetGlyph(kKan, glyph));
  long regularInk = Ink(glyph).total;
  ASSERT_TRUE(bold.GetGlyph(kKan, glyph));
  EXPECT_GT(Ink(glyph).total, regularInk * 11 / 10);

  // An upright stroke ("|") leans to the right in italic: its top is further right than its foot.
  ASSERT_TRUE(regular.GetGlyph('|', glyph));
  int third = glyph.height / 3;
  double regularLean = InkColumn(glyph, 0, third) - InkColumn(glyph, glyph.height - third, glyph.height);
  ASSERT_TRUE(italic.GetGlyph('|', glyph));
  third = glyph.height / 3;
  double italicLean = InkColumn(glyph, 0, third) - InkColumn(glyph, glyph.height - third, glyph.height);
  EXPECT_LT(std::abs(regularLean), 0.5) << regularLean;
  EXPECT_GT(italicLean, regularLean + 2.0) << italicLean;
}

TEST(GlyphCache, HitsAfterFirstRender) {
  ClearGlyphCache();
  CGlyphFont font;
  ASSERT_TRUE(font.Open(kDefaultFaceName, 22, false, false));
  SGlyphBitmap first, second;
  ASSERT_TRUE(font.GetGlyph(kKan, first));
  std::vector<uint8_t> bits(first.bits, first.bits + first.pitch * first.height);
  // A fresh font of the same face, size and style shares the cached glyph.
  CGlyphFont again;
  ASSERT_TRUE(again.Open(kDefaultFaceName, 22, false, false));
  ASSERT_TRUE(again.GetGlyph(kKan, second));
  SGlyphCacheStats stats = GlyphCacheStats();
  EXPECT_EQ(stats.misses, 1u);
  EXPECT_EQ(stats.hits, 1u);
  EXPECT_EQ(stats.entries, 1u);
  EXPECT_EQ(std::vector<uint8_t>(second.bits, second.bits + second.pitch * second.height), bits);
  // Size, bold and italic are separate entries.
  CGlyphFont other;
  ASSERT_TRUE(other.Open(kDefaultFaceName, 22, true, false));
  ASSERT_TRUE(other.GetGlyph(kKan, second));
  ASSERT_TRUE(other.Open(kDefaultFaceName, 22, false, true));
  ASSERT_TRUE(other.GetGlyph(kKan, second));
  ASSERT_TRUE(other.Open(kDefaultFaceName, 23, false, false));
  ASSERT_TRUE(other.GetGlyph(kKan, second));
  EXPECT_EQ(GlyphCacheStats().entries, 4u);
  EXPECT_EQ(GlyphCacheStats().misses, 4u);
}

TEST(GlyphCache, StaysWithinItsLimitDroppingLeastRecentlyUsed) {
  ClearGlyphCache();
  constexpr size_t kLimit = 16 * 1024;
  SetGlyphCacheLimit(kLimit);
  CGlyphFont font;
  ASSERT_TRUE(font.Open(kDefaultFaceName, 22, false, false));
  SGlyphBitmap glyph;
  ASSERT_TRUE(font.GetGlyph(kKan, glyph));
  // 200 different kanji of row 0x88..0x89, touching "漢" between them keeps it.
  int count = 0;
  for (uint32_t code = 0x889F; count < 200; ++code) {
    if ((code & 0xFF) > 0xFC) {
      code = (code & 0xFF00) + 0x140;
      continue;
    }
    font.GetGlyph(code, glyph);
    ++count;
    ASSERT_LE(GlyphCacheStats().bytes, kLimit);
    uint64_t misses = GlyphCacheStats().misses;
    ASSERT_TRUE(font.GetGlyph(kKan, glyph));
    ASSERT_EQ(GlyphCacheStats().misses, misses) << "the recently used glyph was dropped";
  }
  SGlyphCacheStats stats = GlyphCacheStats();
  EXPECT_LT(stats.entries, 200u);
  EXPECT_GT(stats.entries, 4u);
  // The first kanji was dropped long ago and is rendered again, the same as before.
  uint64_t misses = stats.misses;
  ASSERT_TRUE(font.GetGlyph(0x889F, glyph));
  EXPECT_EQ(GlyphCacheStats().misses, misses + 1);
  // A limit below one glyph still keeps the glyph just rendered, so its bitmap stays valid.
  SetGlyphCacheLimit(1);
  ASSERT_TRUE(font.GetGlyph(0x82A0, glyph));
  EXPECT_EQ(GlyphCacheStats().entries, 1u);
  EXPECT_GT(Ink(glyph).total, 0);
  SetGlyphCacheLimit(kGlyphCacheDefaultLimit);
  ClearGlyphCache();
}

TEST(GlyphFont, OverrideFileServesEveryFace) {
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_TRUE(SetFontOverride(dejavu));
  for (const char* name : {kDefaultFaceName, "IPAPGothic", "anything"}) {
    CGlyphFont font;
    ASSERT_TRUE(font.Open(name, 22, false, false));
    EXPECT_EQ(font.FontFile(), dejavu);
    SGlyphBitmap glyph;
    EXPECT_TRUE(font.GetGlyph('A', glyph));
    // That face has no kanji: the installed Japanese face draws them instead of nothing.
    EXPECT_TRUE(font.GetGlyph(kKan, glyph));
    EXPECT_GT(glyph.width, 0);
  }
  // The override's own bold face is used as it is, not thickened again.
  ASSERT_TRUE(SetFontOverride("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
  CGlyphFont bold;
  ASSERT_TRUE(bold.Open(nullptr, 22, true, false));
  EXPECT_FALSE(bold.SyntheticBold());

  ASSERT_TRUE(SetFontOverride(nullptr));
  EXPECT_NE(DefaultFontFile().find("ipag"), std::string::npos);

  // Files that hold no face are refused and leave no override behind.
  EXPECT_FALSE(SetFontOverride("/no/such/font.ttf"));
  EXPECT_FALSE(SetFontOverride(VELMORA_SOURCE_DIR "/tests/text/GlyphsTest.cpp"));
  EXPECT_NE(DefaultFontFile().find("ipag"), std::string::npos);
}

TEST(GlyphFont, CheckFontsPassesQuietlyWithFontsInstalled) {
  ClearMessageBoxHistory();
  CReport report;
  EXPECT_TRUE(CheckFonts(report));
  EXPECT_TRUE(MessageBoxHistory().empty());
}
