// Plays the sample game from its archives to its end, headless, by clicks only.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "Fixture.h"

namespace {

// The numbers of every story line, read from the game's script sources.
std::set<long long> StoryLineNumbers() {
  std::set<long long> numbers;
  const std::regex mes(R"(^/MES \[(\d+)\])");
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMORA_SOURCE_DIR) + "/game/scripts")) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, mes)) numbers.insert(std::stoll(m[1]));
    }
  }
  return numbers;
}

}  // namespace

TEST(SampleGame, PlaysToItsEndByClicks) {
  const std::filesystem::path sample = std::string(VELMORA_BINARY_DIR) + "/game/sample";
  if (!std::filesystem::exists(sample / "scx.arc")) GTEST_SKIP() << "the sample game was not built";
  CFixtureGame game;
  // A copy, so that the system data file (settings, read marks) starts afresh.
  std::filesystem::copy(sample, game.dir, std::filesystem::copy_options::recursive |
                                               std::filesystem::copy_options::overwrite_existing);

  // Clicks on the first choice's place: message waits take a click anywhere, and at the choice
  // of the second evening it asks what she wanted to say. The exit confirmation is answered OK.
  std::string drive = "answer OK\n";
  for (int i = 0; i < 300; ++i) drive += "click 400 215\ntick 15\n";
  const SRunResult r = game.RunDriven(drive, "--max-ticks 6000");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dumpRead) << r.output;

  EXPECT_TRUE(r.dump["closed"].boolean) << "the game did not end";
  EXPECT_LT(r.dump["ticks"].Int(), 300 * 15) << "the game ended only when the drive file ran out";
  EXPECT_EQ(r.dump["vars"]["answer"].text, "0");

  // The only box is the exit confirmation that the final END asks.
  const SJson& boxes = r.dump["messageBoxes"];
  ASSERT_EQ(boxes.items.size(), 1u) << r.output;
  EXPECT_EQ(boxes[0]["text"].text, "ゲームを終了します");
  EXPECT_EQ(boxes[0]["buttons"].text, "OKCANCEL");
  EXPECT_EQ(boxes[0]["answer"].text, "OK");

  // Every line of the story was shown and marked as read.
  const std::vector<long long> flags = r.dump["sysFlags"].Ints();
  const std::set<long long> read(flags.begin(), flags.end());
  const std::set<long long> lines = StoryLineNumbers();
  ASSERT_FALSE(lines.empty());
  for (long long n : lines) EXPECT_TRUE(read.count(1000 + n)) << "line " << n << " was never read";
  EXPECT_GE(r.dump["backlog"]["newest"].Int(), static_cast<long long>(lines.size()));
}
