// The lint on a fixture game with planted faults, one of its scripts inside an archive.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
    // pack\menu.scx lives only in pack.arc; the files that scx\files.scx names lie in archives
    // or loose on disk, the way a game ships them.
    Put("chr/a.bmp");
    Put("voice/00001.ogg");
    Put("se/se_002.wav");
    for (const char* folder : {"pack", "chr", "voice", "se"}) Pack(folder);
    Put("bg/ok.bmp");
    Put("bg/\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91.bmp");  // 夕焼け.bmp, named in UTF-8 on disk
    Put("bgm/m01.ogg");
    Put("se/se_001.wav");
    Put("movie/op.mpg");
    Put("obj/mask_A00.bmp");
    ClearMessageBoxHistory();
  }
  void TearDown() override { fs::remove_all(dir); }

  // The lint looks files up only; what they hold does not matter to it.
  void Put(const std::string& name, const std::string& bytes = "data") {
    const fs::path path = fs::path(dir) / fs::u8path(name);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);  // a path of wide characters on Windows
    ASSERT_TRUE(out) << path;
    out << bytes;
  }

  // Packs the folder into FOLDER.arc as the engine's ARCHIVE command does and removes it.
  void Pack(const char* folder) {
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    CDiskFile output;
    EXPECT_TRUE(BuildArchive(output, folder));
    output.Close();
    fs::current_path(old);
    fs::remove_all(fs::path(dir) / folder);
    ASSERT_TRUE(fs::exists(fs::path(dir) / (std::string(folder) + ".arc")));
  }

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
            "scx\\files.scx:4: picture not found: bg\\missing.bmp\n"
            "scx\\files.scx:7: picture not found: chr\\nobody.bmp\n"
            "scx\\files.scx:11: voice not found: voice\\00002.ogg\n"
            "scx\\files.scx:14: sound file not found: bgm\\m02.wav or bgm\\m02.ogg\n"
            "scx\\files.scx:16: sound file only in an archive: se\\se_002.wav (music and effects play from loose files)\n"
            "scx\\files.scx:17: sound file not found: se\\se_003.wav\n"
            "scx\\files.scx:19: sound file only in an archive: se\\se_002.wav (music and effects play from loose files)\n"
            "scx\\files.scx:21: movie not found: movie\\ed.mpg (movies play from loose files)\n"
            "scx\\files.scx:23: mask set 1 has no masks: obj\\mask_B00.bmp not found\n"
            "scx\\files.scx:25: script file not found: scx\\none.scx\n"
            "scx\\init_system.scx:8: label #MISSING not found in scx\\sub.scx\n"
            "scx\\init_system.scx:9: script file not found: scx\\nothere.scx\n"
            "scx\\init_system.scx:10: unknown command /FOO\n"
            "scx\\init_system.scx:12: label #NOLABEL not found in scx\\init_system.scx\n"
            "scx\\init_system.scx:16: label #NOPE not found in scx\\extra.dat\n"
            "scx\\labels.scx:5: label #TOP is defined again: jumps go to the first, on line 1\n"
            "scx\\lf.scx:1: unknown command /BAD\n"
            "scx\\slash.scx:1: a / inside \"...\" starts a new command here: /OK.BMP (write folders in file names with \\)\n"
            "scx\\slash.scx:2: a / inside [...] starts a new command here: /2\n"
            "scx\\slash.scx:4: a / inside '...' starts a new command here: /MESWAIT\n"
            "scx\\sub.scx:3: unknown command /BADCMD\n"
            "scx\\sub.scx:7: label #GHOST not found in scx\\sub.scx\n"
            "scx\\テスト.scx:3: unknown command /ZZZ\n"
            "8 scripts, 68 commands, 24 problems\n");
  // The run neither ended the process nor showed boxes, and left the directory as it was.
  EXPECT_TRUE(MessageBoxHistory().empty());
  EXPECT_EQ(fs::current_path(), before);
}

