// CTextStyle: defaults, text, face name and the style record of saved games.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/TextStyle.h"

namespace {

// Checks how a text style holds its settings and how it is written to and read back from a byte
// record. A record starts with its own length, then come the colour, a 32-byte face name at offset
// 8, four single-byte settings from offset 40 and the zero-terminated text at 44. Loading either
// takes over a whole record or falls back to the defaults listed here, so the tests first move a
// style away from them and then look for leftovers.
void ExpectDefaults(const CTextStyle& style) {
  EXPECT_FALSE(style.HasText());
  EXPECT_STREQ(style.Text(), "");
  EXPECT_EQ(style.colour, 0xFFFFFFFFu);
  // "ＭＳ ゴシック" in Shift-JIS.
  EXPECT_STREQ(style.faceName, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");
  EXPECT_EQ(style.size, 22);
  EXPECT_EQ(style.bold, 0);
  EXPECT_EQ(style.italic, 0);
  EXPECT_EQ(style.align, 1);
}

// Every value here must differ from the one ExpectDefaults checks, or a reset that skips that
// field would go unnoticed.
void MakeNonDefault(CTextStyle& style) {
  style.SetText("old");
  style.colour = 0x00123456;
  style.SetFaceName("IPAGothic");
  style.size = 30;
  style.bold = 1;
  style.italic = 1;
  style.align = 0;
}

std::vector<uint8_t> Record(std::initializer_list<uint8_t> head, size_t length) {
  std::vector<uint8_t> record(head);
  record.resize(length, 0);
  return record;
}

// Writes the lowest byte first, so 56 becomes 38 00 00 00. The four bytes must already exist, as
// the index is not checked.
void PutU32(std::vector<uint8_t>& record, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) record[offset + i] = uint8_t(v >> (8 * i));
}

}  // namespace

TEST(TextStyle, DefaultsAndReset) {
  CTextStyle style;
  ExpectDefaults(style);
  MakeNonDefault(style);
  style.Reset();
  ExpectDefaults(style);
}

TEST(TextStyle, SetTextCopiesAndNullClears) {
  CTextStyle style;
  std::string source = "\x8A\xBF" "AB";
  style.SetText(source.c_str());
  source[0] = 'X';
  EXPECT_STREQ(style.Text(), "\x8A\xBF" "AB");
  style.SetText(std::string_view("C\0D", 3));  // up to the first zero byte
  EXPECT_STREQ(style.Text(), "C");
  // Empty text still counts as text, while null means none; the record keeps the two apart by its
  // length, 48 against 4 bytes.
  style.SetText("");
  EXPECT_TRUE(style.HasText());
  style.SetText(static_cast<const char*>(nullptr));
  EXPECT_FALSE(style.HasText());
}

TEST(TextStyle, FaceNameKeepsWholeCharactersWithin31Bytes) {
  struct SCase {
    std::string name;
    std::string kept;
  };
  // The limit is in bytes, but a two-byte character is never split: 16 kanji take 32 bytes, so 15
  // of them, 30 bytes, are kept rather than 31 bytes ending in a lone lead byte.
  std::string kanji16;
  for (int i = 0; i < 16; ++i) kanji16 += "\x8A\xBF";
  const SCase cases[] = {
      {std::string(31, 'a'), std::string(31, 'a')},
      {std::string(40, 'a'), std::string(31, 'a')},
      {kanji16, kanji16.substr(0, 30)},              // the 16th character would not fit
      {"A" + kanji16.substr(0, 30), "A" + kanji16.substr(0, 30)},  // exactly 31 bytes
      {"", ""},
  };
  for (const SCase& c : cases) {
    CTextStyle style;
    style.SetFaceName(c.name.c_str());
    EXPECT_EQ(std::string(style.faceName), c.kept) << c.name;
    EXPECT_EQ(style.faceName[31], 0);
  }
}

TEST(TextStyleRecord, StyleWithoutTextIsFourBytes) {
  CTextStyle style;
  MakeNonDefault(style);
  // Without text the record is just its length field, so the colour, face and other settings made
  // above are not saved.
  style.ClearText();
  uint32_t length = 0;
  auto record = style.SaveRecord(&length);
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(std::vector<uint8_t>(record.get(), record.get() + 4), (std::vector<uint8_t>{4, 0, 0, 0}));
}

TEST(TextStyleRecord, LengthRule) {
  // (length + 49) with the two lowest bits cleared: a multiple of 4, at least length + 46.
  const std::pair<size_t, uint32_t> cases[] = {
      {0, 48}, {1, 48}, {2, 48}, {3, 52}, {4, 52}, {6, 52}, {7, 56}, {100, 148}, {255, 304},
  };
  // For 2 bytes of text, 2 + 49 = 51 rounds down to 48, which holds the 44 bytes before the text,
  // the text, its zero and one byte of padding. For 3 bytes the result is 52, although 48 would
  // just fit, so the expected lengths cannot be derived from the smallest fitting size.
  for (auto [textLength, expected] : cases) {
    CTextStyle style;
    style.SetText(std::string(textLength, 'x'));
    uint32_t length = 0;
    auto record = style.SaveRecord(&length);
    EXPECT_EQ(length, expected) << textLength;
    EXPECT_EQ(style.RecordLength(), expected);
    EXPECT_EQ(record[0] | (record[1] << 8) | (record[2] << 16) | (record[3] << 24), int(expected));
    // The text's terminating zero and the padding are all 0.
    for (uint32_t i = 44 + uint32_t(textLength); i < length; ++i) EXPECT_EQ(record[i], 0) << i;
  }
}

