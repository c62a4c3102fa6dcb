/*
 * Packs small directories with BuildArchive and checks the result at three levels: the archive's
 * raw bytes, entries found through CArcFile, and files loaded once the archive is mounted. Where a
 * test passes its own output object, it closes it before looking at the archive, because a written
 * file takes its final name only when closed. Mounts outlive the test that makes them, so the
 * fixture clears them around each test.
 */
#include <sys/stat.h>

#include <ctime>
#include <random>

#include "TempDir.h"
#include "platform/Sjis.h"
#include "resources/Archive.h"
#include "resources/ByteOrder.h"
#include "resources/FileLookup.h"
#include "resources/Lzss.h"

namespace {

using Bytes = std::vector<uint8_t>;

class BuildArchiveTest : public TempDirTest {
 protected:
  // Mounts are dropped on entry as well, so MountedArchive(0) is the first archive the test itself
  // mounts.
  void SetUp() override {
    TempDirTest::SetUp();
    ClearMounts();
  }
  void TearDown() override {
    UnmountAll();
    TempDirTest::TearDown();
  }
};

// The buffer has room for input that does not compress: a literal costs one byte plus one flag
// bit, so 64 bytes need at most 72.
uint32_t EncodedLength(const Bytes& b) {
  Bytes out(b.size() * 2 + 1);
  uint32_t length = 0;
  LzssEncode(b.data(), uint32_t(b.size()), out.data(), &length);
  return length;
}

// Some bytes whose stream is exactly as long as they are.
Bytes CompressesToItsOwnSize() {
  // The fixed seed gives the same bytes on every run. A tie is, for example, 10 bytes coded as one
  // flag byte, seven literals and one two-byte match of length 3: 1 + 7 + 2 = 10.
  std::mt19937 rng(1);
  for (;;) {
    Bytes b(10 + rng() % 30);
    for (auto& c : b) c = uint8_t(rng() % 3);
    if (EncodedLength(b) == b.size()) return b;
  }
}

Bytes RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = uint8_t(rng());
  return b;
}

TEST_F(BuildArchiveTest, WritesTheLayoutAndEveryFileReadsBack) {
  const std::string text(3000, 'a');
  const Bytes random = RandomBytes(64, 3);
  const Bytes even = CompressesToItsOwnSize();
  const std::string utf8Name = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.txt";  // テスト.txt
  WriteText("scx/text.scx", text);
  WriteBytes("scx/random.bin", random);
  WriteBytes("scx/even.bin", even);
  WriteText("scx/empty.txt", "");
  WriteText("scx/" + utf8Name, "sjis");
  WriteText("scx/sub/inner.txt", "not packed");
  // The directory lists this link but it cannot be opened; it still gets an entry and counts
  // towards the six.
  ASSERT_EQ(::symlink("nowhere", "scx/broken"), 0);
  WriteText("scx/" + std::string(96, 'L'), "too long");  // "scx\" + 96 bytes is more than 99
  struct stat st;
  ASSERT_EQ(::stat("scx/text.scx", &st), 0);
  std::tm when;
  time_t mtime = st.st_mtime;
  localtime_r(&mtime, &when);

  std::vector<std::string> skipped;
  std::vector<uint32_t> progress;
  SBuildCallbacks callbacks;
  callbacks.skipped = [&](const std::string& file, const char*) { skipped.push_back(file); };
  callbacks.progress = [&](uint32_t done, uint32_t total) {
    progress.push_back(done);
    // Seven names lie in scx besides the subdirectory; the overlong one is already left out of the
    // total.
    EXPECT_EQ(total, 6u);
  };
  CDiskFile output;
  ASSERT_TRUE(BuildArchive(output, "scx", callbacks));
  output.Close();
  // The subdirectory and the overlong name are both left out, yet only one report is made.
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(progress, std::vector<uint32_t>({1, 2, 3, 4, 5, 6}));

  Bytes image = ReadBytes("scx.arc");
  ASSERT_GE(image.size(), 16u + 6 * 128);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "ARCX");
  EXPECT_EQ(ReadLe32(&image[4]), 6u);
  EXPECT_EQ(ReadLe32(&image[8]), 16u);
  EXPECT_EQ(ReadLe32(&image[12]), 16u + 6 * 128);

  // Disk names are UTF-8, entry names Shift-JIS with a backslash after the directory.
  std::string sjisName = "scx\\" + Utf8ToSjis(utf8Name);
  struct Expected {
    std::string name;
    Bytes data;
    uint8_t compressed;
  } expected[] = {
      // Sorted by name ignoring case; Shift-JIS bytes (0x83...) after ASCII.
      {"scx\\broken", {}, 1},  // cannot be read: size 0
      {"scx\\empty.txt", {}, 1},
      {"scx\\even.bin", even, 1},  // compresses to exactly its size: compressed
      {"scx\\random.bin", random, 0},
      {"scx\\text.scx", Bytes(text.begin(), text.end()), 1},
      {sjisName, {'s', 'j', 'i', 's'}, 0},
  };
  // The data starts after the 16-byte header and six 128-byte entries: 16 + 768 = 784.
  uint32_t offset = 16 + 6 * 128;
  for (uint32_t i = 0; i < 6; ++i) {
    SArcEntry entry;
    ParseArcEntry(&image[16 + i * 128], &entry);
    const Expected& e = expected[i];
    EXPECT_EQ(std::string(entry.name), e.name) << i;
    EXPECT_EQ(entry.size, e.data.size()) << e.name;
    EXPECT_EQ(entry.compressed, e.compressed) << e.name;
    EXPECT_EQ(entry.offset, offset) << e.name;  // back to back, in table order
    EXPECT_EQ(entry.storedSize, e.compressed ? EncodedLength(e.data) : e.data.size()) << e.name;
    offset += entry.storedSize;
    // The rest of the 100-byte name field must be zero; leftover memory there could make equal
    // directories give different archives.
    for (size_t k = std::string(entry.name).size(); k < 100; ++k) EXPECT_EQ(image[16 + i * 128 + k], 0) << e.name;
    for (size_t k = 120; k < 128; ++k) EXPECT_EQ(image[16 + i * 128 + k], 0) << e.name;
  }
  EXPECT_EQ(image.size(), offset);
  SArcEntry text0;
  ParseArcEntry(&image[16 + 4 * 128], &text0);
  EXPECT_EQ(text0.year, when.tm_year + 1900);
  EXPECT_EQ(text0.month, when.tm_mon + 1);
  EXPECT_EQ(text0.day, when.tm_mday);
  EXPECT_EQ(text0.hour, when.tm_hour);
  EXPECT_EQ(text0.minute, when.tm_min);
  EXPECT_EQ(text0.second, when.tm_sec);

  ASSERT_TRUE(MountArchive("scx.arc"));
  for (const Expected& e : expected) {
    // 99 is a wrong start value, so the empty files pass only if LoadFile sets the length to 0
    // itself.
    uint32_t length = 99;
    auto data = LoadFile(e.name.c_str(), &length);
    ASSERT_TRUE(data) << e.name;
    EXPECT_EQ(Bytes(data.get(), data.get() + length), e.data) << e.name;
  }

  // The same directory always gives the same archive.
  CDiskFile again;
  ASSERT_TRUE(BuildArchive(again, "scx"));
  again.Close();
  EXPECT_EQ(ReadBytes("scx.arc"), image);
}

