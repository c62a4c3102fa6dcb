// Finding a command's place again in the edited text of its file (label and count after it), and
// the line a warp to FILE:LINE stands for.
#include <gtest/gtest.h>

#include <string>

#include "dev/ScriptPlace.h"
#include "dev/Warp.h"
#include "script/Scenario.h"

namespace {

// The label table of a text, indexed as the engine indexes it.
struct SIndexed {
  SLabelTable labels;
  int32_t count = 0;
};

SIndexed Index(const std::string& text) {
  CScenario s;
  s.lintMode = true;
  s.SetScriptText("t", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return {LabelsOf(s), s.CurrentFrame().commandCount};
}

const char kBefore[] =
    "/WAIT\r\n"  // 0
    "#A\r\n"
    "/SET 'a' \"1\"\r\n"  // 1  #A +0
    "/KEYWAIT\r\n"        // 2  #A +1
    "#B\r\n"
    "/SET 'b' \"1\"\r\n"  // 3  #B +0
    "/SET 'c' \"1\"\r\n"  // 4  #B +1
    "/KEYWAIT\r\n"        // 5  #B +2
    "/END\r\n";           // 6  #B +3

}  // namespace

TEST(ScriptPlace, PlaceIsTheNearestLabelBeforeAndTheCountAfterIt) {
  const SIndexed old = Index(kBefore);
  const struct {
    int32_t command;
    const char* label;
    int32_t after;
  } cases[] = {{0, "", 0}, {1, "A", 0}, {2, "A", 1}, {3, "B", 0}, {5, "B", 2}, {-1, "", -1}};
  for (const auto& c : cases) {
    const SScriptPlace p = PlaceOf(old.labels, c.command);
    EXPECT_EQ(p.label, c.label) << c.command;
    EXPECT_EQ(p.afterLabel, c.after) << c.command;
  }
  // Two labels at one place: the one written last names it.
  const SIndexed twin = Index("#X\r\n#Y\r\n/WAIT\r\n");
  EXPECT_EQ(PlaceOf(twin.labels, 0).label, "Y");
}

TEST(ScriptPlace, EditsMoveTheWaitingCommandByLabelAndCount) {
  const SIndexed old = Index(kBefore);
  const struct {
    const char* what;
    std::string after;
    int32_t expected;  // command index in the new text for old command 5 (#B +2)
    bool nearest;
    const char* note;
  } cases[] = {
      {"text of a line changed",
       "/WAIT\r\n#A\r\n/SET 'a' \"9\"\r\n/KEYWAIT\r\n#B\r\n/SET 'b' \"2\"\r\n/SET 'c' \"1\"\r\n/KEYWAIT\r\n/END\r\n", 5,
       false, ""},
      // A command more in #A moves #B's commands down by one: #B +2 is command 6 now.
      {"command added in the section before",
       "/WAIT\r\n#A\r\n/SET 'a' \"1\"\r\n/SET 'z' \"1\"\r\n/KEYWAIT\r\n#B\r\n/SET 'b' \"1\"\r\n/SET 'c' "
       "\"1\"\r\n/KEYWAIT\r\n/END\r\n",
       6, false, ""},
      // A command added above it in its own section: the same count lands on the one before.
      {"command added above in the section",
       "/WAIT\r\n#A\r\n/SET 'a' \"1\"\r\n/KEYWAIT\r\n#B\r\n/SET 'z' \"1\"\r\n/SET 'b' \"1\"\r\n/SET 'c' "
       "\"1\"\r\n/KEYWAIT\r\n/END\r\n",
       5, false, ""},
      // #B is gone: its commands follow #A's, counted from #A they are where they were.
      {"label removed",
       "/WAIT\r\n#A\r\n/SET 'a' \"1\"\r\n/KEYWAIT\r\n/SET 'b' \"1\"\r\n/SET 'c' \"1\"\r\n/KEYWAIT\r\n/END\r\n", 5, true,
       "label #B is gone: counted from #A"},
      {"every label removed", "/WAIT\r\n/SET 'b' \"1\"\r\n/KEYWAIT\r\n/END\r\n", 3, true,
       "label #B is gone: counted from the start of the file"},
      // #B has only two commands now: its last.
      {"section shortened", "/WAIT\r\n#A\r\n/KEYWAIT\r\n#B\r\n/SET 'b' \"1\"\r\n/KEYWAIT\r\n#C\r\n/END\r\n", 3, true,
       "#B has fewer commands now: its last one"},
      {"file shortened", "/WAIT\r\n#B\r\n/END\r\n", 1, true, "#B has fewer commands now: its last one"},
  };
  for (const auto& c : cases) {
    const SIndexed now = Index(c.after);
    const SMovedCommand moved = MoveCommand(old.labels, 5, now.labels, now.count);
    EXPECT_EQ(moved.command, c.expected) << c.what;
    EXPECT_EQ(moved.nearest, c.nearest) << c.what;
    EXPECT_EQ(moved.note, c.note) << c.what;
  }
  const SIndexed empty = Index("; nothing left\r\n");
  EXPECT_EQ(MoveCommand(old.labels, 5, empty.labels, empty.count).command, -1);
}

TEST(ScriptPlace, LineOfAWarpIsTheCommandWrittenThereOrTheNextOne) {
  const std::string text =
      "; the start\r\n"         // 1
      "/WAIT\r\n"               // 2  command 0
      "\r\n"                    // 3
      "#SCENE\r\n"              // 4
      "/MES [1]\r\n"            // 5  command 1
      "a line of the text\r\n"  // 6  (command 1's text)
      "/MESWAIT ; waits\r\n"    // 7  command 2
      "; after\r\n"             // 8
      "/END\r\n"                // 9  command 3
      "\r\n";                   // 10
  const struct {
    int line;
    int32_t command;
  } cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 3}, {9, 3}, {10, -1}, {400, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(CommandAtLine(reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()), c.line),
              c.command)
        << "line " << c.line;
  }
}

TEST(ScriptPlace, WarpTargetsAreFileAndLineOrFileAndLabel) {
  SWarpTarget t;
  std::string error;
  ASSERT_TRUE(ParseWarpTarget("scx/scene2.scx:40", t, error));
  EXPECT_EQ(t.file, "scx\\scene2.scx");
  EXPECT_EQ(t.line, 40);
  EXPECT_TRUE(t.label.empty());
  ASSERT_TRUE(ParseWarpTarget("scx\\scene2.scx#night", t, error));
  EXPECT_EQ(t.label, "NIGHT");
  EXPECT_EQ(t.line, 0);
  for (const char* bad :
       {"scx\\scene2.scx", "scx\\a.scx:", "scx\\a.scx:0", "scx\\a.scx:x1", ":3", "a.scx#", "a.scx#ABCDEFGHIJKLMNOP"}) {
    EXPECT_FALSE(ParseWarpTarget(bad, t, error)) << bad;
    EXPECT_NE(error.find("--warp"), std::string::npos) << bad;
  }
}
