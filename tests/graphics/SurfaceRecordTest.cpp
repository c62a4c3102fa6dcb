/*
 * Checks the byte record a surface is saved to and restored from. SaveRecord writes a fixed part
 * of 40 bytes plus an optional file name, but no pixels. LoadRecord therefore rebuilds the
 * picture, from the named file or by filling with the colour, and then applies the stored filter
 * again. A record that cannot be restored leaves the target surface without pixels, whatever it
 * held before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "TestImages.h"
#include "graphics/Surface.h"
#include "platform/MessageBox.h"

namespace {

// Reads four bytes, lowest first; the cast keeps the top byte from being shifted into the sign bit
// of an int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

CSurface Sample() {
  CSurface s;
  s.Create(6, 4);
  // The fields are set after Create because Create resets several of them, such as the position,
  // alpha and the visible flag.
  s.Fill(0xFF336699);
  s.x = -12;
  s.y = 34;
  s.colour = 0x80FFEEDD;
  s.filterType = 4;
  s.filterParam[0] = 128;
  s.filterParam[1] = 1;
  s.filterParam[2] = 2;
  s.filterParam[3] = 3;
  s.flags = kFlagVisible | kFlagAlpha | kFlagEdge;
  s.alpha = 200;
  s.kind = KindText;
  return s;
}

TEST(SurfaceRecordTest, LayoutWithoutName) {
  CSurface s = Sample();
  uint32_t length = 0;
  auto r = s.SaveRecord(&length);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(length, 40u);
  const uint8_t* b = r.get();
  EXPECT_EQ(int32_t(U32(b + 0)), -12);
  EXPECT_EQ(U32(b + 4), 34u);
  EXPECT_EQ(U32(b + 8), 6u);
  EXPECT_EQ(U32(b + 12), 4u);
  EXPECT_EQ(U32(b + 16), 0x80FFEEDDu);
  EXPECT_EQ(b[20], 4);
  EXPECT_EQ(b[21] | b[22] | b[23], 0);
  // The four filter parameters 128, 1, 2, 3 lie in order, one byte each, so they read as
  // 0x03020180.
  EXPECT_EQ(U32(b + 24), 0x03020180u);
  EXPECT_EQ(b[28], kFlagVisible | kFlagAlpha | kFlagEdge);
  EXPECT_EQ(b[29], 200);
  EXPECT_EQ(b[30] | b[31], 0);
  EXPECT_EQ(U32(b + 32), uint32_t(KindText));
  EXPECT_EQ(b[36], 0);
  EXPECT_EQ(b[37] | b[38] | b[39], 0);
}

TEST(SurfaceRecordTest, LayoutWithName) {
  CSurface s = Sample();
  s.SetFileName("bg\\black.bmp");
  uint32_t length = 0;
  auto r = s.SaveRecord(&length);
  ASSERT_EQ(length, 53u);
  // Byte 36 counts the name with its closing zero: 12 characters + 1 = 13, and 40 + 13 gives the
  // length of 53.
  EXPECT_EQ(r[36], 13);
  EXPECT_STREQ(reinterpret_cast<const char*>(r.get() + 40), "bg\\black.bmp");
  CSurface empty;
  // Without pixels there is nothing to save; length still holds 53 from above and must be set to
  // 0.
  EXPECT_EQ(empty.SaveRecord(&length), nullptr);
  EXPECT_EQ(length, 0u);
}

TEST(SurfaceRecordTest, RestoreWithoutNameFillsAndReappliesFilter) {
  CSurface s = Sample();
  uint32_t length = 0;
  auto r = s.SaveRecord(&length);
  CSurface back;
  ASSERT_TRUE(back.LoadRecord(r.get(), length));
  EXPECT_EQ(back.width, 6);
  EXPECT_EQ(back.height, 4);
  EXPECT_EQ(back.x, -12);
  EXPECT_EQ(back.y, 34);
  EXPECT_EQ(back.colour, 0x80FFEEDDu);
  EXPECT_EQ(back.flags, kFlagVisible | kFlagAlpha | kFlagEdge);
  EXPECT_EQ(back.alpha, 200);
  EXPECT_EQ(back.kind, uint32_t(KindText));
  EXPECT_EQ(back.filterType, 4);
  // Filled with the colour (alpha 0x80), then the opacity filter at 128 halves alpha.
  EXPECT_EQ(PixelAt(back, 5, 3), 0x40FFEEDDu);
  EXPECT_EQ(back.dirty, back.Bounds());
}

// Record names are relative, so these tests work from the scratch folder and go back to the old
// one afterwards, since the current folder is shared by the whole process. The message box history
// is cleared first so that each test counts its own messages only.
class SurfaceRecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldDir = std::filesystem::current_path();
    std::filesystem::create_directories(ScratchDir() + "/rec");
    std::filesystem::current_path(ScratchDir());
    ClearMessageBoxHistory();
  }
  void TearDown() override { std::filesystem::current_path(oldDir); }
  std::filesystem::path oldDir;
};

TEST_F(SurfaceRecordFileTest, RestoreReloadsTheFileAtItsOwnSize) {
  ASSERT_TRUE(RunTool("convert -size 5x3 xc:'rgb(200,100,50)' -type TrueColor BMP3:rec/p.bmp"));
  CSurface s = Sample();  // 6 x 4 in the record
  s.SetFileName("rec\\p.bmp");
  s.filterType = 3;
  s.filterParam[0] = 255;  // invert
  uint32_t length = 0;
  auto r = s.SaveRecord(&length);
  CSurface back;
  ASSERT_TRUE(back.LoadRecord(r.get(), length));
  // The size comes from the file, 5 x 3, and not from the 6 x 4 in the record, while alpha and the
  // filter still come from the record.
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_STREQ(back.fileName, "rec\\p.bmp");
  EXPECT_EQ(back.alpha, 200);
  EXPECT_EQ(PixelAt(back, 4, 2), 0xFF379BCDu);  // (55, 155, 205)
  EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(SurfaceRecordFileTest, MissingFileLeavesSurfaceEmpty) {
  CSurface s = Sample();
  s.SetFileName("rec\\gone.bmp");
  uint32_t length = 0;
  auto r = s.SaveRecord(&length);
  // Starts with pixels, so the check below proves that a failed load drops the old picture.
  CSurface back = Sample();
  EXPECT_FALSE(back.LoadRecord(r.get(), length));
  EXPECT_FALSE(back.HasPixels());
  EXPECT_EQ(MessageBoxHistory().size(), 1u);
}

TEST(SurfaceRecordTest, ShortOrMalformedRecordsAreRefused) {
  CSurface s = Sample();
  s.SetFileName("bg\\black.bmp");
  uint32_t length = 0;
  auto r = s.SaveRecord(&length);
  std::vector<uint8_t> full(r.get(), r.get() + length);

  std::vector<std::vector<uint8_t>> bad;
  bad.emplace_back(full.begin(), full.begin() + 39);   // shorter than the fixed part
  bad.emplace_back(full.begin(), full.begin() + 52);   // shorter than byte 36 claims
  bad.push_back(full);
  // Byte 52 is the last of the name, 40 + 13 - 1, where the closing zero belongs.
  bad.back()[52] = 'x';                                // name without its zero
  std::vector<uint8_t> zeroSize(40, 0);                // no name and no size
  bad.push_back(zeroSize);
  for (size_t i = 0; i < bad.size(); ++i) {
    CSurface back = Sample();
    EXPECT_FALSE(back.LoadRecord(bad[i].data(), uint32_t(bad[i].size()))) << i;
    EXPECT_FALSE(back.HasPixels()) << i;
  }
  CSurface back;
  // A null record is refused even though the length given would be enough for the fixed part.
  EXPECT_FALSE(back.LoadRecord(nullptr, 40));
}

}  // namespace
