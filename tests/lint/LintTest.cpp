// The lint on a fixture game with planted faults, one of its scripts inside an archive.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "CopyTree.h"
#include "platform/MessageBox.h"
#include "resources/Archive.h"
#include "resources/DiskFile.h"
#include "script/Lint.h"

namespace {

namespace fs = std::filesystem;

class LintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-lint-XXXXXX";
    dir = mkdtemp(pattern);
    CopyTree(VELMORA_LINT_GAME, dir);
    // pack\menu.scx lives only in pack.arc.
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    CDiskFile output;
    ASSERT_TRUE(BuildArchive(output, "pack"));
    output.Close();
    fs::current_path(old);
    fs::remove_all(fs::path(dir) / "pack");
    ASSERT_TRUE(fs::exists(fs::path(dir) / "pack.arc"));
    ClearMessageBoxHistory();
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Lint(int* status) {
    std::FILE* out = std::tmpfile();
    *status = LintGame(dir.c_str(), out);
    std::string result;
    std::rewind(out);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) result.append(buffer, n);
    std::fclose(out);
    return result;
  }

  std::string dir;
};

TEST_F(LintTest, ReportsEveryPlantedFault) {
  const fs::path before = fs::current_path();
  int status = 0;
  const std::string report = Lint(&status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(report,
            "pack\\menu.scx:2: unknown command /NOPE\n"
            "scx\\init_system.scx:8: label #MISSING not found in scx\\sub.scx\n"
            "scx\\init_system.scx:9: script file not found: scx\\nothere.scx\n"
            "scx\\init_system.scx:10: unknown command /FOO\n"
            "scx\\init_system.scx:12: label #NOLABEL not found in scx\\init_system.scx\n"
            "scx\\init_system.scx:16: label #NOPE not found in scx\\extra.dat\n"
            "scx\\lf.scx:1: unknown command /BAD\n"
            "scx\\sub.scx:3: unknown command /BADCMD\n"
            "scx\\sub.scx:7: label #GHOST not found in scx\\sub.scx\n"
            "scx\\テスト.scx:3: unknown command /ZZZ\n");
  // The run neither ended the process nor showed boxes, and left the directory as it was.
  EXPECT_TRUE(MessageBoxHistory().empty());
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(LintTest, CleanGameExitsZero) {
  fs::remove(fs::path(dir) / "pack.arc");
  fs::remove_all(fs::path(dir) / "scx");
  fs::create_directories(fs::path(dir) / "scx");
  FILE* f = std::fopen((fs::path(dir) / "scx" / "init_system.scx").string().c_str(), "wb");
  std::fputs("#a\r\n/MES x\r\n/JUMP @a [0]\r\n/END\r\n", f);
  std::fclose(f);
  int status = 0;
  EXPECT_EQ(Lint(&status), "");
  EXPECT_EQ(status, 0);
}

TEST_F(LintTest, MissingDirectory) {
  int status = 0;
  std::FILE* out = std::tmpfile();
  status = LintGame("/nonexistent/velmora-game", out);
  std::fclose(out);
  EXPECT_EQ(status, 1);
}

}  // namespace
