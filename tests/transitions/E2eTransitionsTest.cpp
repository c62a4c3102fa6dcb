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

#include "TransitionFixture.h"
#include "graphics/Png.h"
#include "graphics/Surface.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCases = E2E_CASES_DIR;
const fs::path kWork = fs::path(VELMORA_BINARY_DIR) / "tests" / "transitions" / "run";
const fs::path kEngine = fs::path(VELMORA_BINARY_DIR) / "velmora";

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

std::vector<std::string> Screenshots(const fs::path& drive) {
  std::vector<std::string> shots;
  std::ifstream in(drive);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string directive, path;
    if (words >> directive >> path && directive == "screenshot") shots.push_back(path);
  }
  return shots;
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  if (!fs::exists(kCases)) return names;
  for (const auto& entry : fs::directory_iterator(kCases))
    if (entry.is_directory() && !Screenshots(entry.path() / "drive.txt").empty())
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

uint32_t Rgb(const CSurface& s, int x, int y) { return *s.PixelRow(x, y) & 0xFFFFFF; }

std::string Compare(const CSurface& actual, const CSurface& golden) {
  if (actual.width != golden.width || actual.height != golden.height) return "size differs";
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x)
      if (Rgb(actual, x, y) != Rgb(golden, x, y)) {
        char text[128];
        std::snprintf(text, sizeof(text), "first difference at (%d, %d): %06X, golden %06X", x, y,
                      Rgb(actual, x, y), Rgb(golden, x, y));
        return text;
      }
  return "";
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
  const std::string command = "'" + kEngine.string() + "' --headless --max-ticks 2000 --drive '" +
                              (source / "drive.txt").string() + "' --dump '" +
                              (game / "dump.json").string() + "' '" + game.string() + "' >'" +
                              (game / "log.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "engine failed, see " << (game / "log.txt");

  const bool update = std::getenv("VELMORA_UPDATE_GOLDEN") != nullptr;
  for (const std::string& shot : Screenshots(source / "drive.txt")) {
    CSurface actual, golden;
    ASSERT_TRUE(ReadPng(actual, (game / shot).string().c_str())) << shot << " was not written";
    const fs::path goldenPath = source / shot;
    fs::path actualPath = goldenPath;
    actualPath.replace_extension(".actual.png");
    if (!fs::exists(goldenPath) && update) {
      fs::copy_file(game / shot, goldenPath);
      continue;
    }
    std::string difference = "no golden picture";
    if (ReadPng(golden, goldenPath.string().c_str())) difference = Compare(actual, golden);
    if (difference.empty()) {
      fs::remove(actualPath);
      continue;
    }
    fs::copy_file(game / shot, actualPath, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << name << "/" << shot << ": " << difference << "; actual picture written to "
                  << actualPath;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, E2eTransitions, ::testing::ValuesIn(CaseNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
