// Fixture games run by the headless engine: each case folder holds the start script
// (init_system.scx), the drive file (drive.txt) and one golden PNG per screenshot the drive
// file takes. The pictures the scripts load are made with ImageMagick before the first run.
// A mismatch names the first differing pixel and writes the actual picture beside the golden
// one as NAME.actual.png. With VELMORA_UPDATE_GOLDEN=1 missing goldens are written instead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CopyTree.h"
#include "GoldenScreens.h"
#include "graphics/Png.h"
#include "graphics/Surface.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCases = E2E_CASES_DIR;
const fs::path kWork = fs::path(VELMORA_BINARY_DIR) / "tests" / "e2e-layers" / "run";
const fs::path kEngine = fs::path(VELMORA_BINARY_DIR) / ("velmora" VELMORA_EXE_SUFFIX);

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// The pictures of the fixture games, made once. Test programs may run side by side: each makes
// them in a folder of its own and renames it into place, so no one copies a half-made set.
const char* const kPictures[] = {
    "-size 800x600 xc:black -type TrueColor BMP3:bg/black.bmp",
    "-size 800x600 xc:white -type TrueColor BMP3:bg/white.bmp",
    "-size 800x600 gradient:'#203040-#80A0E0' -type TrueColor BMP3:bg/sky.bmp",
    "-size 800x600 xc:'#406020' -fill '#A0C060' -draw 'rectangle 0,400 800,600' "
    "-type TrueColor BMP3:bg/field.bmp",
    // Characters with per-pixel alpha: opaque discs on transparent ground with a soft rim.
    "-size 120x200 xc:none -fill '#E04040' -draw 'ellipse 60,100 58,98 0,360' "
    "-fill '#E0404080' -draw 'rectangle 0,180 120,200' -define bmp:format=bmp4 chr/a.bmp",
    "-size 100x100 xc:none -fill '#40C040' -draw 'circle 50,50 50,2' "
    "-fill '#FFFF00' -draw 'rectangle 40,40 60,60' -define bmp:format=bmp4 chr/b.bmp",
    "-size 64x64 xc:'#3050F0' -type TrueColor BMP3:chr/box.bmp",
    "-size 8x8 xc:'#FF0000' -type TrueColor BMP3:chr/\xe8\xb5\xa4.bmp",
    "-size 200x150 xc:'#808080' -type TrueColor BMP3:chr/panel.bmp",
};

const fs::path& Assets() {
  static const fs::path dir = [] {
    // The folder is named after the picture list, so a changed list never reuses an old set.
    std::string list;
    for (const char* p : kPictures) list += p;
    const fs::path done = kWork / ("assets-" + std::to_string(std::hash<std::string>()(list)));
    if (fs::exists(done)) return done;
    fs::path d = kWork / ("assets." + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "bg");
    fs::create_directories(d / "chr");
    const std::string in = "cd '" + d.string() + "' && convert ";
    for (const char* p : kPictures) EXPECT_TRUE(Shell(in + p + " >/dev/null 2>&1")) << p;
    std::error_code error;
    fs::rename(d, done, error);
    if (error) fs::remove_all(d);  // another program was first
    return done;
  }();
  return dir;
}

// Runs the case's game to the end of its drive file; the game folder, or empty on failure.
fs::path RunGame(const std::string& name) {
  const fs::path source = kCases / name;
  const fs::path game = kWork / name;
  EXPECT_TRUE(fs::exists(kEngine)) << kEngine;
  fs::remove_all(game);
  fs::create_directories(game / "scx");
  CopyTree(Assets(), game);
  fs::copy_file(source / "init_system.scx", game / "scx" / "init_system.scx");
  // Started in the game folder: the screenshots of the drive file land there. Double quotes and
  // no quote first: both sh and cmd read the line the same way.
  const std::string command = kEngine.string() + " --headless --max-ticks 2000 --drive \"" +
                              (source / "drive.txt").string() + "\" --dump \"" +
                              (game / "dump.json").string() + "\" \"" + game.string() + "\" >\"" +
                              (game / "log.txt").string() + "\" 2>&1";
  const fs::path started = fs::current_path();
  fs::current_path(game);
  const bool ran = Shell(command);
  fs::current_path(started);
  if (!ran) {
    ADD_FAILURE() << "engine failed, see " << (game / "log.txt");
    return {};
  }
  return game;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class E2eLayers : public ::testing::TestWithParam<std::string> {};

TEST_P(E2eLayers, MatchesGoldenScreenshots) {
  const std::string name = GetParam();
  const fs::path source = kCases / name;
  const fs::path game = RunGame(name);
  ASSERT_FALSE(game.empty());

  ExpectGoldenScreenshots(name, source, game);
}

INSTANTIATE_TEST_SUITE_P(Cases, E2eLayers, ::testing::ValuesIn(GoldenCaseNames(kCases)),
                         [](const auto& info) { return info.param; });

// The layers of the state dump: a Shift-JIS file name comes out as UTF-8, and a layer that
// differs from a new one only by its finished motion is listed.
TEST(E2eLayersDump, LayersAndImageFields) {
  const fs::path game = RunGame("dump_fields");
  ASSERT_FALSE(game.empty());
  const std::string dump = ReadText(game / "dump.json");
  EXPECT_NE(dump.find("\"file\": \"chr\\\\\xe8\xb5\xa4.bmp\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("{\"id\": 7, \"x\": 0, \"y\": 0, \"type\": 0, \"buttonState\": 0, "
                      "\"dragState\": 0, \"motionMode\": 0, "),
            std::string::npos)
      << dump;
  EXPECT_EQ(dump.find("{\"id\": 8, "), std::string::npos) << dump;
}

}  // namespace
