// Leftover temporary files of the atomic writer: only "NAME.<pid>-<n>.tmp" of a process that
// no longer runs goes, after a replace of NAME and in the start-up sweep of the folder.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>

#include "TempDir.h"
#include "resources/DiskFile.h"
#include "resources/WriterLeftovers.h"

namespace {

// A process id that is certainly not running: a child that has exited and been reaped.
long DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return long(child);
}

class WriterLeftoversTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    running = ::fork();
    if (running == 0) {
      ::pause();
      ::_exit(0);
    }
    dead = DeadPid();
  }
  void TearDown() override {
    ::kill(running, SIGKILL);
    int status = 0;
    ::waitpid(running, &status, 0);
    TempDirTest::TearDown();
  }
  static std::string Leftover(const std::string& name, long pid, unsigned n) {
    return name + "." + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
  }
  // Look-alikes that a sweep for "save12.dat" must never touch.
  std::vector<std::string> LookAlikes() const {
    const std::string d = std::to_string(dead);
    return {
        "save12.dat." + d + "-0.tmp.bak", "save12.dat." + d + "-00.tmp", "save12.dat.0" + d + "-1.tmp",
        "save12.dat." + d + ".tmp",       "save12.dat." + d + "-x.tmp",  "save12.dat.-" + d + "-1.tmp",
        "save12.dat." + d + "-1.TMP",     "save12.dat" + d + "-1.tmp",   "save12.dat.0-1.tmp",
        "save12.dat." + d + "-4294967296.tmp",
    };
  }

  pid_t running = -1;
  long dead = 0;
};

TEST_F(WriterLeftoversTest, NamesOfExactlyTheWritersPatternParse) {
  long pid = 0;
  EXPECT_TRUE(ParseWriterLeftover("save12.dat.4711-0.tmp", "save12.dat", &pid));
  EXPECT_EQ(pid, 4711);
  EXPECT_TRUE(ParseWriterLeftover("a.b-c.12-4294967295.tmp", "a.b-c", &pid));
  EXPECT_TRUE(ParseWriterLeftover("x.1-2.tmp", "", &pid)) << "any name in the folder sweep";
  EXPECT_FALSE(ParseWriterLeftover("save13.dat.4711-0.tmp", "save12.dat", &pid));
  EXPECT_FALSE(ParseWriterLeftover(".4711-0.tmp", "", &pid)) << "no name in front";
  for (const std::string& name : LookAlikes()) EXPECT_FALSE(ParseWriterLeftover(name, "", &pid)) << name;
  EXPECT_FALSE(IsProcessRunning(dead));
  EXPECT_TRUE(IsProcessRunning(running));
  EXPECT_TRUE(IsProcessRunning(long(::getpid())));
}

TEST_F(WriterLeftoversTest, AReplaceRemovesOnlyItsOwnNamesLeftoversOfDeadProcesses) {
  std::vector<std::string> kept = LookAlikes();
  kept.push_back(Leftover("save12.dat", running, 3));
  kept.push_back(Leftover("save12.dat", long(::getpid()), 999));
  kept.push_back(Leftover("save13.dat", dead, 0));
  for (const std::string& name : kept) WriteText(name, "x");
  WriteText(Leftover("save12.dat", dead, 0), "cut short");
  WriteText(Leftover("save12.dat", dead, 17), "cut short");
  // A directory of the pattern is no file of the writer.
  std::filesystem::create_directory(Leftover("save12.dat", dead, 5));
  kept.push_back(Leftover("save12.dat", dead, 5));

  CDiskFile file;
  ASSERT_TRUE(file.Open("save12.dat", "w"));
  ASSERT_EQ(file.Write("saved", 5, 0, false), 5u);
  // Before the replace nothing is swept: a failed save must not cost anything else.
  EXPECT_TRUE(std::filesystem::exists(Leftover("save12.dat", dead, 0)));
  ASSERT_TRUE(file.Close());

  kept.push_back("save12.dat");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Listing(), kept);
}

TEST_F(WriterLeftoversTest, TheFolderSweepTakesEveryNamesDeadLeftoversAndNothingBelow) {
  std::vector<std::string> kept = LookAlikes();
  kept.push_back(Leftover("sys.dat", running, 0));
  for (const std::string& name : kept) WriteText(name, "x");
  kept.push_back("sub");
  WriteText(Leftover("save12.dat", dead, 0), "x");
  WriteText(Leftover("sys.dat", dead, 2), "x");
  WriteText(Leftover("sub/save12.dat", dead, 0), "x");

  EXPECT_EQ(RemoveWriterLeftoversIn("."), 2);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Listing(), kept);
  EXPECT_TRUE(std::filesystem::exists(Leftover("sub/save12.dat", dead, 0)));
  EXPECT_EQ(RemoveWriterLeftovers(dir + "/sub/save12.dat"), 1);
}

}  // namespace
