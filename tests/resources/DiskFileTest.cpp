/*
 * Tests CDiskFile on real files: opening, positioned reads and writes, whole-file reads and
 * replacement on close. A name starting with '*' marks a compressed file, stored as a 4-byte
 * little-endian plain length followed by an LZSS stream; StarFile builds that form without
 * CDiskFile, so reading and writing are each checked against it. Written data reaches the target
 * on Close or destruction and is dropped by Discard. Failures are seen through return values,
 * recorded message boxes or a report sink.
 */
#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "resources/ByteOrder.h"
#include "resources/DiskFile.h"
#include "resources/GameFiles.h"
#include "resources/Lzss.h"
#include "resources/SaveFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

class DiskFileTest : public TempDirTest {};

// A pattern of period 13, raised by one every 100 bytes, compresses well yet still shows up a
// shifted or cut copy. Byte 100, for example, is 700 % 13 = 11, plus 1, so 12.
Bytes Sample(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 7) % 13 + (i / 100));
  return b;
}

// The stated length is a separate argument so that a test can make the header and the stream
// disagree.
Bytes StarFile(const Bytes& plain, uint32_t statedLength) {
  Bytes stream(plain.size() * 2 + 1);
  uint32_t length = 0;
  LzssEncode(plain.data(), uint32_t(plain.size()), stream.data(), &length);
  uint8_t header[4];
  WriteLe32(header, statedLength);
  // Cuts the worst-case buffer down to the bytes used; otherwise its unused tail would become part
  // of the file.
  stream.resize(length);
  stream.insert(stream.begin(), header, header + 4);
  return stream;
}

// The descriptor that opendir itself holds is counted too, so only the difference between two
// calls means anything.
int OpenDescriptors() {
  int count = 0;
  DIR* d = ::opendir("/proc/self/fd");
  while (dirent* e = ::readdir(d)) count += e->d_name[0] != '.';
  ::closedir(d);
  return count;
}

TEST_F(DiskFileTest, StarNameOpensThePlainFileAndReadAllDecodes) {
  Bytes plain = Sample(5000);
  WriteBytes("save.dat", StarFile(plain, uint32_t(plain.size())));
  CDiskFile file;
  ASSERT_TRUE(file.Open("*save.dat", "r"));
  EXPECT_TRUE(file.compressed);
  // The star asks for decoding and is not kept as part of the name.
  EXPECT_STREQ(file.name, "save.dat");
  EXPECT_EQ(file.access, kAccessRead);
  uint32_t length = 0;
  auto data = file.ReadAll(&length, 0);
  ASSERT_TRUE(data);
  EXPECT_EQ(length, plain.size());
  EXPECT_EQ(Bytes(data.get(), data.get() + length), plain);

  // The flag belongs to each open: the same file opened plainly is not decoded.
  ASSERT_TRUE(file.Open("save.dat", "r"));
  EXPECT_FALSE(file.compressed);
  data = file.ReadAll(&length, 0);
  // Here the length is the stored size, the 4-byte header plus the stream.
  EXPECT_EQ(length, ReadBytes("save.dat").size());
}

TEST_F(DiskFileTest, CompressedWriteReadsBackThroughAStarName) {
  Bytes plain = Sample(3000);
  {
    CDiskFile out;
    ASSERT_TRUE(out.Open("*packed.dat", "w"));
    // The result counts the stream alone, while the position also covers the 4-byte length written
    // before it.
    uint32_t written = out.Write(plain.data(), uint32_t(plain.size()), 0, true);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, plain.size());
    EXPECT_EQ(out.position, int32_t(written + 4));
  }
  EXPECT_EQ(ReadBytes("packed.dat"), StarFile(plain, uint32_t(plain.size())));
  CDiskFile in;
  ASSERT_TRUE(in.Open("*packed.dat", "r"));
  uint32_t length = 0;
  auto data = in.ReadAll(&length, 0);
  ASSERT_TRUE(data);
  EXPECT_EQ(Bytes(data.get(), data.get() + length), plain);
}

