// A game saved in one headless run and loaded in the next, in the same game directory: the
// save file, the system data file with its settings and read marks, and the dump's slots.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Fixture.h"

namespace {

bool HasFlag(const SJson& dump, long long n) {
  for (long long f : dump["sysFlags"].Ints())
    if (f == n) return true;
  return false;
}

class CSaveLoadGame : public CFixtureGame {
 public:
  CSaveLoadGame() {
    // The first run (no "setup" yet) sets up, plays a line, saves and ends; later runs load.
    Script("scx/init_system.scx", {
        "/READSYSDAT \"sys.dat\"",
        "/SYSGET 'setup'",
        "/JUMP @LOAD [$ret==1]",
        "/SYSSET 'setup' [1]",
        "/SYSSET 'speed' [33]",
        "/WAIT",
        "/CREATEMESWIN <MESWIN>",
        "/SETTEXTAREA <MESWIN> {40,36,760,190}",
        "/MES [4] 夕暮れの道",
        "/MESWAIT",
        "/SET 'hero' \"Aki\"",
        "/SAVEDATA [0]",
        "/ADD 'count' [1]",
        "/SAVEDATA (1,2) [0] 'forest'",
        "/END",
        "#LOAD",
        "/WAIT",
        "/SET 'hero' \"Ren\"",
        "/LOADDATA (1,2) [5]",
        "/SYSSET 'got' [$ret]",
        "/LOADDATA [5]",
        "/SET 'never' \"1\"",
        "/END",
    });
  }
};

}  // namespace

TEST(SaveLoadE2e, ASaveOfOneRunLoadsInTheNextWithItsSettingsAndReadMarks) {
  CSaveLoadGame game;
  const SRunResult first = game.RunDriven("answer OK\ntick 5\nclick 400 300\ntick 5\n", "--max-ticks 200");
  ASSERT_TRUE(first.dumpRead) << first.output;
  EXPECT_EQ(first.dump["slots"].Ints(), std::vector<long long>({0}));
  ASSERT_TRUE(std::filesystem::exists(game.dir + "/save12.dat"));
  ASSERT_TRUE(std::filesystem::exists(game.dir + "/sys.dat"));
  EXPECT_EQ(std::filesystem::file_size(game.dir + "/sys.dat"), 7168u);

  const SRunResult second = game.RunDriven("answer OK\ntick 5\n", "--max-ticks 200");
  ASSERT_TRUE(second.dumpRead) << second.output;
  const SJson& d = second.dump;
  EXPECT_EQ(d["sysVars"]["speed"].text, "33");
  EXPECT_EQ(d["sysVars"]["got"].text, "12");
  EXPECT_TRUE(HasFlag(d, 1004)) << "the read mark of the first run";
  // The full load brought the first run's variables back and ran on from its snapshot: the
  // command after the snapshot ran once more, the load script's own line never.
  EXPECT_EQ(d["vars"]["hero"].text, "Aki");
  EXPECT_EQ(d["vars"]["count"].text, "1");
  EXPECT_EQ(d["vars"]["never"].text, "");
  EXPECT_EQ(d["slots"].Ints(), std::vector<long long>({0, 5}));
}

