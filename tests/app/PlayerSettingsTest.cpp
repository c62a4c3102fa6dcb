// The player's own settings file: the window's place and size round trip, a file edited by hand
// keeps what it can read, and it lives under the player's settings folder, named by the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/PlayerSettings.h"

namespace {

// Returns an empty folder of that name under the test temp folder, deleting whatever an earlier
// run left. Tests need different names, or one would wipe the other's files.
std::filesystem::path Scratch(const char* name) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

TEST(PlayerSettings, ThePlaceAndSizeComeBackAsTheyWereWritten) {
  const std::string file = (Scratch("velmora-player") / "player.ini").string();
  SPlayerSettings s;
  s.placementKnown = true;
  // x, y, width, height, maximized. The negative x must survive, as a window can stand partly left
  // of the screen's origin.
  s.placement = {-20, 35, 1000, 500, true};
  ASSERT_TRUE(WritePlayerSettings(file, s));
  SPlayerSettings back;
  ASSERT_TRUE(ReadPlayerSettings(file, back));
  EXPECT_TRUE(back.placementKnown);
  EXPECT_EQ(back.placement.x, -20);
  EXPECT_EQ(back.placement.y, 35);
  EXPECT_EQ(back.placement.width, 1000);
  EXPECT_EQ(back.placement.height, 500);
  EXPECT_TRUE(back.placement.maximized);
  // Nothing is left beside it.
  int files = 0;
  // The settings file itself is the one entry expected; a helper file left over from writing would
  // make it two.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// The window line counts as a whole: four numbers, all in range, with a real size, or
// placementKnown stays false. Each key is read separately, so maximized=1 still holds after a
// refused window line, while maximized=7 does not set the flag.
TEST(PlayerSettings, AHandEditedFileKeepsWhatItCanRead) {
  struct Case {
    const char* text;
    bool known;
    int width;
    bool maximized;
  } cases[] = {
      {"window=10,20,640,480\r\nmaximized=1\r\n", true, 640, true},
      {"# comment\nunknown=3\nwindow=10,20,640,480\n", true, 640, false},
      {"window=10,20,0,480\nmaximized=1\n", false, 0, true},       // no size
      {"window=10,20,640\n", false, 0, false},                    // a part missing
      {"window=a,b,c,d\nmaximized=7\n", false, 0, false},          // no numbers, no flag
      {"window=1,2,99999999999,480\n", false, 0, false},           // out of range
      {"", false, 0, false},
  };
  const std::string file = (Scratch("velmora-player-edit") / "player.ini").string();
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is read. Opening it again replaces the previous row's text.
    std::ofstream(file, std::ios::binary) << c.text;
    // Fresh for each row, so that nothing read from the row before can show through.
    SPlayerSettings s;
    // Reading succeeds even when the file is empty or no line is usable; the missing file below is
    // what makes it fail.
    ASSERT_TRUE(ReadPlayerSettings(file, s)) << c.text;
    EXPECT_EQ(s.placementKnown, c.known) << c.text;
    if (c.known) {
      EXPECT_EQ(s.placement.width, c.width) << c.text;
    }
    EXPECT_EQ(s.placement.maximized, c.maximized) << c.text;
  }
  SPlayerSettings none;
  EXPECT_FALSE(ReadPlayerSettings(file + ".missing", none));
}

TEST(PlayerSettings, TheFileLivesInThePlayersSettingsFolderNamedByTheGame) {
#ifdef _WIN32
  // The roaming folder of the user (nothing is made here).
  const std::string file = PlayerSettingsFile("C:\\games\\Yugure Refrain", false);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(std::filesystem::u8path(file).filename(), "player.ini");
  EXPECT_EQ(std::filesystem::u8path(file).parent_path().parent_path().filename(), "velmora");
#else
  const std::filesystem::path base = Scratch("velmora-config-home");
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer from getenv. After that, old only tells
  // whether the variable was set at all.
  const std::string saved = old ? old : "";
  // Points the settings at a scratch folder, so the test makes nothing in the player's real one.
  setenv("XDG_CONFIG_HOME", base.string().c_str(), 1);
  // With true the game's folder is made as well, which is checked below; the call for the other
  // game passes false and uses only the name.
  const std::string file = PlayerSettingsFile("/games/Yugure Refrain", true);
  EXPECT_EQ(std::filesystem::path(file).filename(), "player.ini");
  EXPECT_EQ(std::filesystem::path(file).parent_path().parent_path(), base / "velmora");
  // rfind from position 0 tests for a prefix: the folder is the game folder's name, a hyphen and a
  // further part.
  EXPECT_EQ(std::filesystem::path(file).parent_path().filename().string().rfind("Yugure Refrain-", 0), 0u) << file;
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(file).parent_path()));
  EXPECT_NE(PlayerSettingsFile("/games/Other", false), file) << "two games share one file";
  // A variable that was unset is removed again rather than left empty.
  if (old) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
#endif
}
