// Fixture games with transitions run by the headless engine: each case folder holds the start
// script (init_system.scx), the drive file (drive.txt) and one golden PNG per screenshot. The
// pictures and masks the scripts load are written before each run. A mismatch names the first
// differing pixel and writes the actual picture beside the golden one as NAME.actual.png; with
// VELMORA_UPDATE_GOLDEN=1 missing goldens are written instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenScreens.h"
#include "TransitionFixture.h"
#include "graphics/Png.h"
#include "graphics/Surface.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCases = E2E_CASES_DIR;
const fs::path kWork = fs::path(VELMORA_BINARY_DIR) / "tests" / "transitions" / "run";
const fs::path kEngine = fs::path(VELMORA_BINARY_DIR) / ("velmora" VELMORA_EXE_SUFFIX);

// Sky: a vertical blue gradient; field: green with a lighter band; characters: solid panels.
void WriteAssets(const fs::path& game) {
  fs::create_directories(game / "bg");
  fs::create_directories(game / "chr");
  fs::create_directories(game / "obj");
  const std::string g = game.string();
  WritePictureFile(g + "/bg/black.bmp", 800, 600, [](int32_t, int32_t) { return 0x000000u; });
  WritePictureFile(g + "/bg/white.bmp", 800, 600, [](int32_t, int32_t) { return 0xFFFFFFu; });
  WritePictureFile(g + "/bg/sky.bmp", 800, 600, [](int32_t, int32_t y) {
    const uint32_t v = uint32_t(y) * 160 / 600;
    return (0x20 + v / 2) << 16 | (0x30 + v / 2) << 8 | (0x60 + v);
  });
  WritePictureFile(g + "/bg/field.bmp", 800, 600,
                   [](int32_t, int32_t y) { return y >= 400 ? 0xA0C060u : 0x406020u; });
  WritePictureFile(g + "/chr/red.bmp", 120, 300, [](int32_t x, int32_t) { return x < 60 ? 0xE04040u : 0xC02020u; });
  WritePictureFile(g + "/chr/blue.bmp", 100, 240, [](int32_t, int32_t y) { return y < 120 ? 0x4040E0u : 0x2020A0u; });
  // Mask k keeps the old picture (255) right of (k + 1) / 16 of the width.
  for (int k = 0; k < 16; ++k) {
    char name[64];
    std::snprintf(name, sizeof(name), "/obj/mask_A%02d.bmp", k);
    WriteMaskFile(g + name, 800, 600, [k](int32_t x, int32_t) { return uint8_t(x < (k + 1) * 50 ? 0 : 255); });
  }
}

class E2eTransitions : public ::testing::TestWithParam<std::string> {};

TEST_P(E2eTransitions, MatchesGoldenScreenshots) {
  const std::string name = GetParam();
  const fs::path source = kCases / name;
  const fs::path game = kWork / name;
  ASSERT_TRUE(fs::exists(kEngine)) << kEngine;
  fs::remove_all(game);
  fs::create_directories(game / "scx");
  WriteAssets(game);
  fs::copy_file(source / "init_system.scx", game / "scx" / "init_system.scx");
  // Started in the game folder: the screenshots of the drive file land there. Double quotes and
  // no quote first: both sh and cmd read the line the same way.
  const std::string command = kEngine.string() + " --headless --max-ticks 2000 --drive \"" +
                              (source / "drive.txt").string() + "\" --dump \"" +
                              (game / "dump.json").string() + "\" \"" + game.string() + "\" >\"" +
                              (game / "log.txt").string() + "\" 2>&1";
  const fs::path started = fs::current_path();
  fs::current_path(game);
  const int status = std::system(command.c_str());
  fs::current_path(started);
  ASSERT_EQ(status, 0) << "engine failed, see " << (game / "log.txt");

  ExpectGoldenScreenshots(name, source, game);
}

INSTANTIATE_TEST_SUITE_P(Cases, E2eTransitions, ::testing::ValuesIn(GoldenCaseNames(kCases)),
                         [](const auto& info) { return info.param; });

}  // namespace
