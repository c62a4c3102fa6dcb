// Loading pictures written by ImageMagick at test time, the zoomed load, the Retry/Cancel box
// and damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TestImages.h"
#include "graphics/ImageLoader.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"

namespace {

// Top-down RGBA pixels, as ImageMagick's raw "rgba:" input takes them.
struct SRawPicture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // The expected surface pixel (0xAARRGGBB) at top-down (x, y).
  uint32_t Expect(int x, int y, bool keepAlpha) const {
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    const uint32_t a = keepAlpha ? p[3] : 255;
    return a << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

SRawPicture RandomPicture(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  SRawPicture pic{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (size_t i = 0; i < pic.rgba.size(); ++i) pic.rgba[i] = uint8_t(rng());
  // Alpha varies over 0, 255 and partial values so no writer drops the channel.
  for (size_t i = 3; i < pic.rgba.size(); i += 4) {
    const uint8_t choices[] = {0, 255, pic.rgba[i]};
    pic.rgba[i] = choices[(i / 4) % 3];
  }
  return pic;
}

class ImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldDir = std::filesystem::current_path();
    std::filesystem::create_directories(ScratchDir() + "/img");
    std::filesystem::current_path(ScratchDir());
    ClearMessageBoxHistory();
    ClearMessageBoxAnswers();
  }
  void TearDown() override {
    std::filesystem::current_path(oldDir);
    ClearMessageBoxAnswers();
  }

  // Writes pic through ImageMagick as "img/<file>" in the given output format.
  void Make(const SRawPicture& pic, const std::string& file, const std::string& options,
            const std::string& format) {
    const std::string raw = "img/" + file + ".rgba";
    ASSERT_TRUE(WriteBytes(raw, pic.rgba));
    const std::string cmd = "convert -size " + std::to_string(pic.w) + "x" +
                            std::to_string(pic.h) + " -depth 8 rgba:" + raw + " " + options +
                            " " + format + ":img/" + file;
    ASSERT_TRUE(RunTool(cmd)) << cmd;
  }

  void ExpectPicture(const CSurface& s, const SRawPicture& pic, bool keepAlpha) {
    ASSERT_EQ(s.width, pic.w);
    ASSERT_EQ(s.height, pic.h);
    for (int y = 0; y < pic.h; ++y)
      for (int x = 0; x < pic.w; ++x)
        ASSERT_EQ(PixelAt(s, x, y), pic.Expect(x, y, keepAlpha)) << x << "," << y;
  }

  std::filesystem::path oldDir;
};

// ImageMagick keeps the rows of a TGA in the order it holds them and only labels the origin
// bottom-left, so the picture is flipped first to get a file whose first row is the bottom row.
#define TGA_OPTIONS " -flip -compress none"

struct SFormatCase {
  const char* file;
  const char* options;
  const char* format;
  int w, h;
  bool keepsAlpha;
};

TEST_F(ImageLoaderTest, LoadsEveryWrittenLayout) {
  const SFormatCase cases[] = {
      // 24-bit rows padded to 4 bytes: 3 pixels = 9 bytes + 3, 5 pixels = 15 + 1.
      {"p24w3.bmp", "-alpha off -type TrueColor", "BMP3", 3, 4, false},
      {"p24w5.bmp", "-alpha off -type TrueColor", "BMP3", 5, 3, false},
      {"p24w4.bmp", "-alpha off -type TrueColor", "BMP3", 4, 2, false},
      // 32-bit with a bit-field header (pixel data at offset 138), per-pixel alpha kept.
      {"p32.bmp", "-type TrueColorAlpha", "BMP", 7, 5, true},
      {"p24.tga", "-alpha off" TGA_OPTIONS, "TGA", 5, 3, false},
      {"p32.tga", TGA_OPTIONS, "TGA", 6, 4, true},
  };
  unsigned seed = 10;
  for (const SFormatCase& c : cases) {
    SCOPED_TRACE(c.file);
    const SRawPicture pic = RandomPicture(c.w, c.h, seed++);
    Make(pic, c.file, c.options, c.format);
    const std::vector<uint8_t> bytes = ReadBytes(std::string("img/") + c.file);
    if (std::string(c.file).find("p24w3") == 0) {
      ASSERT_EQ(bytes.size(), 54u + 12u * 4u);  // the layout the case is about
    }
    CSurface s;
    const std::string name = std::string("img\\") + c.file;
    ASSERT_TRUE(LoadImage(s, name.c_str(), 100));
    ExpectPicture(s, pic, c.keepsAlpha);
    EXPECT_STREQ(s.fileName, name.c_str());
    EXPECT_EQ(s.dirty, s.Bounds());
    EXPECT_FALSE(s.IsVisible());
    EXPECT_EQ(s.alpha, 0);
  }
  EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(ImageLoaderTest, FullScreenBmpIntoNewSurface) {
  ASSERT_TRUE(RunTool("convert -size 800x600 gradient:red-blue -type TrueColor BMP3:img/bg.bmp"));
  CSurface s;
  ASSERT_TRUE(LoadImage(s, "IMG\\BG.BMP", 100));  // found whatever the case
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(s.height, 600);
  for (size_t i = 0; i < s.PixelCount(); ++i) ASSERT_EQ(s.Pixels()[i] >> 24, 255u);
  EXPECT_EQ(PixelAt(s, 0, 0) & 0xFFFFFF, 0xFF0000u);   // top is red
  EXPECT_EQ(PixelAt(s, 0, 599) & 0xFFFFFF, 0x0000FFu); // bottom is blue
}

TEST_F(ImageLoaderTest, SmallerPictureFillsBottomLeftOfExistingSurface) {
  const SRawPicture pic = RandomPicture(4, 3, 5);
  Make(pic, "small.tga", TGA_OPTIONS, "TGA");
  CSurface s;
  ASSERT_TRUE(s.Create(6, 5));
  s.Fill(0x11111111);
  ASSERT_TRUE(LoadImage(s, "img\\small.tga", 100));
  EXPECT_EQ(s.width, 6);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool inside = x < 4 && y >= 2;
      const uint32_t expect = inside ? pic.Expect(x, y - 2, true) : 0x11111111u;
      EXPECT_EQ(PixelAt(s, x, y), expect) << x << "," << y;
    }
  }
}

