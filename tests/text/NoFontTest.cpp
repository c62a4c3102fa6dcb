// A machine without any font: fontconfig is given a configuration with no font directories
// before the glyph service first looks, so nothing can be found.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/Surface.h"
#include "graphics/TextStyle.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace {

class NoFontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One configuration per process: the tests of this program run side by side under ctest, and
    // a configuration file that another process is rewriting would read as none at all, which
    // makes fontconfig fall back to the system's fonts.
    std::string dir = testing::TempDir() + "/velmora-nofont-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    std::string conf = dir + "/fonts.conf";
    FILE* file = std::fopen(conf.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fprintf(file,
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                 "<fontconfig><cachedir>%s/velmora-nofont-cache</cachedir></fontconfig>\n",
                 dir.c_str());
    std::fclose(file);
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  }

  void SetUp() override { ClearMessageBoxHistory(); }
};

}  // namespace

TEST_F(NoFontTest, OneMessageAtStartUpThenTextDrawsNothing) {
  CReport report;
  EXPECT_FALSE(CheckFonts(report));
  EXPECT_FALSE(CheckFonts(report));
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  EXPECT_EQ(SjisToUtf8(MessageBoxHistory()[0].caption), "フォントエラー");
  EXPECT_NE(SjisToUtf8(MessageBoxHistory()[0].text).find("フォント"), std::string::npos);

  CSurface surface;
  ASSERT_TRUE(surface.Create(100, 40));
  surface.Fill(0);
  surface.dirty.Zero();
  CTextStyle style;
  style.SetText("\x8A\xBF" "AB");
  CGlyphFont font;
  EXPECT_FALSE(style.CreateFont(font));
  int x = 2, y = 3;
  // The layout goes on as always.
  EXPECT_EQ(DrawText(surface, style, x, y, 0, 999), 3);
  EXPECT_EQ(x, 2 + 44);
  EXPECT_EQ(y, 3);
  EXPECT_TRUE(surface.dirty.IsEmpty());
  for (size_t i = 0; i < surface.PixelCount(); ++i) ASSERT_EQ(surface.Pixels()[i], 0u);
  EXPECT_EQ(MessageBoxHistory().size(), 1u);  // drawing does not ask again
}

TEST_F(NoFontTest, FontFileGivenOnTheCommandLineStillWorks) {
  ASSERT_TRUE(SetFontOverride("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  CReport report;
  EXPECT_TRUE(CheckFonts(report));
  EXPECT_TRUE(MessageBoxHistory().empty());
  CSurface surface;
  ASSERT_TRUE(surface.Create(100, 40));
  surface.Fill(0);
  CTextStyle style;
  style.SetText("AB");
  int x = 0, y = 0;
  EXPECT_EQ(DrawText(surface, style, x, y, 0, 999), 2);
  EXPECT_FALSE(surface.dirty.IsEmpty());
}
