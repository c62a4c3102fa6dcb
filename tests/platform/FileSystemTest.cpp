/*
 * Checks the file helpers on real files in a scratch folder, following a save from a new temporary
 * file through writing and syncing to replacing the old target. It also checks how paths are
 * classified and whether process numbers count as alive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// Clears what an earlier run left under the same name, since a leftover temporary file would make
// CreateNewFile fail.
fs::path TempFolder(const char* name) {
  fs::path dir = fs::path(testing::TempDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(FileSystem, NewFilesAndAtomicReplace) {
  const fs::path dir = TempFolder("velmora-fs-replace");
  const std::string target = (dir / "save12.dat").string();
  const std::string temp = target + ".1-0.tmp";
  std::ofstream(target, std::ios::binary) << "old";
  bool taken = false;
  // An existing file gives a negative result and sets the flag, which marks the name as in use.
  EXPECT_LT(CreateNewFile(target, &taken), 0);
  EXPECT_TRUE(taken);
  int fd = CreateNewFile(temp, &taken);
  ASSERT_GE(fd, 0);
  // The flag was true from the call before, so success must reset it.
  EXPECT_FALSE(taken);
  const uint8_t data[] = {'n', 'e', 'w', '!'};
  EXPECT_EQ(WriteFully(fd, data, 4), 4u);
  EXPECT_EQ(SeekFile(fd, 0, SEEK_CUR), 4);
  EXPECT_TRUE(SyncAndCloseFile(fd));
  EXPECT_TRUE(ReplaceFileAtomically(temp, target));
  EXPECT_EQ(ReadText(target), "new!");
  EXPECT_FALSE(PathExists(temp));
  EXPECT_TRUE(RemoveFile(target));
  EXPECT_EQ(QueryPath(target), PathMissing);
  EXPECT_EQ(QueryPath(dir.string()), PathDirectory);
  EXPECT_LT(OpenFileForReading(dir.string(), nullptr), 0);  // a folder is no file
#ifdef _WIN32
  EXPECT_LT(OpenFileForReading("NUL", nullptr), 0);  // nor is a device
#else
  EXPECT_LT(OpenFileForReading("/dev/null", nullptr), 0);
#endif
}

TEST(FileSystem, ThisProcessIsAliveAndNoNumberIsNot) {
  EXPECT_TRUE(IsProcessAlive(CurrentProcessNumber()));
  EXPECT_FALSE(IsProcessAlive(0));
  EXPECT_FALSE(IsProcessAlive(static_cast<unsigned long>(-1)));  // above every process number
}
