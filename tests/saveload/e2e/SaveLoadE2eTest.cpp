// A game saved in one headless run and loaded in the next, in the same game directory: the
// save file, the system data file with its settings and read marks, and the dump's slots.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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
