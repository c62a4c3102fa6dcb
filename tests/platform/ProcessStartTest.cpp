/*
 * Checks which spellings count as an absolute path on the platform being built for, and that
 * entering a folder and reading the current folder back agree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ProcessStart.h"

TEST(ProcessStart, AbsolutePathsByThePlatformsRule) {
  struct Case {
    const char* path;
    bool absolute;
  } cases[] = {
      {"/games/yugure", true}, {"games/yugure", false}, {"", false}, {"drive.txt", false},
#ifdef _WIN32
      {"C:\\Games\\yugure", true}, {"c:/games", true}, {"\\\\server\\share", true}, {"\\games", true},
      {"C:games", false},
#else
      {"C:\\Games\\yugure", false},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
}

// A game folder with a Japanese name is entered and read back unchanged (UTF-8 on both sides).
TEST(ProcessStart, EntersAFolderWithAJapaneseName) {
  const std::string start = CurrentDirectory();
  const std::string name = "\xE5\xA4\x95\xE6\x9A\xAE\xE3\x82\x8C";  // 夕暮れ
  const std::string utf8Dir = testing::TempDir() + "/" + name;  // the temporary folder is ASCII
  const std::filesystem::path dir = std::filesystem::u8path(utf8Dir);
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(ChangeDirectory(utf8Dir));
  const std::string inside = CurrentDirectory();
  // Just the last nine bytes, the three characters of the name, are compared, so the spelling of
  // the folders above does not matter.
  EXPECT_EQ(inside.substr(inside.size() - name.size()), name);
  EXPECT_FALSE(ChangeDirectory(utf8Dir + "/none"));
  // The current directory belongs to the whole process, so it is put back, and before remove_all
  // deletes the folder the process stands in.
  ASSERT_TRUE(ChangeDirectory(start));
  EXPECT_EQ(CurrentDirectory(), start);
  std::filesystem::remove_all(dir);
}
