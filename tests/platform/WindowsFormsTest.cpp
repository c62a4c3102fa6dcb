// The Windows forms of the platform services, on the real API (under Wine in the cross build).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/Sjis.h"
#include "platform/font/FontFile.h"
#include "platform/font/FontFinder.h"
#include "platform/windows/CommandLine.h"
#include "platform/windows/WideText.h"

namespace fs = std::filesystem;

namespace {

// The arguments that give a naive command line trouble.
const std::vector<std::string> kAwkwardArguments = {
    "plain", "", "two words", "quote\"inside", "trailing\\", "dir with space\\", "back\\\\slashes\\\\\"q",
    "\"", "%PATH%", "a & b | c > d", "\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91",
};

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

// Not a test of its own: the child that ShellExecStartsTheProgramWithItsArgumentsIntact starts
// (this program again), writing the arguments it got, one per line, to VELMORA_ARGS_OUT.
TEST(WindowsForms, DISABLED_ChildWritesItsArguments) {
  const char* out = std::getenv("VELMORA_ARGS_OUT");
  ASSERT_NE(out, nullptr);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::ofstream file(out, std::ios::binary);
  // The program name and the two options that pick this test come first.
  for (int i = 3; i < argc; ++i) file << NarrowToUtf8(argv[i]) << "\n";
  LocalFree(argv);
}

TEST(WindowsForms, QuotedArgumentsSplitBackExactly) {
  std::wstring line = L"prog.exe";
  for (const std::string& a : kAwkwardArguments) line += L" " + QuoteArgument(WidenPath(a));
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(line.c_str(), &argc);
  ASSERT_EQ(argc, int(kAwkwardArguments.size()) + 1);
  for (int i = 1; i < argc; ++i) EXPECT_EQ(NarrowToUtf8(argv[i]), kAwkwardArguments[i - 1]) << i;
  LocalFree(argv);
}

TEST(WindowsForms, ShellExecStartsTheProgramWithItsArgumentsIntact) {
  const fs::path dir = TempFolder("velmora-win-exec");
  const fs::path out = dir / "args.txt";
  _putenv_s("VELMORA_ARGS_OUT", out.string().c_str());
  wchar_t self[MAX_PATH * 2];
  GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  std::vector<std::string> args = {"--gtest_also_run_disabled_tests",
                                   "--gtest_filter=WindowsForms.DISABLED_ChildWritesItsArguments"};
  args.insert(args.end(), kAwkwardArguments.begin(), kAwkwardArguments.end());
  ASSERT_TRUE(OpenTarget(NarrowToUtf8(self), args, true));  // returns once the child has ended
  std::string expected;
  for (const std::string& a : kAwkwardArguments) expected += a + "\n";
  EXPECT_EQ(ReadText(out), expected);
  EXPECT_FALSE(OpenTarget((dir / "missing.exe").string(), {}, true));
}

// A Shift-JIS name that the path map passes on unconverted opens through code page 932; the
// listing gives it back in UTF-8.
TEST(WindowsForms, ShiftJisNamesReachTheDisk) {
  const fs::path dir = TempFolder("velmora-win-sjis");
  const std::string utf8 = "\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91.bmp";  // 夕焼け.bmp
  std::ofstream(dir / fs::u8path(utf8), std::ios::binary) << "BMdata";
  const std::string base = dir.string() + "/";
  for (const std::string& name : {Utf8ToSjis(utf8), utf8}) {
    uint64_t size = 0;
    int fd = OpenFileForReading(base + name, &size);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(size, 6u);
    uint8_t buffer[8] = {};
    EXPECT_EQ(ReadAt(fd, buffer, 6, 2), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "data");
    CloseFile(fd);
    EXPECT_EQ(QueryPath(base + name), PathRegularFile);
  }
  std::vector<SDirectoryEntry> entries;
  ASSERT_TRUE(ListDirectory(dir.string(), &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, utf8);
  EXPECT_FALSE(entries[0].directory);
  EXPECT_GE(entries[0].modified.tm_year, 120);
}

// Faces are known by every family name of their name table: the Japanese name of the IPA font
// finds the same face as its English one (as "ＭＳ ゴシック" finds MS Gothic where it is installed).
TEST(WindowsForms, FontsAreFoundByTheirJapaneseFamilyNames) {
  std::unique_ptr<CFontFinder> finder = CFontFinder::Create();
  SFoundFont english, japanese, generic;
  ASSERT_TRUE(finder->Find("IPAGothic", false, false, true, true, &english)) << "the IPA font is not installed";
  ASSERT_TRUE(finder->Find("IPA\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", false, false, true, true, &japanese));
  EXPECT_EQ(japanese.file, english.file);
  EXPECT_EQ(japanese.index, english.index);
  SFoundFont none;
  EXPECT_FALSE(finder->Find("No Such Family", false, false, true, false, &none));
  // A generic family takes any face that covers Japanese.
  EXPECT_TRUE(finder->Find("monospace", false, false, false, true, &generic));
}

// Font files are opened by their wide names (FreeType's narrow ones cannot name a Japanese
// folder), and a finder reads the installed fonts once: a font added after its first lookup is
// not seen by it, only by a finder made later (the engine makes one a run). The user's font
// folder is a temporary one here, the font DejaVu Sans renamed in its name table to a family no
// system has.
TEST(WindowsForms, FontFilesOpenByWideNamesAndTheFontsAreReadOnce) {
  const fs::path latin = "Z:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!fs::exists(latin)) GTEST_SKIP() << "no DejaVu Sans on the host";
  const fs::path local = TempFolder("velmora-win-fonts");
  const std::wstring previous = _wgetenv(L"LOCALAPPDATA") ? _wgetenv(L"LOCALAPPDATA") : L"";
  _wputenv_s(L"LOCALAPPDATA", local.wstring().c_str());
  std::unique_ptr<CFontFinder> first = CFontFinder::Create();
  SFoundFont found;
  ASSERT_TRUE(first->Find("IPAGothic", false, false, true, true, &found)) << "the IPA font is not installed";
  const fs::path folder = local / "Microsoft" / "Windows" / "Fonts";
  fs::create_directories(folder);
  const std::string name = "\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91.ttf";  // 夕焼け.ttf
  std::string bytes = ReadText(latin);
  // The family in the name table's ASCII and UTF-16BE records, each of the same length.
  auto rename = [&](const std::string& from, const std::string& to) {
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
      bytes.replace(at, from.size(), to);
  };
  rename("DejaVu", "Velmor");
  rename(std::string("\0D\0e\0j\0a\0V\0u", 12), std::string("\0V\0e\0l\0m\0o\0r", 12));
  std::ofstream(folder / fs::u8path(name), std::ios::binary) << bytes;
  EXPECT_FALSE(first->Find("Velmor Sans", false, false, true, false, &found));
  std::unique_ptr<CFontFinder> later = CFontFinder::Create();
  ASSERT_TRUE(later->Find("Velmor Sans", false, false, true, false, &found));
  EXPECT_NE(found.file.find(name), std::string::npos) << found.file;
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(OpenFontFace(library, found.file, found.index, &face), 0) << found.file;
  EXPECT_STREQ(face->family_name, "Velmor Sans");
  CloseFontFace(face);
  EXPECT_NE(OpenFontFace(library, (local / "missing.ttf").string(), 0, &face), 0);
  FT_Done_FreeType(library);
  _wputenv_s(L"LOCALAPPDATA", previous.c_str());
  later.reset();
  first.reset();
  fs::remove_all(local);
}