// Replaces the fixture's scripts by one scx\init_system.scx holding text (CR LF line ends).
void WriteOnlyScript(const std::string& dir, const std::string& text) {
  fs::remove(fs::path(dir) / "pack.arc");
  fs::remove_all(fs::path(dir) / "scx");
  fs::create_directories(fs::path(dir) / "scx");
  FILE* f = std::fopen((fs::path(dir) / "scx" / "init_system.scx").string().c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

TEST_F(LintTest, CleanGameExitsZero) {
  WriteOnlyScript(dir, "#a\r\n/MES x\r\n/JUMP @a [0]\r\n/END\r\n");
  int status = 0;
  EXPECT_EQ(Lint(&status), "1 script, 3 commands, 0 problems\n");
  EXPECT_EQ(status, 0);
}

// A layer expands a picture's name, and the file lookup expands it again: a macro may name another.
TEST_F(LintTest, PictureNamesGoThroughThePathMacrosTwice) {
  WriteOnlyScript(dir,
                  "/ALIASSET <0> 'bg' \"bg\"\r\n/ALIASSET <0> 'deep' \"%BG%\\sub\"\r\n"
                  "/READ <BG> \"%DEEP%\\ok.bmp\"\r\n/READ <BG> \"%DEEP%\\none.bmp\"\r\n/END\r\n");
  Put("bg/sub/ok.bmp");
  int status = 0;
  EXPECT_EQ(Lint(&status),
            "scx\\init_system.scx:4: picture not found: %DEEP%\\none.bmp\n"
            "1 script, 5 commands, 1 problem\n");
  EXPECT_EQ(status, 1);
}

TEST_F(LintTest, FolderWithoutScriptsExitsTwo) {
  const std::string empty = dir + "/empty";
  fs::create_directories(empty + "/scx");
  std::FILE* out = std::tmpfile();
  EXPECT_EQ(LintGame(empty.c_str(), out), 2);
  std::rewind(out);
  char line[512] = {};
  ASSERT_NE(std::fgets(line, sizeof(line), out), nullptr);
  std::fclose(out);
  EXPECT_EQ(std::string(line), "no scripts in " + empty + "\n");
}

// The table keeps 64 labels: the 65th and 66th are dropped, and a jump to one of them fails.
TEST_F(LintTest, LabelsPastTheTableAreDropped) {
  std::string text = "/JUMP @L65\r\n";
  for (int i = 1; i <= 66; i++) text += "#L" + std::to_string(i) + "\r\n/MES x\r\n";
  text += "/END\r\n";
  WriteOnlyScript(dir, text);
  int status = 0;
  const std::string report = Lint(&status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(report,
            "scx\\init_system.scx:130: label #L65 is dropped: the engine keeps the first 64 labels of a file\n"
            "scx\\init_system.scx:132: label #L66 is dropped: the engine keeps the first 64 labels of a file\n"
            "scx\\init_system.scx:1: label #L65 not found in scx\\init_system.scx\n"
            "1 script, 68 commands, 3 problems\n");
}

// A file keeps 204800 commands; the rest never run, and the lint says from which line on.
TEST_F(LintTest, CommandsPastTheLimitAreDropped) {
  std::string text;
  for (int i = 0; i < 204800; i++) text += "/MES\r\n";
  text += "/END\r\n/END\r\n";
  WriteOnlyScript(dir, text);
  int status = 0;
  EXPECT_EQ(Lint(&status),
            "scx\\init_system.scx:204801: 2 commands from here on are dropped: the engine keeps the first 204800 "
            "commands of a file\n"
            "1 script, 204800 commands, 1 problem\n");
  EXPECT_EQ(status, 1);
}

TEST_F(LintTest, MissingDirectory) {
  int status = 0;
  std::FILE* out = std::tmpfile();
  status = LintGame("/nonexistent/velmora-game", out);
  std::fclose(out);
  EXPECT_EQ(status, 1);
}

}  // namespace
