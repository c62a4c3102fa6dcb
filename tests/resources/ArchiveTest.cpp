/*
 * Checks archives from the raw table up to file loading. The first tests open a CArcFile directly
 * and look at lookup, extraction and how damage is graded; the later ones mount archives and go
 * through LoadFile and FileExists, where archives, the disk, path macros and size limits meet.
 * Test archives are built with ArchiveImage and written to a temporary folder. The mount table and
 * the macro hook are shared by the whole process, so the fixture resets both around each test.
 */
#include <cctype>
#include <map>
#include <random>

#include "ArchiveFixture.h"
#include "TempDir.h"
#include "resources/Archive.h"
#include "resources/ArchiveDamage.h"
#include "resources/FileLookup.h"
#include "resources/PathMap.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ArchiveTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ClearMounts();
    SetPathMacroHook(nullptr);
  }
  // The mounted archives lie in the temporary folder, so they are let go before the base class
  // finishes with it.
  void TearDown() override {
    UnmountAll();
    SetPathMacroHook(nullptr);
    TempDirTest::TearDown();
  }
  // A failed extraction and an empty entry both give an empty result here, so tests that must tell
  // them apart call Extract themselves.
  static Bytes Extracted(CArcFile& archive, const char* name) {
    uint32_t length = 0;
    auto data = archive.Extract(name, &length);
    if (!data) return {};
    return Bytes(data.get(), data.get() + length);
  }
  static Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
};

// Text that repeats every 16 bytes, so it compresses, but moves up by one every 512 bytes, so data
// from the wrong place shows: bytes 0 and 16 are 'v', byte 512 is 'w'.
Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t("velmora archive "[i % 16] + (i / 512));
  return b;
}

TEST_F(ArchiveTest, MountFindAndExtract) {
  Bytes big = Pattern(20000);
  WriteBytes("scx.arc", ArchiveImage({StoredEntry("scx\\init_system.scx", "/MES\r\n"),
                                      CompressedEntry("scx\\Big.bin", big), StoredEntry("scx\\empty", "")}));
  CArcFile archive;
  ASSERT_TRUE(archive.Open("scx.arc"));
  EXPECT_EQ(archive.entryCount, 3);
  EXPECT_EQ(archive.Prefix(), "scx\\");
  EXPECT_EQ(archive.Find("scx\\init_system.scx"), 0);
  EXPECT_EQ(archive.Find("SCX\\INIT_SYSTEM.SCX"), 0);
  EXPECT_EQ(archive.Find("scx\\big.BIN"), 1);
  EXPECT_EQ(archive.Find("scx\\init_system"), -1);
  EXPECT_EQ(archive.Find(nullptr), -1);
  EXPECT_EQ(archive.EntrySize("scx\\big.bin"), 20000u);
  EXPECT_EQ(archive.EntrySize("scx\\none"), 0u);
  EXPECT_EQ(Extracted(archive, "scx\\init_system.scx"), Text("/MES\r\n"));
  EXPECT_EQ(Extracted(archive, "scx\\big.bin"), big);
  // The length starts at 9 so that the 0 must have been written by the call. An empty entry and a
  // missing one both give length 0; only the pointer tells them apart.
  uint32_t length = 9;
  auto empty = archive.Extract("scx\\empty", &length);
  EXPECT_TRUE(empty);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(archive.Extract("scx\\none", &length), nullptr);
  EXPECT_EQ(length, 0u);
  // Into the caller's buffer, which must be large enough.
  Bytes buffer(20000);
  EXPECT_TRUE(archive.ExtractTo("scx\\big.bin", buffer.data(), 20000));
  EXPECT_EQ(buffer, big);
  // The capacity is compared with the uncompressed size: 20000 bytes just fit, and one less is
  // refused.
  EXPECT_FALSE(archive.ExtractTo("scx\\big.bin", buffer.data(), 19999));
  const SArcEntry& e = archive.Entry(1);
  EXPECT_EQ(e.year, 2024);
  EXPECT_EQ(e.month, 5);
  EXPECT_EQ(e.day, 6);
  EXPECT_EQ(e.compressed, 1);
}

