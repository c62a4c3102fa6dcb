#pragma once
// Golden screenshots of headless fixture games: each case folder holds the start script, the
// drive file (drive.txt) and one golden PNG per screenshot the drive file takes. A mismatch
// names the first differing pixel and writes the actual picture beside the golden one as
// NAME.actual.png; with VELMORA_UPDATE_GOLDEN=1 missing goldens are written instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/Png.h"
#include "graphics/Surface.h"

// The screenshots a drive file takes, in order.
inline std::vector<std::string> DriveScreenshots(const std::filesystem::path& drive) {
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

// The case folders that take at least one screenshot, sorted.
inline std::vector<std::string> GoldenCaseNames(const std::filesystem::path& cases) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(cases)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(cases))
    if (entry.is_directory() && !DriveScreenshots(entry.path() / "drive.txt").empty())
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Empty when the pictures agree (alpha ignored); otherwise what differs first.
inline std::string FirstDifference(const CSurface& actual, const CSurface& golden) {
  if (actual.width != golden.width || actual.height != golden.height) {
    return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", golden " +
           std::to_string(golden.width) + "x" + std::to_string(golden.height);
  }
  auto rgb = [](const CSurface& s, int x, int y) { return *s.PixelRow(x, y) & 0xFFFFFFu; };
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (rgb(actual, x, y) != rgb(golden, x, y)) {
        char text[128];
        std::snprintf(text, sizeof(text), "first difference at (%d, %d): %06X, golden %06X", x, y,
                      rgb(actual, x, y), rgb(golden, x, y));
        return text;
      }
    }
  }
  return "";
}

// Compares every screenshot the case's drive file took in the game folder with its golden.
inline void ExpectGoldenScreenshots(const std::string& name, const std::filesystem::path& source,
                                    const std::filesystem::path& game) {
  namespace fs = std::filesystem;
  const bool update = std::getenv("VELMORA_UPDATE_GOLDEN") != nullptr;
  const std::vector<std::string> shots = DriveScreenshots(source / "drive.txt");
  ASSERT_FALSE(shots.empty());
  for (const std::string& shot : shots) {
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
    if (ReadPng(golden, goldenPath.string().c_str())) difference = FirstDifference(actual, golden);
    if (difference.empty()) {
      fs::remove(actualPath);
      continue;
    }
    fs::copy_file(game / shot, actualPath, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << name << "/" << shot << ": " << difference << "; actual picture written to " << actualPath;
  }
}