TEST_F(DiskFileTest, DamagedStarFiles) {
  struct Case {
    const char* what;
    Bytes file;
    bool readable;
    uint32_t length;
  };
  Bytes plain = Sample(400);
  Bytes longStream = StarFile(plain, 100);  // decodes to 400 bytes, 100 stated
  // A stated length of zero with no stream is a valid empty file, so its data is non-null. In the
  // last case the size cannot be real: a flag byte and eight two-byte matches, 17 bytes in all,
  // give at most 8 * 18 = 144 bytes.
  const Case cases[] = {
      {"empty", {}, false, 0},
      {"shorter than the length field", {0x10, 0x00, 0x00}, false, 0},
      {"length only, zero", {0, 0, 0, 0}, true, 0},
      {"stream longer than the stated length stops at the buffer's end", longStream, true, 100},
      {"length larger than any stream of this size could give", StarFile(plain, 0xFFFFFFF0u), false, 0},
  };
  for (const Case& c : cases) {
    WriteBytes("bad.dat", c.file);
    CDiskFile file;
    ASSERT_TRUE(file.Open("*bad.dat", "r")) << c.what;
    // The odd start value shows that a refused read sets the length to 0 rather than leaving it
    // alone.
    uint32_t length = 12345;
    auto data = file.ReadAll(&length, 0);
    EXPECT_EQ(bool(data), c.readable) << c.what;
    EXPECT_EQ(length, c.length) << c.what;
    if (data && c.length == 100) {
      EXPECT_EQ(Bytes(data.get(), data.get() + 100), Bytes(plain.begin(), plain.begin() + 100));
    }
  }
}

TEST_F(DiskFileTest, OffsetZeroNeverSeeks) {
  Bytes content = Sample(300);
  WriteBytes("data.bin", content);
  CDiskFile file;
  ASSERT_TRUE(file.Open("data.bin", "r"));
  EXPECT_EQ(file.size, 300u);
  EXPECT_EQ(file.Seek(100, kFileBegin), 100);
  EXPECT_EQ(file.position, 100);
  uint8_t buffer[16];
  // Offset 0 means the current position, so this reads bytes 100 to 115 and not the start of the
  // file.
  ASSERT_EQ(file.Read(buffer, 16, 0), 16u);
  EXPECT_EQ(Bytes(buffer, buffer + 16), Bytes(content.begin() + 100, content.begin() + 116));
  // A non-zero offset seeks from the start.
  ASSERT_EQ(file.Read(buffer, 16, 10), 16u);
  EXPECT_EQ(Bytes(buffer, buffer + 16), Bytes(content.begin() + 10, content.begin() + 26));
  // ReadAll from an offset reads to the end.
  uint32_t length = 0;
  // 300 - 250 leaves 50 bytes, whatever position the last read left.
  auto rest = file.ReadAll(&length, 250);
  ASSERT_TRUE(rest);
  EXPECT_EQ(Bytes(rest.get(), rest.get() + length), Bytes(content.begin() + 250, content.end()));
  EXPECT_EQ(file.Seek(-10, kFileEnd), 290);
  EXPECT_EQ(file.Seek(5, kFileCurrent), 295);
  // Only bytes 295 to 299 are left, so 5 of the 16 requested come back; a short read is a smaller
  // count, not a failure.
  EXPECT_EQ(file.Read(buffer, 16, 0), 5u);
  EXPECT_EQ(file.Read(nullptr, 16, 0), 0u);
}

