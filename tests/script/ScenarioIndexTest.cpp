// Cleaning and indexing of script text.

#include <gtest/gtest.h>

#include <string>

#include "script/CommandIds.h"
#include "script/Scenario.h"
#include "script/WorkMemory.h"
#include "TestUtil.h"

namespace {

class IndexTest : public ::testing::Test {
 protected:
  void Load(const std::string& text) {
    scenario.workMemory = &memory;
    ASSERT_TRUE(scenario.SetScriptText("scx\\test.scx", reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  std::string Cleaned() const {
    const ScriptFrame& f = scenario.CurrentFrame();
    return std::string(reinterpret_cast<const char*>(scenario.ScriptText()), size_t(f.length));
  }
  int Count() const { return scenario.CurrentFrame().commandCount; }
  CWorkMemory memory;
  CScenario scenario;
};

TEST_F(IndexTest, CommandsLabelsAndComments) {
  Load("; comment /NOT\r\n#start\r\n/MES hello ; /ALSO_NOT\r\n/MESWAIT\r\n#Second junk /X\r\n/END\r\n");
  EXPECT_EQ(Count(), 3);
  EXPECT_STREQ(scenario.Label(0).name, "START");
  EXPECT_EQ(scenario.Label(0).command, 0);
  EXPECT_STREQ(scenario.Label(1).name, "SECOND");
  EXPECT_EQ(scenario.Label(1).command, 2);
  EXPECT_EQ(scenario.Label(2).command, -1);
  const std::string cleaned = Cleaned();
  EXPECT_EQ(cleaned.substr(0, 16), std::string(14, '\0') + std::string("\r\0", 2));
  EXPECT_EQ(cleaned.find("NOT"), std::string::npos);
  EXPECT_EQ(cleaned.find("junk"), std::string::npos);
  EXPECT_NE(cleaned.find("/MES\0hello", 0, 10), std::string::npos);
}

struct SByteCase {
  const char* name;
  std::string text;
  int commands;
  const char* secondBody;  // body of command 1, or null when there is none
};

TEST_F(IndexTest, TrickyBytes) {
  const SByteCase cases[] = {
      // A half-width katakana byte swallows the / after it: no second command.
      {"katakana then slash", "/MES \xB1/MES b\r\n", 1, nullptr},
      {"katakana then semicolon", "/MES \xB1;x\r\n/MES b\r\n", 2, "b"},
      {"katakana then hash", "/MES \xB1#X\r\n/MES b\r\n", 2, "b"},
      // Two-byte characters whose trail byte is \ [ or @ stay characters.
      {"trail backslash", "/MES \x83\x5C\r\n/MES \x95\x5C\r\n", 2, "\x95\x5C"},
      {"trail bracket", "/MES \x83\x5B\r\n/MES \x81\x5B\x81\x40\r\n", 2, "\x81\x5B\x81\x40"},
      {"trail at sign", "/MES \x81\x40x\r\n/MES \x82\x40y\r\n", 2, "\x82\x40y"},
      // Lone LF is a blank, not a line end.
      {"lone LF", "/MES a\n/MES b\n", 2, "b"},
      {"CR only", "/MES a\r/MES b\r", 2, "b"},
      {"lead byte at the end", "/MES a\r\n/MES b\x82", 2, "b\x82"},
      {"slash inside quotes", "/MES \"a/END\"\r\n", 2, ""},
      {"semicolon inside quotes", "/MES \"a;b\" c\r\n/MES d\r\n", 2, "d"},
  };
  for (const SByteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    EXPECT_EQ(Count(), c.commands);
    if (c.secondBody) {
      ASSERT_TRUE(scenario.GotoCommand(1));
      EXPECT_STREQ(scenario.params.body, c.secondBody);
    }
  }
}

TEST_F(IndexTest, LabelsAreUpperCasedAndLimited) {
  std::string text;
  for (int i = 0; i < 70; i++) text += "#l" + std::to_string(i) + "\r\n/MES x\r\n";
  Load(text);
  EXPECT_EQ(Count(), 70);
  EXPECT_STREQ(scenario.Label(0).name, "L0");
  EXPECT_STREQ(scenario.Label(63).name, "L63");
  EXPECT_EQ(scenario.Label(63).command, 63);
  // A 300-byte label is kept as its first 15 bytes, and found by a reference of any length.
  Load("#" + std::string(300, 'a') + "\r\n/END\r\n");
  EXPECT_STREQ(scenario.Label(0).name, "AAAAAAAAAAAAAAA");
  EXPECT_TRUE(scenario.JumpToLabel(std::string(300, 'A').c_str()));
  EXPECT_EQ(scenario.CurrentFrame().command, -1);
}

TEST_F(IndexTest, DuplicateLabelsFindTheFirst) {
  Load("/MES a\r\n#dup\r\n/MES b\r\n#DUP\r\n/MES c\r\n");
  scenario.JumpToLabel("DUP");
  EXPECT_EQ(scenario.CurrentFrame().command, 0);
  ASSERT_TRUE(scenario.StepCommand(+1, true));
  // The erased label line counts as a blank line after the text.
  EXPECT_STREQ(scenario.params.body, "b\n");
}

TEST_F(IndexTest, CommandLimit) {
  std::string text;
  text.reserve(CScenario::kMaxCommands * 2 + 100);
  for (int i = 0; i < CScenario::kMaxCommands + 10; i++) text += "/E";
  Load(text);
  EXPECT_EQ(Count(), CScenario::kMaxCommands);
}

TEST_F(IndexTest, EmptyAndGarbage) {
  Load("");
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(scenario.StepCommand(+1, true));
  std::string garbage;
  for (int i = 0; i < 4096; i++) garbage += char((i * 7919) & 0xFF);
  Load(garbage);  // must not crash; commands are whatever the bytes say
  EXPECT_LE(Count(), 4096);
}

TEST_F(IndexTest, LineNumbersCountCRs) {
  Load("; one\r\n\r\n/MES a\r\n/MES b\n/MES c\r\n");
  EXPECT_EQ(scenario.LineOfOffset(scenario.CommandOffset(0)), 3);
  EXPECT_EQ(scenario.LineOfOffset(scenario.CommandOffset(1)), 4);
  EXPECT_EQ(scenario.LineOfOffset(scenario.CommandOffset(2)), 4);  // LF alone ends no line
}

}  // namespace
