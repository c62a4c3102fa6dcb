// The watcher of the game folder's scripts: the system's notification (inotify here) and the
// poller that stands in where there is none, on real files in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileWatcher.h"

namespace {

class WatchedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-watch-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir + "/scx");
    Write("scx/a.scx", "/WAIT\r\n");
    Write("scx/b.SCX", "/END\r\n");
    Write("notes.txt", "not a script");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(dir + "/" + relative, std::ios::binary) << text;
  }
  static bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  // The changes once at least `count` have come: the system may tell them a moment later.
  static std::vector<std::string> Changes(CFileWatcher& watcher, size_t count) {
    std::vector<std::string> all;
    for (int i = 0; i < 200; ++i) {
      for (std::string& c : watcher.TakeChanges())
        if (!Has(all, c)) all.push_back(c);
      if (all.size() >= count) break;
      usleep(10000);
    }
    std::sort(all.begin(), all.end());
    return all;
  }
  std::string dir;
};

}  // namespace

TEST_F(WatchedFolder, NotificationReportsEachWrittenMovedAndRemovedScriptOnce) {
  CFileWatcher watcher;
  ASSERT_TRUE(watcher.Start(dir, ".scx"));
#ifdef _WIN32
  EXPECT_STREQ(watcher.Method(), "ReadDirectoryChangesW");
#else
  EXPECT_STREQ(watcher.Method(), "inotify");
#endif
  EXPECT_TRUE(watcher.TakeChanges().empty());
  Write("scx/a.scx", "/WAIT\r\n/END\r\n");
  Write("scx/a.scx", "/WAIT\r\n/END\r\n;again\r\n");  // two writes of one file: one change
  Write("notes.txt", "still not a script");
  EXPECT_EQ(Changes(watcher, 1), std::vector<std::string>{"scx/a.scx"});
  EXPECT_TRUE(Changes(watcher, 0).empty());
  // An editor's save: a new file renamed over the old one.
  Write("scx/b.tmp", "/END\r\n;saved\r\n");
  std::filesystem::rename(dir + "/scx/b.tmp", dir + "/scx/b.SCX");
  std::filesystem::remove(dir + "/scx/a.scx");
  EXPECT_EQ(Changes(watcher, 2), (std::vector<std::string>{"scx/a.scx", "scx/b.SCX"}));
  // A folder made later is watched too.
  std::filesystem::create_directories(dir + "/scx/more");
  EXPECT_EQ(Changes(watcher, 1), std::vector<std::string>{"*"});  // it may hold scripts already
  Write("scx/more/c.scx", "/END\r\n");
  EXPECT_EQ(Changes(watcher, 1), std::vector<std::string>{"scx/more/c.scx"});
}

TEST_F(WatchedFolder, PollerFindsChangedContentsEvenAtTheSameSize) {
  CFolderPoller poller;
  ASSERT_TRUE(poller.Start(dir, ".scx"));
  EXPECT_TRUE(poller.Scan().empty());
  Write("scx/a.scx", "/WAIT\r\n");  // written again, the same bytes
  EXPECT_TRUE(poller.Scan().empty());
  Write("scx/a.scx", "/KEYW\r\n");  // as long as before
  EXPECT_EQ(poller.Scan(), std::vector<std::string>{"scx/a.scx"});
  std::filesystem::remove(dir + "/scx/b.SCX");
  Write("scx/new.scx", "/END\r\n");
  std::vector<std::string> changes = poller.Scan();
  EXPECT_TRUE(Has(changes, "scx/b.SCX"));
  EXPECT_TRUE(Has(changes, "scx/new.scx"));
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_FALSE(poller.Start(dir + "/missing", ".scx"));
}

TEST(FileWatcher, MissingFolderCannotBeWatched) {
  CFileWatcher watcher;
  EXPECT_FALSE(watcher.Start("/tmp/velmora-no-such-folder-for-watching", ".scx"));
  EXPECT_STREQ(watcher.Method(), "");
  EXPECT_TRUE(watcher.TakeChanges().empty());
}