TEST_F(DiskFileTest, FailedOpenShowsTheBoxOnlyWhenNotQuiet) {
  const std::string caption = Utf8ToSjis("ファイルが見つからねーっす");
  struct Case {
    bool quiet;
    const char* name;
    const char* mode;
    bool box;
  } cases[] = {
      {true, "missing.wav", "r", false},
      {false, "*missing.wav", "r", true},
      {false, "missing.wav", "a", false},  // neither r nor w: fails silently
      {false, "missing.wav", "x", false},
      {false, "nodir\\out.dat", "w", true},
  };
  for (const Case& c : cases) {
    // The history is shared between cases, so without this the counts below would include earlier
    // boxes.
    ClearMessageBoxHistory();
    CDiskFile file(c.quiet);
    EXPECT_FALSE(file.Open(c.name, c.mode)) << c.name << " " << c.mode;
    EXPECT_EQ(file.handle, -1);
    ASSERT_EQ(MessageBoxHistory().size(), c.box ? 1u : 0u) << c.name << " " << c.mode;
    if (c.box) {
      EXPECT_EQ(MessageBoxHistory()[0].caption, caption);
      // The box shows the name as the caller gave it, backslashes included, but without the star.
      EXPECT_EQ(MessageBoxHistory()[0].text, std::string(c.name[0] == '*' ? c.name + 1 : c.name));
      EXPECT_EQ(MessageBoxHistory()[0].style, kMbOk | kMbIconInformation);
    }
  }
  CDiskFile file;
  EXPECT_FALSE(file.Open(nullptr, "r"));
  WriteText("here.txt", "x");
  EXPECT_TRUE(file.Open("here.txt", nullptr));  // a null mode reads
  std::filesystem::create_directory("folder");
  EXPECT_FALSE(file.Open("folder", "r"));  // only regular files
  // The name field holds 255 characters and a terminating zero. A longer name is refused, but its
  // first 255 characters stay in the field.
  EXPECT_FALSE(file.Open(std::string(300, 'n').c_str(), "r"));  // too long for the name field
  EXPECT_STREQ(file.name, std::string(255, 'n').c_str());
}

TEST_F(DiskFileTest, WritingReplacesTheFileOnlyWhenClosed) {
  WriteText("save00.dat", "old contents that are longer");
  CDiskFile file;
  ASSERT_TRUE(file.Open("save00.dat", "w"));
  EXPECT_EQ(file.access, kAccessWrite);
  // The size is that of the new, still empty contents, not the 28 bytes of the existing target.
  EXPECT_EQ(file.size, 0u);
  EXPECT_EQ(file.Write("new", 3, 0, false), 3u);
  // Until then the old file is untouched: a crash now loses nothing.
  EXPECT_EQ(ReadBytes("save00.dat"), Bytes({'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's', ' ', 't',
                                            'h', 'a', 't', ' ', 'a', 'r', 'e', ' ', 'l', 'o', 'n', 'g', 'e', 'r'}));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadBytes("save00.dat"), Bytes({'n', 'e', 'w'}));
  // The listing also proves that no temporary file is left beside the target.
  EXPECT_EQ(Listing(), std::vector<std::string>({"save00.dat"}));

  // Discard leaves the target as it was and no temporary file behind.
  ASSERT_TRUE(file.Open("save00.dat", "w"));
  file.Write("zzz", 3, 0, false);
  file.Discard();
  EXPECT_EQ(ReadBytes("save00.dat"), Bytes({'n', 'e', 'w'}));
  EXPECT_EQ(Listing(), std::vector<std::string>({"save00.dat"}));

  // Destruction closes and replaces too.
  {
    CDiskFile scoped;
    ASSERT_TRUE(scoped.Open("save00.dat", "w"));
    scoped.Write("abcd", 4, 0, false);
  }
  EXPECT_EQ(ReadBytes("save00.dat"), Bytes({'a', 'b', 'c', 'd'}));
}

TEST_F(DiskFileTest, PositionedWritesWorkAsOnAPlainFile) {
  CDiskFile file;
  ASSERT_TRUE(file.Open("out.bin", "w"));
  uint8_t zeros[8] = {};
  EXPECT_EQ(file.Write(zeros, 8, 0, false), 8u);
  EXPECT_EQ(file.position, 8);
  EXPECT_EQ(file.Write("DATA", 4, 0, false), 4u);
  EXPECT_EQ(file.position, 12);
  // Seeking back allows bytes already written to be overwritten: "hd" lands on bytes 2 and 3 and
  // leaves the position at 4, without cutting off what follows.
  EXPECT_EQ(file.Seek(2, kFileBegin), 2);
  EXPECT_EQ(file.Write("hd", 2, 0, false), 2u);
  EXPECT_EQ(file.position, 4);
  EXPECT_EQ(file.Write("Z", 1, 20, false), 1u);  // an offset seeks first
  EXPECT_EQ(file.position, 21);
  EXPECT_EQ(file.Write(nullptr, 4, 0, false), 0u);
  file.Close();
  // Bytes 12 to 19 were never written; the gap left by writing at offset 20 reads as zeros.
  Bytes expected = {0, 0, 'h', 'd', 0, 0, 0, 0, 'D', 'A', 'T', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 'Z'};
  EXPECT_EQ(ReadBytes("out.bin"), expected);
}