// Picture names go through the path macros as a layer loads them, then once more as the file is
// looked up, so a macro may name another; the layer keeps the name as the first expansion left
// it, and a saved game brings back the pictures it showed whatever the macros say when it loads.
TEST(SaveLoadE2e, PicturesKeepTheirExpandedNamesAndComeBackAsSaved) {
#ifdef _WIN32
  GTEST_SKIP() << "the pictures are made by ImageMagick, a tool of the native side";
#endif
  CFixtureGame game;
  for (const char* picture : {"data/bg/a.bmp 40x30", "data/bg/sub/b.bmp 24x16", "other/a.bmp 20x10"}) {
    const std::string spec(picture), path = spec.substr(0, spec.find(' ')), size = spec.substr(spec.find(' ') + 1);
    std::filesystem::create_directories(std::filesystem::path(game.dir + "/" + path).parent_path());
    ASSERT_EQ(std::system(("convert -size " + size + " xc:'#808000' -type TrueColor BMP3:'" + game.dir + "/" +
                           path + "'")
                              .c_str()),
              0);
  }
  game.Script("scx/init_system.scx", {
      "/READSYSDAT \"sys.dat\"",
      "/SYSGET 'setup'",
      "/JUMP @LOAD [$ret==1]",
      "/SYSSET 'setup' [1]",
      "/WAIT",
      "/ALIASSET <0> 'bg' \"data\\bg\"",
      "/ALIASSET <0> 'deep' \"%BG%\\sub\"",
      "/READ <BG> \"%BG%\\a.bmp\"",
      "/READ <CHR_1> \"%DEEP%\\b.bmp\"",
      "/DISPON <BG>",
      "/SAVEDATA [0]",
      "/KEYWAIT",
      "/SAVEDATA (1,2) [0]",
      "/END",
      "#LOAD",
      "/WAIT",
      "/ALIASSET <0> 'bg' \"other\"",
      "/LOADDATA (1,2) [5]",
      "/LOADDATA [5]",
      "/SET 'never' \"1\"",
      "/END",
  });
  auto image = [](const SJson& dump, int layer) -> const SJson& {
    static const SJson none;
    for (const SJson& l : dump["layers"].items)
      if (l["id"].Int() == layer) return l["images"][0];
    return none;
  };
  const SRunResult first = game.RunDriven("answer OK\ntick 5\nclick 400 300\ntick 5\n", "--max-ticks 200");
  ASSERT_TRUE(first.dumpRead) << first.output;
  EXPECT_TRUE(first.dump["messageBoxes"].items.size() == 1 &&
              first.dump["messageBoxes"][0]["caption"].text != "読み込みエラー")
      << first.output;  // only the question of END
  EXPECT_EQ(image(first.dump, 1)["file"].text, "data\\bg\\a.bmp");
  EXPECT_EQ(image(first.dump, 2)["file"].text, "%BG%\\sub\\b.bmp");
  EXPECT_EQ(image(first.dump, 2)["w"].Int(), 24);
  ASSERT_TRUE(std::filesystem::exists(game.dir + "/save12.dat"));

  const SRunResult second = game.RunDriven("answer OK\ntick 5\n", "--max-ticks 200");
  ASSERT_TRUE(second.dumpRead) << second.output;
  EXPECT_EQ(second.dump["vars"]["never"].text, "");
  const SJson& background = image(second.dump, 1);
  EXPECT_EQ(background["file"].text, "data\\bg\\a.bmp");
  EXPECT_EQ(background["w"].Int(), 40) << "the picture the game showed, not other\\a.bmp";
  EXPECT_EQ(background["h"].Int(), 30);
}

#ifndef _WIN32  // the process that is gone is a forked child
// Saves killed between creating their temporary file and replacing the save leave
// "NAME.<pid>-<n>.tmp" behind: the next start removes those of processes that are gone, and
// nothing else.
TEST(SaveLoadE2e, TheNextStartRemovesTheLeftoversOfKilledSavesOnly) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  int status = 0;
  waitpid(gone, &status, 0);
  const std::string dead = std::to_string(gone);
  const std::string alive = std::to_string(getppid());  // the test runner's parent runs on
  CFixtureGame game;
  game.Script("scx/init_system.scx", {"/WAIT", "/END"});
  const std::vector<std::string> removed = {"save12.dat." + dead + "-0.tmp", "sys.dat." + dead + "-3.tmp"};
  const std::vector<std::string> kept = {"save12.dat." + alive + "-0.tmp", "save12.dat." + dead + "-0.tmp~",
                                         "save12.dat." + dead + "-01.tmp", "notes." + dead + ".tmp",
                                         "scx/init_system.scx." + dead + "-0.tmp"};
  for (const std::string& name : removed) game.WriteFile(name, "half a save");
  for (const std::string& name : kept) game.WriteFile(name, "keep");
  const SRunResult run = game.RunDriven("tick 3\n", "--max-ticks 50");
  ASSERT_TRUE(run.dumpRead) << run.output;
  for (const std::string& name : removed) EXPECT_FALSE(std::filesystem::exists(game.dir + "/" + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(game.dir + "/" + name)) << name;
}
#endif