TEST(TextStyleRecord, FieldsAtTheirOffsets) {
  CTextStyle style;
  style.SetText("\x8A\xBF" "c");  // three bytes: a 52-byte record
  style.colour = 0x00332211;
  style.SetFaceName("IPAGothic");
  style.size = 30;
  style.bold = 1;
  // A value other than 0 or 1 shows that the byte is stored as it is.
  style.italic = 2;
  style.align = 0;
  uint32_t length = 0;
  auto record = style.SaveRecord(&length);
  ASSERT_EQ(length, 52u);
  std::vector<uint8_t> expected = Record({52, 0, 0, 0, 0x11, 0x22, 0x33, 0x00}, 52);
  std::memcpy(expected.data() + 8, "IPAGothic", 9);
  expected[40] = 30;
  expected[41] = 1;
  expected[42] = 2;
  expected[43] = 0;
  expected[44] = 0x8A;
  expected[45] = 0xBF;
  expected[46] = 'c';
  // Comparing the whole record also proves that the rest of the name field and the padding are
  // zero.
  EXPECT_EQ(std::vector<uint8_t>(record.get(), record.get() + length), expected);

  CTextStyle loaded;
  uint32_t consumed = 0;
  ASSERT_TRUE(loaded.LoadRecord(record.get(), length, &consumed));
  EXPECT_EQ(consumed, 52u);
  EXPECT_STREQ(loaded.Text(), "\x8A\xBF" "c");
  EXPECT_EQ(loaded.colour, 0x00332211u);
  EXPECT_STREQ(loaded.faceName, "IPAGothic");
  EXPECT_EQ(loaded.size, 30);
  EXPECT_EQ(loaded.bold, 1);
  EXPECT_EQ(loaded.italic, 2);
  EXPECT_EQ(loaded.align, 0);
}

TEST(TextStyleRecord, EmptyTextSurvivesTheRoundTrip) {
  CTextStyle style;
  style.SetText("");
  uint32_t length = 0;
  auto record = style.SaveRecord(&length);
  ASSERT_EQ(length, 48u);
  CTextStyle loaded;
  ASSERT_TRUE(loaded.LoadRecord(record.get(), length));
  EXPECT_TRUE(loaded.HasText());
  EXPECT_STREQ(loaded.Text(), "");
}

TEST(TextStyleRecord, ShortRecordMeansDefaults) {
  // A length of 4 or less stands for a style without text. Loading succeeds and consumes 4 bytes
  // even when the field says 0 or 1, so a reader moves past the length field.
  for (uint32_t first : {0u, 1u, 4u}) {
    std::vector<uint8_t> record = Record({}, 4);
    PutU32(record, 0, first);
    CTextStyle style;
    MakeNonDefault(style);
    uint32_t consumed = 0;
    EXPECT_TRUE(style.LoadRecord(record.data(), uint32_t(record.size()), &consumed)) << first;
    EXPECT_EQ(consumed, 4u);
    ExpectDefaults(style);
  }
}

TEST(TextStyleRecord, MalformedRecordsGiveDefaultsAndFalse) {
  struct SCase {
    const char* label;
    std::vector<uint8_t> record;
  };
  std::vector<uint8_t> good = Record({52}, 52);
  good[44] = 'a';
  std::vector<uint8_t> longer = good;
  PutU32(longer, 0, 56);  // claims more bytes than there are
  std::vector<uint8_t> noRoom = Record({44}, 44);  // no room for the text's zero
  std::vector<uint8_t> tiny = Record({20}, 20);
  std::vector<uint8_t> unterminated = Record({48}, 48);
  std::fill(unterminated.begin() + 44, unterminated.end(), 'x');
  std::vector<uint8_t> cut = good;
  cut.resize(3);
  // Each record breaks one condition: the stated length must lie within the bytes given, leave
  // room after offset 44, and have a zero within the text area. Three bytes cannot even hold the
  // length.
  const SCase cases[] = {
      {"length beyond the bytes given", longer},
      {"no room for the text", noRoom},
      {"length 20", tiny},
      {"text without its zero", unterminated},
      {"fewer than four bytes", cut},
  };
  for (const SCase& c : cases) {
    CTextStyle style;
    MakeNonDefault(style);
    // Starts at a value no case expects, so the 0 below must have been written by the failing
    // call.
    uint32_t consumed = 99;
    EXPECT_FALSE(style.LoadRecord(c.record.data(), uint32_t(c.record.size()), &consumed)) << c.label;
    EXPECT_EQ(consumed, 0u) << c.label;
    ExpectDefaults(style);
  }
  CTextStyle style;
  EXPECT_FALSE(style.LoadRecord(nullptr, 100));
}

TEST(TextStyleRecord, TextEndsAtItsZeroAndFaceNameIsTerminated) {
  std::vector<uint8_t> record = Record({56}, 60);  // 4 bytes of a following record beyond it
  // The name fills its field from 8 to 39 completely, so loading has to give up the 32nd byte for
  // the terminator.
  std::fill(record.begin() + 8, record.begin() + 40, 'F');  // face name without a zero
  record[40] = 22;
  std::memcpy(record.data() + 44, "ab\0zz", 5);
  // Lies beyond the 56 bytes the record claims; consumed must stop at 56, where the following
  // record would start.
  record[58] = 'q';
  CTextStyle style;
  uint32_t consumed = 0;
  ASSERT_TRUE(style.LoadRecord(record.data(), uint32_t(record.size()), &consumed));
  EXPECT_EQ(consumed, 56u);
  EXPECT_STREQ(style.Text(), "ab");
  EXPECT_EQ(std::string(style.faceName), std::string(31, 'F'));
}
