// velmora-arc run as players and authors run it, on fixtures made with real tools.
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "ArchiveFixture.h"
#include "TempDir.h"
#include "platform/Sjis.h"
#include "resources/Archive.h"

namespace {

// Runs the velmora-arc program through the shell and judges it by its exit code, its two output
// streams and the files it leaves behind. Arc builds the command line, sends both streams to
// hidden files in the test's directory and hands them back as an SRun; Shell prepares input with
// outside tools. Tests either pack a folder first and let the other commands work on the result,
// or write a hand-made archive with ArchiveImage. The exit codes expected are 0 for success, 1 for
// a difference or a failure in the data, and 2 for wrong usage.
struct SRun {
  int code = -1;
  std::string out;
  std::string err;
};

class ArcToolTest : public TempDirTest {
 protected:
  // Runs the tool with the arguments (quoted for the shell) in the test's directory, or in sub.
  SRun Arc(const std::vector<std::string>& args, const std::string& sub = ".") {
    // The cd happens in the child shell, so the test process keeps its own directory.
    std::string command = "cd '" + sub + "' && '" VELMORA_BINARY_DIR "/velmora-arc'";
    // Single quotes keep backslashes and spaces as they are. An argument must therefore not
    // contain a single quote itself.
    for (const std::string& a : args) command += " '" + a + "'";
    // The stream files have absolute paths, so they land in the same place when sub names another
    // folder.
    command += " >'" + dir + "/.out' 2>'" + dir + "/.err'";
    int status = std::system(command.c_str());
    SRun run;
    // std::system returns a wait status, from which the exit code has to be taken. A tool ended by
    // a signal gives -1, which matches none of the expected codes.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Bytes out = ReadBytes(dir + "/.out"), err = ReadBytes(dir + "/.err");
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    // The stream files go away after each run, so that a later Listing of the directory shows just
    // what the test and the tool made.
    std::remove((dir + "/.out").c_str());
    std::remove((dir + "/.err").c_str());
    return run;
  }
  // A failed ASSERT returns from this function alone; the calling test records the failure but
  // goes on.
  static void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
  using Bytes = std::vector<uint8_t>;
};

TEST_F(ArcToolTest, UsageErrorsExitWithTwo) {
  // No command, an unknown one, and each command with too few or too many operands. "pack
  // --follow" has its option but still lacks the folder.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"bogus"}, {"list"}, {"list", "a", "b"}, {"extract"}, {"extract", "a", "b", "c"}, {"pack"}, {"pack", "--follow"}, {"verify"}, {"diff"}, {"diff", "a"}, {"diff", "a", "b", "c"}};
  for (const auto& args : cases) {
    SRun run = Arc(args);
    EXPECT_EQ(run.code, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(run.err.find("Usage: velmora-arc"), std::string::npos);
    EXPECT_TRUE(run.out.empty());
  }
  SRun help = Arc({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Usage: velmora-arc"), std::string::npos);
  // The version of the build, its copyright and licence; nothing on stderr.
  SRun version = Arc({"--version"});
  EXPECT_EQ(version.code, 0);
  // rfind with position 0 can match at the very start alone, so this checks a prefix.
  EXPECT_EQ(version.out.rfind("velmora-arc " VELMORA_VERSION "\nCopyright", 0), 0u) << version.out;
  EXPECT_NE(version.out.find("MIT"), std::string::npos);
  EXPECT_TRUE(version.err.empty());
  EXPECT_EQ(Arc({"--version", "x"}).code, 2);
}

TEST_F(ArcToolTest, PackListVerifyExtractRoundTrip) {
  const std::string utf8Name = "\xE5\xA3\xB0.txt";  // 声.txt
  // The doubled backslashes reach printf as \r\n, which writes the line ends; a.scx becomes 6 + 7
  // = 13 bytes.
  Shell("mkdir -p scx && convert -size 64x48 gradient:red-blue BMP3:scx/bg.bmp && "
        "sox -n -r 8000 -c 1 -b 16 scx/se.wav synth 0.05 sine 440 && printf '/MES\\r\\nhello\\r\\n' > scx/a.scx && "
        "printf 'voice' > 'scx/" + utf8Name + "'");
  // The slash at the end must not reach the archive's name: the result is scx.arc beside the
  // folder.
  SRun pack = Arc({"pack", "scx/"});
  ASSERT_EQ(pack.code, 0) << pack.err;
  ASSERT_TRUE(std::filesystem::exists("scx.arc"));

  // Exactly what the engine's ARCHIVE command writes.
  std::filesystem::rename("scx.arc", "tool.arc");
  // CommandArchive writes scx.arc too, which is why the tool's archive was renamed first;
  // otherwise the file would be compared with itself.
  CommandArchive("scx");
  EXPECT_EQ(ReadBytes("tool.arc"), ReadBytes("scx.arc"));

  SRun list = Arc({"list", "scx.arc"});
  ASSERT_EQ(list.code, 0) << list.err;
  std::istringstream lines(list.out);
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, stored, size, flag, date, time;
    std::getline(fields, name, '\t');
    std::getline(fields, stored, '\t');
    std::getline(fields, size, '\t');
    std::getline(fields, flag, '\t');
    std::getline(fields, date, '\t');
    names.push_back(name);
    EXPECT_TRUE(flag == "0" || flag == "1") << line;
    EXPECT_EQ(date.size(), 19u) << line;  // YYYY-MM-DD hh:mm:ss
    // Flag 0 marks an entry kept without compression, so its stored length must equal its real
    // size.
    if (flag == "0") {
      EXPECT_EQ(stored, size) << line;
    }
  }
  // Entry names carry the folder and a backslash and come in name order, whatever order the files
  // were made in.
  EXPECT_EQ(names, std::vector<std::string>({"scx\\a.scx", "scx\\bg.bmp", "scx\\se.wav", "scx\\" + utf8Name}));

  SRun verify = Arc({"verify", "scx.arc"});
  EXPECT_EQ(verify.code, 0) << verify.out << verify.err;
  // It says what it can check: the format keeps no checksum, only the sizes.
  EXPECT_NE(verify.out.find("every entry decodes to its stated size (the format stores no checksum)"),
            std::string::npos)
      << verify.out;
  // The folder to compare with is the parent, not scx, because the entry names already begin with
  // "scx\".
  SRun same = Arc({"diff", "scx.arc", "."});
  EXPECT_EQ(same.code, 0) << same.out << same.err;
  EXPECT_EQ(same.out, "scx.arc: all 4 entries equal the files under .\n");

  // Neither out nor out/deeper exists yet; extract has to create both levels.
  SRun extract = Arc({"extract", "scx.arc", "out/deeper"});
  ASSERT_EQ(extract.code, 0) << extract.err;
  for (const std::string& f : {std::string("a.scx"), std::string("bg.bmp"), std::string("se.wav"), utf8Name}) {
    EXPECT_EQ(ReadBytes("out/deeper/scx/" + f), ReadBytes("scx/" + f)) << f;
  }
  // Without DIR: the current directory.
  std::filesystem::create_directory("here");
  ASSERT_EQ(Arc({"extract", "../scx.arc"}, "here").code, 0);
  EXPECT_EQ(ReadBytes("here/scx/bg.bmp"), ReadBytes("scx/bg.bmp"));
}

// An author repacks after editing: diff names each entry that differs from the folder, is
// missing on either side, or cannot be decoded.
TEST_F(ArcToolTest, DiffListsEveryDifference) {
  Shell("mkdir -p scx/sub && convert -size 32x16 gradient:red-blue BMP3:scx/bg.bmp && "
        "sox -n -r 8000 -c 1 -b 16 scx/se.wav synth 0.05 sine 440 && printf '/MES\\r\\nhello\\r\\n' > scx/a.scx && "
        "printf '/END\\r\\n' > scx/sub/b.scx && printf 'zzzz' > scx/z.txt");
  ASSERT_EQ(Arc({"pack", "scx"}).code, 0);
  // The last entry (z.txt) loses its last bytes; the folder changes afterwards, bg.bmp only in
  // case, which the engine's lookup ignores.
  Bytes image = ReadBytes("scx.arc");
  // z.txt comes last in name order, so cutting the end of the archive damages its data and leaves
  // the other entries whole.
  image.resize(image.size() - 2);
  WriteBytes("scx.arc", image);
  Shell("printf '/MES\\r\\nchanged\\r\\n' > scx/a.scx && rm scx/se.wav && printf 'new' > scx/sub/new.scx && "
        "mv scx/bg.bmp scx/BG.BMP");
  // The archive itself lies in the compared directory but is not reported as an extra file: the
  // expected lines name files under scx alone.
  SRun diff = Arc({"diff", "scx.arc", "."});
  EXPECT_EQ(diff.code, 1) << diff.err;
  // The sizes of a.scx are 6 + 7 = 13 bytes before the edit and 6 + 9 = 15 after it. The one entry
  // counted as the same is bg.bmp, found in spite of its new case.
  EXPECT_EQ(diff.out,
            "differs: scx\\a.scx (13 bytes in the archive, 15 on disk)\n"
            "only in the archive: scx\\se.wav\n"
            "cannot be decoded: scx\\z.txt: its data run past the end of the archive\n"
            "only in .: scx/sub/b.scx\n"  // pack takes the folder's own files, not its subfolders
            "only in .: scx/sub/new.scx\n"
            "scx.arc: 1 the same, 1 differ, 1 only in the archive, 2 only in ., 1 cannot be decoded\n");
  SRun missing = Arc({"diff", "scx.arc", "nowhere"});
  // Exit code 1 stands for a difference as well as for a failure, so the message on stderr is what
  // tells the two apart.
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("nowhere is not a directory"), std::string::npos) << missing.err;
}

TEST_F(ArcToolTest, ExtractNeverWritesOutsideItsDirectory) {
  std::filesystem::create_directories("outside");
  std::filesystem::create_directories("out");
  // The link lies inside the target directory but leads out of it, so an entry written through it
  // would escape although its name looks harmless.
  std::filesystem::create_directory_symlink(dir + "/outside", "out/link");
  // The refused names climb with "..", start at the root with either separator, name a drive, or
  // pass through the link. "ok\..\..\x.txt" goes down one level and up two, ending above the
  // target. The last two must work: both separators are accepted and a "." part is dropped.
  WriteBytes("evil.arc", ArchiveImage({StoredEntry("..\\escape.txt", "1"), StoredEntry("\\abs.txt", "2"),
                                       StoredEntry("/abs2.txt", "3"), StoredEntry("ok\\..\\..\\x.txt", "4"),
                                       StoredEntry("C:\\win.txt", "5"), StoredEntry("link\\through.txt", "6"),
                                       StoredEntry("good\\fine.txt", "7"), StoredEntry("good/.\\also.txt", "8")}));
  SRun run = Arc({"extract", "evil.arc", "out"});
  // Refusing some entries makes the run fail, yet the good ones are still written, as the reads
  // below show.
  EXPECT_EQ(run.code, 1);
  for (const char* refused : {"..\\escape.txt", "\\abs.txt", "/abs2.txt", "ok\\..\\..\\x.txt", "C:\\win.txt",
                              "link\\through.txt"}) {
    EXPECT_NE(run.err.find(refused), std::string::npos) << refused << "\n" << run.err;
  }
  EXPECT_EQ(ReadBytes("out/good/fine.txt"), Bytes({'7'}));
  EXPECT_EQ(ReadBytes("out/good/also.txt"), Bytes({'8'}));
  EXPECT_TRUE(Listing("outside").empty());
  // An escaped "..\escape.txt" would show up here, next to out.
  EXPECT_EQ(Listing(), std::vector<std::string>({"evil.arc", "out", "outside"}));
  // Refused entries leave no folders behind either: there is no "ok" and no "C:".
  EXPECT_EQ(Listing("out"), std::vector<std::string>({"good", "link"}));
}

TEST_F(ArcToolTest, DamagedArchivesAreReported) {
  Bytes plain(5000);
  // The squares cut to a byte repeat after 128 values, so the data is varied but still has
  // something to compress.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * i);
  SFixtureEntry longer = CompressedEntry("d\\long.bin", plain);
  // The entry decodes to 5000 bytes but states 100, so its data is longer than it claims.
  longer.size = 100;
  SFixtureEntry shorter = StoredEntry("d\\short.txt", "abc");
  // The opposite case: 3 bytes are there and 10 are stated.
  shorter.size = 10;
  SFixtureEntry cut = CompressedEntry("d\\cut.bin", plain);
  Bytes image = ArchiveImage({StoredEntry("d\\fine.txt", "fine"), longer, shorter, cut});
  // The entry cut.bin is the last one, so the lost 10 bytes are taken from its data.
  image.resize(image.size() - 10);
  WriteBytes("d.arc", image);
  SRun verify = Arc({"verify", "d.arc"});
  EXPECT_EQ(verify.code, 1);
  // The intact entry must not be named, since verify lists the bad ones.
  EXPECT_EQ(verify.out.find("fine.txt"), std::string::npos) << verify.out;
  for (const char* bad : {"d\\long.bin", "d\\short.txt", "d\\cut.bin"}) {
    EXPECT_NE(verify.out.find(bad), std::string::npos) << bad << "\n" << verify.out;
  }
  SRun extract = Arc({"extract", "d.arc", "x"});
  EXPECT_EQ(extract.code, 1);
  Bytes expectedShort = {'a', 'b', 'c'};
  // A short entry is still extracted at its stated size: the 3 real bytes, then 7 fill bytes.
  expectedShort.resize(10, kArcFillByte);
  EXPECT_EQ(ReadBytes("x/d/short.txt"), expectedShort);
  EXPECT_EQ(ReadBytes("x/d/fine.txt"), Bytes({'f', 'i', 'n', 'e'}));

  WriteText("not.arc", "RIFF this is not an archive");
  for (const char* command : {"list", "verify", "extract"}) {
    SRun run = Arc({command, "not.arc"});
    EXPECT_EQ(run.code, 1) << command;
    EXPECT_NE(run.err.find("not an ARCX archive"), std::string::npos) << run.err;
  }
  SRun missing = Arc({"list", "missing.arc"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("missing.arc"), std::string::npos);
}

TEST_F(ArcToolTest, PackReportsProgressAndFailures) {
  std::filesystem::create_directory("many");
  // The sizes run from 0 to 149 bytes, so an empty file is among those packed.
  for (int i = 0; i < 150; ++i) WriteText("many/f" + std::to_string(i) + ".txt", std::string(size_t(i), 'x'));
  SRun pack = Arc({"pack", "many"});
  EXPECT_EQ(pack.code, 0) << pack.err;
  EXPECT_NE(pack.err.find("150/150"), std::string::npos) << pack.err;
  CArcFile archive;
  ASSERT_TRUE(archive.Open("many.arc"));
  EXPECT_EQ(archive.entryCount, 150);

  // A file whose entry name would not fit is left out, and said so.
  WriteText("long/" + std::string(100, 'L'), "x");
  WriteText("long/short.txt", "y");
  SRun skipped = Arc({"pack", "long"});
  // The archive is still written with the file that fits, but leaving one out makes the exit code
  // 1.
  EXPECT_EQ(skipped.code, 1);
  EXPECT_NE(skipped.err.find("skipped"), std::string::npos) << skipped.err;
  ASSERT_TRUE(archive.Open("long.arc"));
  EXPECT_EQ(archive.entryCount, 1);

  SRun missing = Arc({"pack", "nothing"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("not a directory"), std::string::npos);
}

// What the format cannot hold is refused, the file named, and the tool fails; a link is packed
// as the file it names only while that file lies inside the folder, unless --follow says so.
TEST_F(ArcToolTest, PackRefusesWhatAnArchiveCannotHoldAndLinksOutOfTheFolder) {
  // truncate makes a sparse file, so the 4 GiB take hardly any disk space. The target
  // ../secret.txt is resolved from the link's own folder, which puts it just outside scx.
  Shell("mkdir -p scx && printf 'fine' > scx/ok.txt && printf 'secret' > secret.txt && truncate -s 4G scx/big.bin && "
        "mkfifo scx/pipe && ln -s missing.txt scx/gone.txt && ln -s ../secret.txt scx/out.txt && "
        "ln -s ok.txt scx/same.txt");
  struct SRefusal {
    const char* file;
    const char* why;
  };
  const SRefusal refusals[] = {
      {"scx/big.bin", "4 GiB or more: an entry holds less than 4 GiB"},
      {"scx/pipe", "not a regular file (a device, FIFO or socket)"},
      {"scx/gone.txt", "a symbolic link to nothing"},
      {"scx/out.txt", "a symbolic link out of the folder, to "},
  };
  SRun pack = Arc({"pack", "scx"});
  EXPECT_EQ(pack.code, 1) << pack.err;
  for (const SRefusal& r : refusals)
    EXPECT_NE(pack.err.find(std::string("skipped ") + r.file + ": " + r.why), std::string::npos) << r.file << "\n" << pack.err;
  EXPECT_NE(pack.err.find("4 files were left out of scx.arc"), std::string::npos) << pack.err;
  CArcFile archive;
  ASSERT_TRUE(archive.Open("scx.arc"));
  ASSERT_EQ(archive.entryCount, 2);
  // Both entries are 4 bytes, the length of "fine": same.txt holds the content of ok.txt and not
  // the path of the link.
  for (int i = 0; i < archive.entryCount; ++i) EXPECT_EQ(archive.Entry(i).size, 4u) << archive.Entry(i).name;
  EXPECT_STREQ(archive.Entry(1).name, "scx\\same.txt");

  SRun follow = Arc({"pack", "--follow", "scx"});
  // --follow lifts the refusal of the outside link alone. The large file, the FIFO and the
  // dangling link are still left out, so the code stays 1.
  EXPECT_EQ(follow.code, 1) << follow.err;
  EXPECT_EQ(follow.err.find("scx/out.txt"), std::string::npos) << follow.err;
  ASSERT_TRUE(archive.Open("scx.arc"));
  ASSERT_EQ(archive.entryCount, 3);
  // In name order out.txt now stands between ok.txt and same.txt; its 6 bytes are "secret".
  EXPECT_STREQ(archive.Entry(1).name, "scx\\out.txt");
  EXPECT_EQ(archive.Entry(1).size, 6u);
}

// Entry names come from whoever made the archive: escape sequences in them are shown, not run.
TEST_F(ArcToolTest, ListAndExtractShowControlCharactersEscaped) {
  const std::string hostile = "x\\\x1b]0;owned\x07\x1b[2J\tname\x7f.txt";
  // The same name appears twice so that extract has to print it, in the message about the skipped
  // second entry.
  WriteBytes("e.arc", ArchiveImage({StoredEntry(hostile, "1"), StoredEntry(hostile, "2")}));
  const std::string shown = "x\\\\x1B]0;owned\\x07\\x1B[2J\\x09name\\x7F.txt";
  SRun list = Arc({"list", "e.arc"});
  EXPECT_EQ(list.code, 0) << list.err;
  // Tabs separate the fields of a line. A raw tab in the name would end the first field early;
  // written as \x09 it leaves the field whole.
  EXPECT_EQ(list.out.substr(0, list.out.find('\t')), shown) << list.out;
  SRun extract = Arc({"extract", "e.arc", "out"});
  EXPECT_NE(extract.err.find("skipped " + shown + ": an earlier entry of the same name wins"), std::string::npos)
      << extract.err;
  for (const std::string& text : {list.out, list.err, extract.out, extract.err}) {
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
  }
}

}  // namespace