TEST_F(BuildArchiveTest, NestedDirectoryKeepsItsFullNameInEntries) {
  WriteText("data/bgm/m01.ogg", "music");
  CDiskFile output;
  ASSERT_TRUE(BuildArchive(output, "data\\bgm"));
  output.Close();
  ASSERT_EQ(Listing("data"), std::vector<std::string>({"bgm", "bgm.arc"}));
  // With the loose file gone, only the archive could answer the lookups below.
  std::filesystem::remove_all("data/bgm");
  ASSERT_TRUE(MountArchive("data\\bgm.arc"));
  CArcFile* archive = MountedArchive(0);
  EXPECT_EQ(archive->Prefix(), "bgm\\");
  EXPECT_EQ(archive->Find("data\\bgm\\m01.ogg"), 0);
  // Its prefix never begins its entries' names: no lookup reaches them.
  EXPECT_FALSE(FileExists("data\\bgm\\m01.ogg"));
  uint32_t length = 0;
  EXPECT_EQ(LoadFile("data\\bgm\\m01.ogg", &length), nullptr);
}

TEST_F(BuildArchiveTest, FailuresWriteNothing) {
  CDiskFile output;
  EXPECT_FALSE(BuildArchive(output, "missing"));
  EXPECT_FALSE(BuildArchive(output, nullptr));
  WriteText("blocked/a.txt", "a");
  std::filesystem::create_directory("blocked.arc");  // the output cannot be created
  EXPECT_FALSE(BuildArchive(output, "blocked"));
  output.Close();
  EXPECT_EQ(Listing(), std::vector<std::string>({"blocked", "blocked.arc"}));
  EXPECT_TRUE(Listing("blocked.arc").empty());
}

TEST_F(BuildArchiveTest, AtMost8000Files) {
  std::filesystem::create_directory("many");
  // Zero-padded names sort in numeric order, so the file over the limit is 08000 and an entry's
  // index equals its number: 07999 is entry 7999.
  for (int i = 0; i < 8001; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "many/%05d", i);
    std::ofstream(name).put(char('0' + i % 10));
  }
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator("many"), {}), 8001);
  int skipped = 0;
  SBuildCallbacks callbacks;
  callbacks.skipped = [&](const std::string& file, const char*) {
    ++skipped;
    EXPECT_EQ(file, "many/08000");
  };
  CDiskFile output;
  ASSERT_TRUE(BuildArchive(output, "many", callbacks));
  output.Close();
  EXPECT_EQ(skipped, 1);
  CArcFile archive;
  ASSERT_TRUE(archive.Open("many.arc"));
  EXPECT_EQ(archive.entryCount, 8000);
  EXPECT_EQ(archive.Find("many\\07999"), 7999);
  EXPECT_EQ(archive.Find("many\\08000"), -1);
}

TEST_F(BuildArchiveTest, ArchiveAndOpenArchiveCommands) {
  WriteText("se/se_001.wav", "RIFF....");
  CommandArchive("se");
  EXPECT_TRUE(std::filesystem::exists("se.arc"));
  std::filesystem::remove_all("se");
  CommandOpenArchive("missing.arc");  // ignored
  EXPECT_EQ(MountedArchive(0), nullptr);
  CommandOpenArchive("se.arc");
  // This directory has no parent in its name, so the archive's prefix does begin its entries'
  // names and the lookup succeeds.
  EXPECT_TRUE(FileExists("se\\se_001.wav"));
  CommandArchive(nullptr);
}

}  // namespace