TEST_F(ImageLoaderTest, ZoomedLoadSamplesAboutTheCentre) {
  // An 800 x 600 picture whose pixel (x, y) (y from the bottom) encodes its own position.
  SRawPicture pic{800, 600, std::vector<uint8_t>(800 * 600 * 4)};
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      uint8_t* p = &pic.rgba[(size_t(599 - y) * 800 + x) * 4];
      p[0] = uint8_t(x >> 2);  // red: column / 4
      p[1] = uint8_t(y >> 2);  // green: row from the bottom / 4
      p[2] = uint8_t((x & 3) << 4 | (y & 3));
      p[3] = 255;
    }
  }
  Make(pic, "big.bmp", "-alpha off -type TrueColor", "BMP3");
  auto fileAt = [&](int fx, int fyBottom) { return pic.Expect(fx, 599 - fyBottom, false); };
  const int zooms[] = {50, 33, 1, 99};
  for (int z : zooms) {
    SCOPED_TRACE(z);
    CSurface s;
    ASSERT_TRUE(LoadImage(s, "img\\big.bmp", z));
    const int ox = (800 - 800 * z / 100) / 2, oy = (600 - 600 * z / 100) / 2;
    const int samples[][2] = {{0, 0}, {1, 0}, {799, 599}, {400, 300}, {3, 597}, {123, 45}};
    for (const auto& at : samples) {
      const int j = at[0], i = at[1];  // i from the bottom
      EXPECT_EQ(PixelAt(s, j, 599 - i), fileAt(ox + j * z / 100, oy + i * z / 100))
          << j << "," << i;
    }
  }
  // The worked example: zoom 50 gives ox = 200, oy = 150; pixel (1, 0) takes (200, 150).
  CSurface s;
  ASSERT_TRUE(LoadImage(s, "img\\big.bmp", 50));
  EXPECT_EQ(PixelAt(s, 1, 599), fileAt(200, 150));
  EXPECT_EQ(PixelAt(s, 2, 599), fileAt(201, 150));
}

