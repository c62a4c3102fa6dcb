#include "TempDir.h"
#include "resources/PathMap.h"

namespace {

class PathMapTest : public TempDirTest {};

TEST_F(PathMapTest, ExactThenCaseInsensitiveThenUtf8) {
  WriteText("Data/Sub/File.txt", "1");
  WriteText("data2/\xE3\x82\xBD.txt", "2");  // ソ.txt on disk in UTF-8
  WriteText("Both/A.txt", "3");
  WriteText("Both/a.txt", "4");
  WriteText("Both/B.TXT", "5");
  struct Case {
    const char* name;
    const char* disk;
  } cases[] = {
      {"Data\\Sub\\File.txt", "Data/Sub/File.txt"},
      {"data\\sub\\file.TXT", "Data/Sub/File.txt"},
      {"Data/Sub/File.txt", "Data/Sub/File.txt"},
      {"data2\\\x83\x5C.txt", "data2/\xE3\x82\xBD.txt"},  // Shift-JIS ソ, whose second byte is a backslash
      {"DATA2\\\x83\x5C.TXT", "data2/\xE3\x82\xBD.txt"},
      {"Both\\a.txt", "Both/a.txt"},  // an exact match wins over a case-insensitive one
      {"Both\\A.txt", "Both/A.txt"},
      {"both\\A.TXT", "Both/A.txt"},  // several candidates: always the same one
      {"both\\b.txt", "Both/B.TXT"},
      // Names that do not exist: existing directories as found, the rest as given (in UTF-8).
      {"data\\new\\x.txt", "Data/new/x.txt"},
      {"DATA\\SUB\\new.dat", "Data/Sub/new.dat"},
      {"new\\\x83\x5C", "new/\xE3\x82\xBD"},
      {"data\\.\\sub\\..\\sub\\file.txt", "Data/./Sub/../Sub/File.txt"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MapPathToDisk(c.name), c.disk) << c.name;
  EXPECT_EQ(MapPathToDisk(nullptr), "");
  std::string absolute = dir + "/Data/Sub/File.txt";
  EXPECT_EQ(MapPathToDisk((dir + "\\data\\sub\\file.txt").c_str()), absolute);
}

TEST(SplitEngineName, SplitsAtSeparatorsButNeverInsideACharacter) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitEngineName("scx\\init_system.scx"), V({"scx", "init_system.scx"}));
  EXPECT_EQ(SplitEngineName("a/b\\\\c\\"), V({"a", "b", "c"}));
  EXPECT_EQ(SplitEngineName("\x83\x5C\\\x83\x5C"), V({"\x83\x5C", "\x83\x5C"}));
  EXPECT_EQ(SplitEngineName(""), V());
}

TEST(EqualsIgnoringAsciiCase, LettersOnly) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Scx\\A.SCX", "scx\\a.scx"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("a[", "A{"));  // '[' and '{' differ by 0x20 but are no letters
  EXPECT_FALSE(EqualsIgnoringAsciiCase("abc", "abcd"));
}

}  // namespace
