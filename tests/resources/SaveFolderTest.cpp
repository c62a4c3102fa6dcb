// Where saves live: the game folder when it may be written, else the player's data folder or the
// folder given; writes go to the save folder, reads find the save folder's file first and the
// game folder's otherwise.
#include "resources/SaveFolder.h"

#include "TempDir.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "resources/DiskFile.h"

namespace {

// A path from UTF-8 text on every platform.
std::filesystem::path U8Path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

class SaveFolderTest : public TempDirTest {
 protected:
  void TearDown() override {
    SetSaveFolder("");
    TempDirTest::TearDown();
  }
};

TEST(SaveFolderGameId, NamesTheFolderAndTellsPathsApart) {
  const std::string a = SaveFolderGameId("/home/player/games/dusk");
  EXPECT_EQ(a.rfind("dusk-", 0), 0u) << a;
  EXPECT_EQ(a.size(), std::string("dusk-").size() + 8);
  EXPECT_EQ(SaveFolderGameId("/home/player/games/dusk"), a);
  EXPECT_NE(SaveFolderGameId("/media/cdrom/dusk"), a);
  EXPECT_EQ(SaveFolderGameId("/").rfind("game-", 0), 0u);
}

TEST_F(SaveFolderTest, ChoosesTheGameFolderTheDataFolderOrTheOneGiven) {
  const std::string game = dir + "/game";
  // Writable: nothing changes and nothing is said.
  SSaveFolderChoice c = ChooseSaveFolder(game, true, "", (dir + "/xdg").c_str(), (dir + "/home").c_str());
  EXPECT_TRUE(c.folder.empty());
  EXPECT_TRUE(c.note.empty());
  // Read-only: $XDG_DATA_HOME/velmora/<id>, made and said.
  c = ChooseSaveFolder(game, false, "", (dir + "/xdg").c_str(), (dir + "/home").c_str());
  EXPECT_EQ(c.folder, dir + "/xdg/velmora/" + SaveFolderGameId(game));
  EXPECT_TRUE(std::filesystem::is_directory(c.folder));
  EXPECT_NE(c.note.find(c.folder), std::string::npos) << c.note;
  // Without XDG_DATA_HOME (or with a relative one): ~/.local/share.
  c = ChooseSaveFolder(game, false, "", "relative", (dir + "/home").c_str());
  EXPECT_EQ(c.folder, dir + "/home/.local/share/velmora/" + SaveFolderGameId(game));
  // --save-dir wins even over a writable game folder.
  c = ChooseSaveFolder(game, true, dir + "/mine/saves", nullptr, nullptr);
  EXPECT_EQ(c.folder, dir + "/mine/saves");
  EXPECT_TRUE(std::filesystem::is_directory(c.folder));
  // No home at all: an error naming the way out.
  c = ChooseSaveFolder(game, false, "", nullptr, nullptr);
  EXPECT_TRUE(c.folder.empty());
  EXPECT_NE(c.error.find("--save-dir"), std::string::npos) << c.error;
  // No home of the POSIX kind but the platform's folder of the game (Windows: %APPDATA%): that one.
  c = ChooseSaveFolder(game, false, "", nullptr, "C:\\Users\\player", dir + "/appdata/velmora/game");
  EXPECT_EQ(c.folder, dir + "/appdata/velmora/game");
  EXPECT_TRUE(std::filesystem::is_directory(c.folder));
  EXPECT_NE(c.note.find(c.folder), std::string::npos) << c.note;
}

TEST_F(SaveFolderTest, WritesGoToTheSaveFolderAndReadsFallBackToTheGameFolder) {
  WriteText("save11.dat", "old save in the game folder");
  WriteText("sys.dat", "game folder settings");
  SetSaveFolder(dir + "/saves");
  std::filesystem::create_directories(dir + "/saves");
  CDiskFile file;
  // Only in the game folder: read from there.
  ASSERT_TRUE(file.Open("SAVE11.DAT", "r"));
  uint32_t length = 0;
  auto bytes = file.ReadAll(&length, 0);
  file.Close();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), length), "old save in the game folder");
  // Written: into the save folder (sub-folders made), the game folder's file untouched.
  ASSERT_TRUE(file.Open("sys.dat", "w"));
  ASSERT_EQ(file.Write("new", 3, 0, false), 3u);
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.Open("save\\slot1.dat", "w"));
  ASSERT_EQ(file.Write("s", 1, 0, false), 1u);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadBytes(dir + "/saves/sys.dat"), std::vector<uint8_t>({'n', 'e', 'w'}));
  EXPECT_EQ(ReadBytes(dir + "/saves/save/slot1.dat"), std::vector<uint8_t>({'s'}));
  EXPECT_EQ(ReadBytes("sys.dat").size(), std::string("game folder settings").size());
  // Now the save folder's file is the one read.
  ASSERT_TRUE(file.Open("sys.dat", "r"));
  bytes = file.ReadAll(&length, 0);
  file.Close();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), length), "new");
}