TEST_F(ImageLoaderTest, ZoomAboveHundredLeavesOutsideSamplesTransparent) {
  const SRawPicture pic = RandomPicture(10, 10, 6);
  Make(pic, "z.tga", TGA_OPTIONS, "TGA");
  CSurface s;
  ASSERT_TRUE(LoadImage(s, "img\\z.tga", 200));
  // ox = (10 - 20) / 2 = -5: column 0 samples x = -5, outside.
  EXPECT_EQ(PixelAt(s, 0, 9), 0u);
  // Column 3, row 3 from the bottom sample (1, 1) from the bottom.
  EXPECT_EQ(PixelAt(s, 3, 6), pic.Expect(1, 8, true));
}

TEST_F(ImageLoaderTest, MissingFileAsksRetryThenCancel) {
  CSurface s;
  ASSERT_TRUE(s.Create(2, 2));
  s.Fill(0x12345678);
  QueueMessageBoxAnswer(kIdRetry);
  QueueMessageBoxAnswer(kIdCancel);
  EXPECT_FALSE(LoadImage(s, "img\\none.bmp", 100));
  ASSERT_EQ(MessageBoxHistory().size(), 2u);
  const SMessageBoxRecord& box = MessageBoxHistory()[0];
  EXPECT_EQ(box.text, "img\\none.bmp");
  EXPECT_EQ(box.caption, "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83\x47\x83\x89\x81\x5B");  // 読み込みエラー
  EXPECT_EQ(box.style, kMbRetryCancel | kMbIconQuestion);
  EXPECT_EQ(MessageBoxHistory()[1].answer, kIdCancel);
  // The surface is as it was.
  EXPECT_EQ(PixelAt(s, 1, 1), 0x12345678u);
  EXPECT_EQ(s.width, 2);
}

TEST_F(ImageLoaderTest, RetryFindsTheFileOnceItExists) {
  const SRawPicture pic = RandomPicture(2, 2, 7);
  int shown = 0;
  SetMessageBoxBackEnd([&](const SMessageBoxRecord&) {
    ++shown;
    Make(pic, "later.tga", TGA_OPTIONS, "TGA");
    return kIdRetry;
  });
  CSurface s;
  const bool loaded = LoadImage(s, "img\\later.tga", 100);
  SetMessageBoxBackEnd({});
  EXPECT_TRUE(loaded);
  EXPECT_EQ(shown, 1);
  ExpectPicture(s, pic, true);
}

// A sink given to the loader asks instead of the platform's box, Retry and all.
TEST_F(ImageLoaderTest, TheSinkGivenAsksAndItsRetryLoads) {
  const SRawPicture pic = RandomPicture(2, 2, 9);
  class CAsking : public CReport {
   public:
    explicit CAsking(std::function<void()> make) : make(std::move(make)) {}
    int Box(const char* text, const char* caption, unsigned style) override {
      asked.push_back({caption, text, style});
      if (asked.size() == 2) make();
      return kIdRetry;
    }
    std::function<void()> make;
    std::vector<SMessageBoxRecord> asked;
  } asking([&] { Make(pic, "sink.tga", TGA_OPTIONS, "TGA"); });
  CSurface s;
  EXPECT_TRUE(LoadImage(s, "img\\sink.tga", 100, &asking));
  EXPECT_TRUE(MessageBoxHistory().empty());
  ASSERT_EQ(asking.asked.size(), 2u);
  EXPECT_EQ(asking.asked[1].text, "img\\sink.tga");
  EXPECT_EQ(asking.asked[1].caption, kImageLoadErrorCaption);
  EXPECT_EQ(asking.asked[1].style, kMbRetryCancel | kMbIconQuestion);
  ExpectPicture(s, pic, true);
}

// Damaged and hostile headers, from memory: every case either loads what the bytes hold or is
// refused, and never reads outside them (the fuzz target covers the rest).
std::vector<uint8_t> Bmp(int32_t w, int32_t h, uint16_t bpp, uint32_t offset, size_t dataBytes) {
  std::vector<uint8_t> b(54 + dataBytes, 0x80);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(10, offset);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  b[28] = uint8_t(bpp);
  b[29] = uint8_t(bpp >> 8);
  return b;
}

