/*
 * Checks a decimal parser and two variable stores at their edges, both through their calls and
 * through the raw bytes of their saved images. Both stores save flags as bits, then values, then
 * names, so the image tests write through Assign or SetFlag, save, and look at fixed offsets. In
 * the work store a number as a name means a flag, while FindSlot's prefix matching decides which
 * slot other names reach. Each test builds its own store, but the message box history outlives a
 * store.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "script/ParseDecimal.h"
#include "script/SystemMemory.h"
#include "script/WorkMemory.h"

namespace {

// Values wrap modulo 2^32 instead of stopping at the limit: 4294967297 is 2^32 + 1 and gives 1.
// White space is skipped before the sign but not after it, so " - 1" gives 0.
TEST(ParseDecimalTest, Table) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"0", 0},          {"42", 42},        {"-42", -42},       {"+7", 7},         {"  \t\n\v\f\r12", 12},
      {"12abc", 12},     {"abc", 0},        {"", 0},            {"-", 0},          {"--1", 0},
      {" - 1", 0},       {"4294967297", 1}, {"2147483648", INT32_MIN}, {"1 2", 1},  {"\x82\xA0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
  EXPECT_EQ(ParseDecimal("123456", 3), 123);
  EXPECT_EQ(ParseDecimal(nullptr), 0);
}

TEST(WorkMemoryTest, InitialImage) {
  CWorkMemory memory;
  // The 0xAA filling makes a checked byte that SaveImage left unwritten fail the comparisons
  // below.
  std::vector<uint8_t> image(CWorkMemory::kImageSize, 0xAA);
  memory.SaveImage(image.data());
  for (int i = 0; i < 256; i++) ASSERT_EQ(image[i], 0) << i;
  for (int slot = 0; slot < 128; slot++) {
    // A fresh slot holds the text "0" under an empty name. The 128 values of 16 bytes start after
    // the 256 flag bytes and end at 2304, where the 8-byte names begin.
    EXPECT_EQ(image[256 + slot * 16], '0');
    for (int k = 1; k < 16; k++) ASSERT_EQ(image[256 + slot * 16 + k], 0);
    for (int k = 0; k < 8; k++) ASSERT_EQ(image[2304 + slot * 8 + k], 0);
  }
}

TEST(WorkMemoryTest, ImageLayoutAndRoundTrip) {
  CWorkMemory memory;
  memory.Assign("first", "hello");
  memory.Assign("second", "12");
  memory.SetFlag(9);     // byte 1, bit 1
  memory.SetFlag(2047);  // byte 255, bit 7
  std::vector<uint8_t> image(CWorkMemory::kImageSize);
  memory.SaveImage(image.data());
  EXPECT_EQ(image[1], 0x02);
  EXPECT_EQ(image[255], 0x80);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[256])), "hello");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[256 + 16])), "12");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[2304])), "first");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[2304 + 8])), "second");

  CWorkMemory copy;
  ASSERT_TRUE(copy.LoadImage(image.data(), image.size()));
  EXPECT_EQ(copy.GetInt("second"), 12);
  EXPECT_TRUE(copy.TestFlag(2047));
  // An image one byte short is refused.
  EXPECT_FALSE(copy.LoadImage(image.data(), image.size() - 1));
  // Unterminated fields in a foreign image are cut, never read past.
  std::vector<uint8_t> garbage(CWorkMemory::kImageSize, 'x');
  ASSERT_TRUE(copy.LoadImage(garbage.data(), garbage.size()));
  // The last byte of a field has to be the terminator, which leaves 7 characters of an 8-byte name
  // and 15 of a 16-byte value.
  EXPECT_EQ(std::strlen(copy.SlotName(0)), 7u);
  EXPECT_EQ(std::strlen(copy.SlotValue(127)), 15u);
}

TEST(WorkMemoryTest, FindSlotPrefixRule) {
  CWorkMemory memory;
  memory.Assign("x", "1");
  memory.Assign("xpos", "2");  // x is a prefix of xpos: this stores into x
  EXPECT_EQ(memory.FindSlot("x"), 0);
  EXPECT_EQ(memory.FindSlot("xpos"), 0);
  EXPECT_EQ(memory.GetInt("x"), 2);
  // Null asks for the first free slot; 1 proves that "xpos" took none.
  EXPECT_EQ(memory.FindSlot(nullptr), 1);
  memory.Assign("ypos", "3");
  memory.Assign("y", "4");  // y is no prefix of anything named: a slot of its own
  // By now "ypos" is in slot 1 and "y" in slot 2, and both are prefixes of "ypos". Reading 3 shows
  // that the lower slot wins, so the order of first assignment matters.
  EXPECT_EQ(memory.GetInt("ypos"), 3);
  EXPECT_EQ(memory.GetInt("y"), 4);
  EXPECT_EQ(memory.FindSlot("X"), 0);  // ignoring case
  EXPECT_EQ(memory.FindSlot("z"), -1);
  // Numeric names map to 128 + flag number, above the 128 slots: 128 + 100 = 228. The empty name
  // counts as flag 0.
  EXPECT_EQ(memory.FindSlot("100"), 228);
  EXPECT_EQ(memory.FindSlot(""), 128);
  EXPECT_EQ(memory.FindSlot(nullptr), 3);  // first free slot
  EXPECT_GE(memory.FindSlot("99999999999999999999"), 128 + 2048);  // no wrap into a real flag
  EXPECT_EQ(memory.GetInt("99999999999999999999"), 0);
}

TEST(WorkMemoryTest, AssignCutsNamesAndValues) {
  CWorkMemory memory;
  memory.Assign("averylongname", "0123456789abcdefXYZ");
  EXPECT_STREQ(memory.SlotName(0), "averylo");
  EXPECT_STREQ(memory.SlotValue(0), "0123456789abcde");
  // The full name is still found because the stored "averylo" is a prefix of it. Names that share
  // their first seven characters therefore share a slot.
  EXPECT_EQ(memory.FindSlot("averylongname"), 0);
}

TEST(WorkMemoryTest, FlagsOutsideRangeReadClear) {
  CWorkMemory memory;
  memory.SetFlag(-1);
  memory.SetFlag(2048);
  EXPECT_FALSE(memory.TestFlag(-1));
  EXPECT_FALSE(memory.TestFlag(2048));
  // Assigning to a numeric name sets the flag for a nonzero value and clears it for zero.
  memory.Assign("12", "5");
  EXPECT_TRUE(memory.TestFlag(12));
  memory.Assign("12", "0");
  EXPECT_FALSE(memory.TestFlag(12));
  memory.SetFlag(3);
  memory.ClearFlags();
  EXPECT_FALSE(memory.TestFlag(3));
}

TEST(WorkMemoryTest, FullTableShowsBoxAndStoresNothing) {
  ClearMessageBoxHistory();
  CWorkMemory memory;
  char name[8];
  for (int i = 0; i < 128; i++) {
    std::snprintf(name, sizeof(name), "v%03d", i);  // no name is a prefix of another
    ASSERT_TRUE(memory.Assign(name, "1"));
  }
  EXPECT_TRUE(MessageBoxHistory().empty());
  // The failed Assign reports the variable's name as the text of the box, and reading that name
  // later gives 0.
  EXPECT_FALSE(memory.Assign("extra", "9"));
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  EXPECT_EQ(MessageBoxHistory()[0].text, "extra");
  EXPECT_EQ(MessageBoxHistory()[0].caption,
            "\x83\x8F\x81[\x83N\x83\x8C\x83W\x83X\x83^\x82\xAA\x88\xEA\x94t\x82\xC1\x82\xB7");
  EXPECT_EQ(memory.GetInt("extra"), 0);
}

TEST(SystemMemoryTest, ShapeAndFlags) {
  CSystemMemory system;
  std::vector<uint8_t> image(CSystemMemory::kImageSize);
  system.SetFlag(32767);
  system.SetFlag(1005);
  system.Assign("speed", "5");
  system.SaveImage(image.data());
  // Flag 32767 is 4095 * 8 + 7, the top bit of the last flag byte; the values follow at 4096.
  EXPECT_EQ(image[4095], 0x80);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[4096])), "5");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[6144])), "speed");
  // ResetFlags clears the flags only; named variables such as "speed" keep their values.
  system.ResetFlags();
  EXPECT_FALSE(system.TestFlag(1005));
  EXPECT_EQ(system.GetInt("speed"), 5);
  EXPECT_FALSE(system.TestFlag(32768));
}

}  // namespace