// Writable means a file can be made there: the check makes one and leaves nothing behind.
TEST_F(SaveFolderTest, AFolderIsWritableWhenAFileCanBeMadeInIt) {
  EXPECT_TRUE(FolderWritable(dir));
  EXPECT_TRUE(FolderWritable("."));
  EXPECT_TRUE(Listing().empty());
  WriteText("plain", "not a folder");
  EXPECT_FALSE(FolderWritable(dir + "/plain"));
  EXPECT_FALSE(FolderWritable(dir + "/missing"));
#ifndef _WIN32
  // Without write permission (root writes anyway: read-only mounts are tried by the e2e tests).
  std::filesystem::create_directories(dir + "/locked");
  ::chmod((dir + "/locked").c_str(), 0555);
  EXPECT_EQ(FolderWritable(dir + "/locked"), ::geteuid() == 0);
  ::chmod((dir + "/locked").c_str(), 0755);
  EXPECT_TRUE(Listing("locked").empty());
#endif
}

// A save folder with Japanese names (き ends in 0x8D, a Shift-JIS lead byte before the separator)
// takes the saves and gives them back, whatever the platform's narrow code page.
TEST_F(SaveFolderTest, ASaveFolderWithJapaneseNamesKeepsItsPath) {
  for (const char* name : {"ひろき", "スライド", "夕暮れ"}) {
    const std::string folder = dir + "/" + name + "/saves";
    std::filesystem::create_directories(U8Path(folder));
    SetSaveFolder(folder);
    EXPECT_EQ(MapSavePath("save11.dat", true), folder + "/save11.dat") << name;
    CDiskFile file;
    ASSERT_TRUE(file.Open("save11.dat", "w")) << name;
    ASSERT_EQ(file.Write("s", 1, 0, false), 1u);
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(std::filesystem::is_regular_file(U8Path(folder + "/save11.dat"))) << name;
    // Read back in another case (Windows keeps the case asked for, POSIX finds the disk's).
    const std::string read = MapSavePath("SAVE11.DAT", false);
    EXPECT_EQ(read.substr(0, folder.size() + 1), folder + "/") << name;
    EXPECT_EQ(QueryPath(read), PathRegularFile) << read;
  }
}

// A failed write is told to the player once a run in a box that names the file and the way out.
TEST_F(SaveFolderTest, AFailedWriteIsToldOnceInABox) {
  ResetWriteFailureBox();
  ClearMessageBoxHistory();
  TellPlayerWriteFailed("save11.dat");
  TellPlayerWriteFailed("sysdata.dat");
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  const std::string text = SjisToUtf8(MessageBoxHistory()[0].text);
  EXPECT_NE(text.find("save11.dat"), std::string::npos) << text;
  EXPECT_NE(text.find(SaveFolderPath()), std::string::npos) << text;
  EXPECT_NE(text.find("--save-dir"), std::string::npos) << text;
  EXPECT_EQ(MessageBoxHistory()[0].style & kMbIconMask, unsigned(kMbIconWarning));
  ResetWriteFailureBox();
  ClearMessageBoxHistory();
}

}  // namespace