TEST_F(ArchiveTest, LookupIgnoresCaseOfAsciiLettersOnlyAndTakesTheFirstEntry) {
  WriteBytes("x.arc", ArchiveImage({StoredEntry("x\\[a]", "1"), StoredEntry("x\\DUP", "2"),
                                    StoredEntry("x\\dup", "3"), StoredEntry("x\\\x83\x41", "4")}));
  CArcFile archive;
  ASSERT_TRUE(archive.Open("x.arc"));
  EXPECT_EQ(archive.Find("x\\[A]"), 0);
  // '[' and '{' differ by 0x20, just as 'A' and 'a' do, so folding that merely flips that bit
  // would match them wrongly.
  EXPECT_EQ(archive.Find("x\\{a}"), -1);  // '{' is not a lower-case '['
  EXPECT_EQ(archive.Find("x\\dup"), 1);   // the first in table order
  EXPECT_EQ(archive.Find("x\\Dup"), 1);
  // The trail bytes 0x41 and 0x61 are the codes of 'A' and 'a', so two different Shift-JIS
  // characters count as the same name here.
  EXPECT_EQ(archive.Find("x\\\x83\x61"), 3);  // byte by byte, as the original compares
}

TEST_F(ArchiveTest, HashIndexAnswersLikeALinearScanOnALargeTable) {
  std::vector<SFixtureEntry> entries;
  std::mt19937 rng(5);
  for (int i = 0; i < 8000; ++i) {
    char name[64];
    // Every 100th name repeats an earlier one in another case.
    int n = i % 100 == 99 ? i - 50 : i;
    // Entry 199, for example, is named FILE_00149.BMP and repeats entry 149, file_00149.bmp; a
    // lookup of either spelling must give 149.
    std::snprintf(name, sizeof name, i % 100 == 99 ? "big\\FILE_%05d.BMP" : "big\\file_%05d.bmp", n);
    entries.push_back(StoredEntry(name, std::to_string(i)));
  }
  WriteBytes("big.arc", ArchiveImage(entries));
  CArcFile archive;
  ASSERT_TRUE(archive.Open("big.arc"));
  // The first entry in table order of each name, ignoring case.
  std::map<std::string, int> first;
  for (int i = 0; i < 8000; ++i) {
    std::string folded = entries[i].name;
    for (char& c : folded) c = char(std::toupper(static_cast<unsigned char>(c)));
    // emplace leaves an existing key alone, so the lowest index stays, which is the answer a scan
    // from the top would give.
    first.emplace(folded, i);
  }
  for (int i = 0; i < 8000; ++i) {
    std::string folded = entries[i].name;
    for (char& c : folded) c = char(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(archive.Find(entries[i].name.c_str()), first[folded]) << entries[i].name;
    // The folder part is in capitals here too: Find ignores case over the whole name, while
    // LoadFile compares the prefix exactly.
    ASSERT_EQ(archive.Find(folded.c_str()), first[folded]) << entries[i].name;
  }
  EXPECT_EQ(archive.Find("big\\file_08000.bmp"), -1);
}

TEST_F(ArchiveTest, DamagedArchivesAreRefusedAtMount) {
  Bytes good = ArchiveImage({StoredEntry("d\\a", "aaaa"), StoredEntry("d\\b", "bb")});
  Bytes badMagic = good;
  badMagic[3] = 'Y';
  struct Case {
    const char* what;
    Bytes image;
  } cases[] = {
      {"empty file", {}},
      {"short header", Bytes(good.begin(), good.begin() + 10)},
      {"wrong magic", badMagic},
      {"table cut short", Bytes(good.begin(), good.begin() + 16 + 128 + 50)},
      {"count far beyond the file", ArchiveImage({StoredEntry("d\\a", "a")}, 0xFFFFFFF0u)},
      {"count one beyond the table", ArchiveImage({StoredEntry("d\\a", "a")}, 2)},
  };
  // The cut table keeps the header, one whole 128-byte record and 50 bytes of the second. In the
  // last case a count of 2 stands over one record and a single data byte, too little for another
  // record.
  for (const Case& c : cases) {
    WriteBytes("d.arc", c.image);
    CArcFile archive;
    EXPECT_FALSE(archive.Open("d.arc")) << c.what;
    // A refused archive says why in problem, which is set even though Open returned false.
    EXPECT_NE(archive.problem, nullptr) << c.what;
    EXPECT_FALSE(MountArchive("d.arc")) << c.what;
    // A failed mount must not use up a slot.
    EXPECT_EQ(MountedArchive(0), nullptr) << c.what;
  }
  EXPECT_FALSE(MountArchive("missing.arc"));
}

// The archive as a whole opens in spite of its bad entries. Each entry is judged by itself, so one
// bad record does not hide the sound ones beside it.
TEST_F(ArchiveTest, DamagedEntriesFillOrAreRefused) {
  Bytes plain = Pattern(3000);
  SFixtureEntry noNul = StoredEntry("d\\ignored", "x");
  noNul.noNul = true;
  SFixtureEntry shortStored = StoredEntry("d\\short", "abc");
  shortStored.size = 8;  // stored bytes shorter than the size: the rest is fill
  SFixtureEntry longStream = CompressedEntry("d\\long", plain);
  longStream.size = 1000;  // the stream decodes past the size: stops there
  SFixtureEntry longStored = StoredEntry("d\\longstored", "0123456789");
  longStored.size = 4;  // more stored bytes than the size: only the size is read
  SFixtureEntry huge = StoredEntry("d\\huge", "x");
  huge.size = 0x7FFFFFFF;  // more than the whole archive holds: refused
  SFixtureEntry hugeCompressed = CompressedEntry("d\\hugec", plain);
  hugeCompressed.size = 0xFFFFFFFF;
  SFixtureEntry beyond = CompressedEntry("d\\beyond", plain);  // the last entry, cut below
  Bytes image = ArchiveImage({noNul, StoredEntry("d\\good", "good"), shortStored, longStream, longStored, huge,
                              hugeCompressed, beyond});
  // The cut takes bytes from the end of the image, so it hits the data of beyond alone, and only
  // because that entry is last.
  image.resize(image.size() - beyond.data.size() / 2);  // a truncated download
  WriteBytes("d.arc", image);

  CArcFile archive;
  ASSERT_TRUE(archive.Open("d.arc"));
  // A refused entry keeps its place in the table, so the indexes of those after it do not shift.
  EXPECT_FALSE(archive.Entry(0).usable);
  // Even the name cut to 99 characters does not find it, because an unusable entry is left out of
  // lookup.
  EXPECT_EQ(archive.Find(std::string(99, 'n').c_str()), -1);
  EXPECT_EQ(Extracted(archive, "d\\good"), Text("good"));

  Bytes expectedShort = Text("abc");
  // The result has the size the table states, 8 bytes: the three stored ones and five of fill.
  expectedShort.resize(8, kArcFillByte);
  EXPECT_EQ(Extracted(archive, "d\\short"), expectedShort);
  EXPECT_EQ(Extracted(archive, "d\\long"), Bytes(plain.begin(), plain.begin() + 1000));
  EXPECT_EQ(Extracted(archive, "d\\longstored"), Text("0123"));
  EXPECT_EQ(archive.Find("d\\huge"), -1);
  EXPECT_EQ(archive.Find("d\\hugec"), -1);

  // The truncated entry gives what its remaining bytes decode to, then fill.
  Bytes partial = Extracted(archive, "d\\beyond");
  ASSERT_EQ(partial.size(), plain.size());
  size_t good = 0;
  while (good < partial.size() && partial[good] == plain[good]) ++good;
  // Some of the stream must decode and some must be lost; without both bounds the test would also
  // pass for an entry that was whole or gave nothing.
  EXPECT_GT(good, 0u);
  EXPECT_LT(good, plain.size());
  for (size_t i = good + 18; i < partial.size(); ++i) ASSERT_EQ(partial[i], kArcFillByte) << i;

  // The state tells which way the data and the stated size disagree. Too many stored bytes and a
  // stream that decodes too far both count as long.
  struct StateCase {
    int index;
    EArcEntryState state;
  } states[] = {{0, ArcEntryRefused},  {1, ArcEntryIntact}, {2, ArcEntryShort},    {3, ArcEntryLong},
                {4, ArcEntryLong},     {5, ArcEntryRefused}, {6, ArcEntryRefused}, {7, ArcEntryTruncated}};
  for (const StateCase& c : states) {
    // The size of a refused entry may be close to 4 GB, so it is not used for the buffer. One byte
    // is enough, as nothing is expected to be written for such an entry.
    Bytes out(archive.Entry(c.index).usable ? archive.Entry(c.index).size : 1);
    EXPECT_EQ(archive.ExtractEntryChecked(c.index, out.data()), c.state) << c.index;
  }
}

// LoadFile is stricter than Extract: an entry that Extract would fill up counts as damaged here,
// is reported, and is passed over for a loose file of the same name.
TEST_F(ArchiveTest, DamagedEntriesAreDamagedFilesSaidOnceAndTheDiskStandsIn) {
  Bytes plain = Pattern(3000);
  SFixtureEntry shortStored = StoredEntry("d\\short.txt", "abc");
  shortStored.size = 8;
  SFixtureEntry huge = StoredEntry("d\\huge.txt", "x");
  huge.size = 0x7FFFFFFF;
  SFixtureEntry cut = CompressedEntry("d\\cut.bin", plain);  // the last entry, cut below
  Bytes image = ArchiveImage({StoredEntry("d\\good.txt", "good"), shortStored, huge, cut});
  image.resize(image.size() - cut.data.size() / 2);
  WriteBytes("d.arc", image);
  WriteText("d/short.txt", "loose short");  // a loose file stands in for its damaged entry
  ASSERT_TRUE(MountArchive("d.arc"));

  ::testing::internal::CaptureStderr();
  uint32_t length = 77;
  auto data = LoadFile("d\\good.txt", &length);
  EXPECT_EQ(Bytes(data.get(), data.get() + length), Text("good"));
  data = LoadFile("d\\short.txt", &length);
  EXPECT_EQ(Bytes(data.get(), data.get() + length), Text("loose short"));
  // Neither name has a loose file, so the load fails and sets the length to 0. The cut entry is
  // asked for twice, yet the text below holds a single line for it.
  for (const char* name : {"d\\huge.txt", "d\\cut.bin", "d\\cut.bin"}) {
    length = 77;
    EXPECT_EQ(LoadFile(name, &length), nullptr) << name;
    EXPECT_EQ(length, 0u) << name;
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "velmora: d.arc: d\\short.txt: damaged archive entry: its data give fewer bytes than its size\n"
            "velmora: d.arc: d\\huge.txt: damaged archive entry: its table entry is damaged (a name without its end, "
            "or a size larger than the archive can hold)\n"
            "velmora: d.arc: d\\cut.bin: damaged archive entry: its data run past the end of the archive\n");

  // The check of a whole archive finds the same three, in table order.
  std::vector<std::pair<int32_t, EArcEntryState>> found;
  // The callback gets the damaged entries alone, so index 0 does not appear, and it reports them
  // although LoadFile has already spoken of them.
  CheckArchiveEntries(*MountedArchive(0), [&](int32_t i, EArcEntryState state) { found.emplace_back(i, state); });
  const std::vector<std::pair<int32_t, EArcEntryState>> expected = {
      {1, ArcEntryShort}, {2, ArcEntryRefused}, {3, ArcEntryTruncated}};
  EXPECT_EQ(found, expected);
}

// Both archives hold names under scx\, so a name missing from the first is looked for in the next
// slot before the disk is tried.
TEST_F(ArchiveTest, MountTableHasSixteenSlotsInLookupOrder) {
  WriteBytes("a/scx.arc", ArchiveImage({StoredEntry("scx\\x.txt", "first")}));
  WriteBytes("b/scx.arc", ArchiveImage({StoredEntry("scx\\x.txt", "second"), StoredEntry("scx\\y.txt", "y")}));
  ASSERT_TRUE(MountArchive("a\\scx.arc"));
  ASSERT_TRUE(MountArchive("b\\scx.arc"));
  uint32_t length = 0;
  auto data = LoadFile("scx\\x.txt", &length);
  EXPECT_EQ(Bytes(data.get(), data.get() + length), Text("first"));  // the first slot wins
  data = LoadFile("scx\\y.txt", &length);
  EXPECT_EQ(Bytes(data.get(), data.get() + length), Text("y"));
  // The same file mounted again takes another slot; the 17th mount fails.
  for (int i = 2; i < kArcMountSlots; ++i) EXPECT_TRUE(MountArchive("a\\scx.arc")) << i;
  EXPECT_FALSE(MountArchive("a\\scx.arc"));
  UnmountAll();
  for (int i = 0; i < kArcMountSlots; ++i) EXPECT_EQ(MountedArchive(i), nullptr);
  // Mounting works again at once, and from slot 0, so UnmountAll has really freed the full table.
  EXPECT_TRUE(MountArchive("b\\scx.arc"));
  EXPECT_NE(MountedArchive(0), nullptr);
  ClearMounts();
  EXPECT_EQ(MountedArchive(0), nullptr);
}

TEST_F(ArchiveTest, ArchivesComeBeforeTheDiskForTheirPrefixOnly) {
  WriteBytes("scx.arc", ArchiveImage({StoredEntry("scx\\init_system.scx", "from archive")}));
  WriteText("scx/init_system.scx", "from disk");
  // The two folders differ in case alone, so this test needs a file system that keeps them apart.
  WriteText("SCX/init_system.scx", "upper disk");
  WriteText("scx/loose.scx", "loose");
  ASSERT_TRUE(MountArchive("scx.arc"));
  struct Case {
    const char* name;
    const char* expected;  // null: nothing
  } cases[] = {
      {"scx\\init_system.scx", "from archive"},
      {"scx\\INIT_SYSTEM.SCX", "from archive"},
      {"SCX\\init_system.scx", "upper disk"},  // the prefix is compared case-sensitively
      {"scx\\loose.scx", "loose"},
      {"scx\\missing.scx", nullptr},
  };
  for (const Case& c : cases) {
    // A value no case expects, so a failed load must be seen to set it to 0.
    uint32_t length = 77;
    auto data = LoadFile(c.name, &length);
    if (!c.expected) {
      EXPECT_EQ(data, nullptr) << c.name;
      EXPECT_EQ(length, 0u) << c.name;
      EXPECT_FALSE(FileExists(c.name)) << c.name;
      continue;
    }
    ASSERT_TRUE(data) << c.name;
    EXPECT_EQ(Bytes(data.get(), data.get() + length), Text(c.expected)) << c.name;
    EXPECT_TRUE(FileExists(c.name)) << c.name;
  }
  // With both disk copies gone, only the archive can answer for this name.
  std::remove("scx/init_system.scx");
  std::remove("SCX/init_system.scx");
  EXPECT_TRUE(FileExists("scx\\INIT_SYSTEM.SCX"));
  // "Scx" does not match the archive's prefix, so this is a disk lookup, and the path mapping
  // finds scx/loose.scx in spite of the case.
  EXPECT_TRUE(FileExists("Scx\\Loose.scx"));  // on disk, through the path mapping
  EXPECT_FALSE(FileExists("scx"));            // a directory is no file
  EXPECT_FALSE(FileExists(nullptr));
}

TEST_F(ArchiveTest, LoadFileExpandsPathMacrosAndDecodesStarFiles) {
  WriteBytes("bg.arc", ArchiveImage({StoredEntry("bg\\a.bmp", "picture")}));
  ASSERT_TRUE(MountArchive("bg.arc"));
  uint32_t length = 0;
  EXPECT_EQ(LoadFile("%BG%\\a.bmp", &length), nullptr);  // without a hook names pass unchanged
  // The hook swaps the four characters %BG% for bg, so %BG%\a.bmp becomes bg\a.bmp, which the
  // mounted archive holds. It stays set until TearDown removes it.
  SetPathMacroHook([](const char* name) {
    std::string s = name;
    if (s.rfind("%BG%", 0) == 0) s = "bg" + s.substr(4);
    return s;
  });
  auto data = LoadFile("%BG%\\a.bmp", &length);
  ASSERT_TRUE(data);
  EXPECT_EQ(Bytes(data.get(), data.get() + length), Text("picture"));
  EXPECT_FALSE(FileExists("%BG%\\a.bmp"));  // FileExists does not expand

  Bytes plain = Pattern(2000);
  CDiskFile out;
  ASSERT_TRUE(out.Open("*loose.dat", "w"));
  out.Write(plain.data(), uint32_t(plain.size()), 0, true);
  // The file is closed before LoadFile opens it again by the same starred name, so the 2000 bytes
  // are complete on disk.
  out.Close();
  data = LoadFile("*loose.dat", &length);
  ASSERT_TRUE(data);
  EXPECT_EQ(Bytes(data.get(), data.get() + length), plain);
}

}  // namespace

namespace {

// The limit is inclusive and holds alike for archive entries and loose files: the twelve-byte text
// loads with a limit of 12, and with 11 gives null and length 0.
TEST_F(ArchiveTest, LoadFileRefusesEntriesAndLooseFilesLongerThanTheLimit) {
  WriteBytes("scx.arc", ArchiveImage({StoredEntry("scx\\x.txt", "twelve bytes")}));
  WriteBytes("loose.txt", Text("twelve bytes"));
  ASSERT_TRUE(MountArchive("scx.arc"));
  uint32_t length = 0;
  EXPECT_NE(LoadFile("scx\\x.txt", &length, 12), nullptr);
  EXPECT_EQ(LoadFile("scx\\x.txt", &length, 11), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_NE(LoadFile("loose.txt", &length, 12), nullptr);
  EXPECT_EQ(LoadFile("loose.txt", &length, 11), nullptr);
  ClearMounts();
}

}  // namespace