TEST_F(DiskFileTest, ClosedObjectIsHarmless) {
  CDiskFile file;
  uint8_t buffer[4];
  // Starts non-zero to show that ReadAll clears it even with no file open.
  uint32_t length = 7;
  EXPECT_EQ(file.Seek(0, kFileBegin), -1);
  EXPECT_EQ(file.ReadAll(&length, 0), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(file.Read(buffer, 4, 0), 0u);
  EXPECT_EQ(file.Write(buffer, 4, 0, false), 0u);
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(file.access, 0u);
  EXPECT_EQ(file.size, 0u);
}

TEST_F(DiskFileTest, ReopeningClosesTheFirstHandle) {
  WriteText("a.txt", "aaaa");
  WriteText("b.txt", "bb");
  int before = OpenDescriptors();
  CDiskFile file;
  ASSERT_TRUE(file.Open("a.txt", "r"));
  ASSERT_TRUE(file.Open("b.txt", "r"));
  // One more than before, not two: the second Open has released the descriptor of a.txt.
  EXPECT_EQ(OpenDescriptors(), before + 1);
  EXPECT_EQ(file.size, 2u);
  EXPECT_STREQ(file.name, "b.txt");
  file.Close();
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(DiskFileTest, NamesAreMappedToTheDisk) {
  WriteText("Data/Sub/File.TXT", "mapped");
  CDiskFile file;
  // The name differs from the one on disk in case and separator, and must be resolved to the
  // existing spelling before the open.
  ASSERT_TRUE(file.Open("data\\sub\\file.txt", "r"));
  EXPECT_EQ(file.size, 6u);
  // Writing through a mapped name replaces the existing file, not a new one beside it.
  ASSERT_TRUE(file.Open("DATA\\SUB\\FILE.txt", "w"));
  file.Write("xy", 2, 0, false);
  file.Close();
  EXPECT_EQ(ReadBytes("Data/Sub/File.TXT"), Bytes({'x', 'y'}));
  EXPECT_EQ(Listing("Data/Sub"), std::vector<std::string>({"File.TXT"}));
}

// Only the last extension is cut, so file.tar.gz gives file.tar, and the dot in dir.d is not taken
// for one. A Shift-JIS character may have 0x5C, the backslash, as its second byte, so separators
// must be sought character by character.
TEST(DiskFileBaseName, FileNamePartWithoutDirectoryAndExtension) {
  struct Case {
    const char* name;
    const char* base;
  } cases[] = {
      {"data\\bgm.arc", "bgm"},
      {"scx.arc", "scx"},
      {"a\\b\\c", "c"},
      {"dir.d\\file", "file"},
      {"dir\\file.tar.gz", "file.tar"},
      {"data/voice.arc", "voice"},
      {"\x83\x5C.arc", "\x83\x5C"},                  // the second byte of a character is no separator
      {"data\\\x83\x5C\x83\x74\x83\x67.arc", "\x83\x5C\x83\x74\x83\x67"},
      {"", ""},
  };
  for (const Case& c : cases) {
    CDiskFile file;
    // GetBaseName works from the name field alone, so the test fills it directly and opens
    // nothing.
    std::strcpy(file.name, c.name);
    char out[256];
    EXPECT_TRUE(file.GetBaseName(out));
    EXPECT_STREQ(out, c.base) << c.name;
  }
}

}  // namespace

namespace {

// Files longer than their kind allows are refused by ReadAll before anything is read.
TEST_F(DiskFileTest, ReadAllRefusesFilesLongerThanTheirLimit) {
  const Bytes plain = Sample(1000);
  WriteBytes("plain.dat", plain);
  WriteBytes("star.dat", StarFile(plain, uint32_t(plain.size())));
  // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999. Zero is a real
  // limit and does not mean unlimited.
  struct Case {
    const char* name;
    uint32_t limit;
    bool read;
  } cases[] = {
      {"plain.dat", 1000, true}, {"plain.dat", 999, false}, {"plain.dat", 0, false},
      // A '*' file's limit is on what it decodes to.
      {"*star.dat", 1000, true}, {"*star.dat", 999, false},
  };
  for (const Case& c : cases) {
    CDiskFile file;
    ASSERT_TRUE(file.Open(c.name, "r"));
    uint32_t length = 7;
    auto data = file.ReadAll(&length, 0, c.limit);
    EXPECT_EQ(data != nullptr, c.read) << c.name << " " << c.limit;
    EXPECT_EQ(length, c.read ? plain.size() : 0u) << c.name << " " << c.limit;
  }
  // A stored stream longer than any stream of the limit is refused before it is read even
  // when its stated length is small.
  Bytes padded = StarFile(plain, 10);
  // The header, the longest stream that 10 bytes can need, and one byte more: the smallest file
  // that is over the bound.
  padded.resize(4 + LzssMaxEncodedLength(10) + 1);
  WriteBytes("padded.dat", padded);
  CDiskFile file;
  ASSERT_TRUE(file.Open("*padded.dat", "r"));
  uint32_t length = 0;
  // The limit equals the stated length of 10, so that check passes and only the stored size can
  // cause the refusal.
  EXPECT_EQ(file.ReadAll(&length, 0, 10), nullptr);
}

TEST_F(DiskFileTest, AFileOfFourGigabytesOrMoreIsNotReadAsItsLowBits) {
  WriteBytes("huge.dat", Sample(16));
  // Grows the file without writing the data between. The low 32 bits of 2^32 + 16 are 16, so a
  // size cut to 32 bits would look like a good 16-byte file and the read would succeed.
  ASSERT_EQ(::truncate("huge.dat", (off_t(1) << 32) + 16), 0);
  CDiskFile file;
  ASSERT_TRUE(file.Open("huge.dat", "r"));
  uint32_t length = 0;
  EXPECT_EQ(file.ReadAll(&length, 0), nullptr);
  EXPECT_EQ(length, 0u);
}

}  // namespace

// The game files given a sink tell through it: the missing file's box, the failed save's box
// (once) and nothing to the platform's boxes behind its back.
TEST_F(DiskFileTest, TheRunsSinkShowsTheMissingFileAndTheFailedSave) {
  // Keeps each box instead of showing it, and answers as if OK had been pressed.
  class CKept : public CReport {
   public:
    int Box(const char* text, const char* caption, unsigned style) override {
      boxes.push_back({caption, text, style});
      return kIdOk;
    }
    std::vector<SMessageBoxRecord> boxes;
  } kept;
  // The calls below are not handed this object, yet their boxes reach its sink, so it has to stay
  // alive while they run. The sink is declared first and so outlives it.
  CGameFiles files;
  files.report = &kept;
  ClearMessageBoxHistory();
  CDiskFile file(false);
  EXPECT_FALSE(file.Open("missing.wav", "r"));
  TellPlayerWriteFailed("save01.dat");
  TellPlayerWriteFailed("save02.dat");
  EXPECT_TRUE(MessageBoxHistory().empty());
  // One box is for the missing file and one for the first failed save; the second failed save adds
  // none.
  ASSERT_EQ(kept.boxes.size(), 2u);
  EXPECT_EQ(kept.boxes[0].caption, Utf8ToSjis("ファイルが見つからねーっす"));
  EXPECT_EQ(kept.boxes[0].text, "missing.wav");
  EXPECT_EQ(kept.boxes[0].style, kMbOk | kMbIconInformation);
  EXPECT_EQ(kept.boxes[1].caption, Utf8ToSjis("セーブエラー"));
  EXPECT_NE(kept.boxes[1].text.find("save01.dat"), std::string::npos);
  EXPECT_EQ(kept.boxes[1].style, kMbOk | kMbIconWarning);
}
