/*
 * Checks which game ids may name a folder and where that folder is made. The second test points
 * the environment variable for user data at a temporary folder, so the real one is not touched,
 * and puts an earlier value back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/UserDataFolder.h"

TEST(UserDataFolder, OnlyPlainGameIdsName_aFolder) {
  struct Case {
    const char* id;
    bool plain;
  } cases[] = {
      {"yugure", true},          {"Yugure Refrain 2", true}, {"\xE5\xA4\x95\xE6\x9A\xAE", true},
      {"", false},               {".", false},               {"..", false},
      {"a/b", false},            {"a\\b", false},            {"c:x", false},
      {"tail.", false},          {"tail ", false},           {"q?", false},
      {"tab\there", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlainGameId(c.id), c.plain) << c.id;
    std::string path = "untouched";
    // UserDataFolder is called for refused ids alone, because a good id would create a folder in
    // the real user data here.
    if (!c.plain) {
      EXPECT_FALSE(UserDataFolder(c.id, &path)) << c.id;
      EXPECT_EQ(path, "untouched");
    }
  }
}

// The folder is made below the user's own data folder and is the same on every call.
TEST(UserDataFolder, MadeBelowTheUsersDataFolder) {
  const std::filesystem::path base = std::filesystem::path(testing::TempDir()) / "velmora-userdata";
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
#ifdef _WIN32
  const char* variable = "APPDATA";
#else
  const char* variable = "XDG_DATA_HOME";
#endif
  const char* old = std::getenv(variable);
  // Copied before setenv, which may overwrite or free the text that getenv pointed to.
  const std::string saved = old ? old : "";
  setenv(variable, base.string().c_str(), 1);
  std::string path;
  ASSERT_TRUE(UserDataFolder("yugure", &path));
  std::string again;
  ASSERT_TRUE(UserDataFolder("yugure", &again));
  // The second call finds the folder already there and must still succeed with the same path.
  EXPECT_EQ(path, again);
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(path)));
  EXPECT_EQ(std::filesystem::u8path(path).filename().string(), "yugure");
  EXPECT_EQ(std::filesystem::u8path(path).parent_path().filename().string(), "velmora");
#ifndef _WIN32
  EXPECT_EQ(path, base.string() + "/velmora/yugure");
#endif
  if (old) setenv(variable, saved.c_str(), 1);
  std::filesystem::remove_all(base);
}