TEST(ImageDecodeTest, BadHeadersAreRefused) {
  const std::vector<uint8_t> cases[] = {
      Bmp(0, 4, 24, 54, 64),              // no width
      Bmp(4, 0, 24, 54, 64),              // no height
      Bmp(4, -4, 24, 54, 64),             // top-down
      Bmp(-3, 4, 24, 54, 64),             // negative width
      Bmp(4, 4, 24, 5000, 64),            // pixel data offset beyond the file
      Bmp(100000, 100000, 24, 54, 64),    // beyond the pixel cap
      Bmp(16384, 16384, 32, 54, 64),      // each side allowed, the product not
      std::vector<uint8_t>{'B', 'M', 1, 2, 3},  // shorter than the fields read
      std::vector<uint8_t>(10, 0),        // shorter than a TGA header
      Bmp(4, 4, 0, 54, 64),               // no bits per pixel
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    CSurface s;
    EXPECT_FALSE(DecodeImage(s, cases[i].data(), cases[i].size(), 100)) << i;
    EXPECT_FALSE(s.HasPixels()) << i;
  }
}

TEST(ImageDecodeTest, DataShorterThanClaimedIsRefused) {
  // 2 x 3, 24-bit: rows of 6 pixel bytes padded to 8; all pixels need 54 + 2 * 8 + 6 bytes.
  std::vector<uint8_t> b = Bmp(2, 3, 24, 54, 22);
  for (int i = 0; i < 22; ++i) b[54 + i] = uint8_t(i + 1);
  CSurface s;
  ASSERT_TRUE(DecodeImage(s, b.data(), b.size(), 100));  // only the last padding is missing
  EXPECT_EQ(PixelAt(s, 0, 2), 0xFF030201u);
  EXPECT_EQ(PixelAt(s, 1, 2), 0xFF060504u);
  EXPECT_EQ(PixelAt(s, 0, 1), 0xFF0B0A09u);  // row 1 starts at its own offset, 8 bytes on
  EXPECT_EQ(PixelAt(s, 1, 0), 0xFF161514u);
  CSurface z;
  ASSERT_TRUE(DecodeImage(z, b.data(), b.size(), 50));
  for (size_t cut = 1; cut <= 22; cut += 3) {
    CSurface t;
    EXPECT_FALSE(DecodeImage(t, b.data(), b.size() - cut, 100)) << cut;
    EXPECT_FALSE(t.HasPixels());
  }
  // A header that claims far more than the file holds allocates nothing.
  std::vector<uint8_t> claim = Bmp(16000, 2000, 32, 54, 100);
  CSurface big;
  EXPECT_FALSE(DecodeImage(big, claim.data(), claim.size(), 100));
  EXPECT_FALSE(big.HasPixels());
}

TEST(ImageDecodeTest, OtherDepthsGiveSizeWithoutPixels) {
  const uint16_t depths[] = {8, 16, 1, 64};
  for (uint16_t bpp : depths) {
    std::vector<uint8_t> b = Bmp(5, 2, bpp, 54, 80);
    CSurface s;
    ASSERT_TRUE(DecodeImage(s, b.data(), b.size(), 100)) << bpp;
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(PixelAt(s, 4, 1), 0u);
  }
}

}  // namespace

namespace {

TEST_F(ImageLoaderTest, UndecodableFileAsksLikeAMissingOne) {
  ASSERT_TRUE(WriteBytes("img/broken.bmp", {'B', 'M', 0, 0, 0, 0}));
  CSurface s;
  EXPECT_FALSE(LoadImage(s, "img\\broken.bmp", 100));  // no answer queued: Cancel
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  EXPECT_EQ(MessageBoxHistory()[0].text, "img\\broken.bmp");
  EXPECT_EQ(MessageBoxHistory()[0].caption, kImageLoadErrorCaption);
  EXPECT_FALSE(s.HasPixels());
}

}  // namespace

namespace {

// A picture file longer than any picture the loader can show is damaged: it gets the same box,
// without being read (a real picture at the front, the rest a hole).
TEST_F(ImageLoaderTest, APictureLongerThanTheLargestIsRefusedLikeADamagedOne) {
  ASSERT_TRUE(WriteBytes("img/huge.bmp", Bmp(4, 4, 24, 54, 0)));
  ASSERT_EQ(::truncate("img/huge.bmp", off_t(kMaxImageFileLength) + 1), 0);
  CSurface t;
  EXPECT_FALSE(LoadImage(t, "img\\huge.bmp", 100));
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  EXPECT_EQ(MessageBoxHistory()[0].caption, kImageLoadErrorCaption);
}

}  // namespace
