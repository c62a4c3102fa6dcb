// Parsing commands into their parameters.

#include <gtest/gtest.h>

#include <cctype>

#include <string>

#include "script/CommandIds.h"
#include "script/Keywords.h"
#include "script/Scenario.h"
#include "script/WorkMemory.h"
#include "TestUtil.h"

namespace {

// Feeds short script texts to a CScenario and compares the parameters it reads with expected
// values, then checks keyword lookup on its own. SExpected's defaults are what a field holds when
// the command doesn't mention it, so a case states only its differences. Parse loads a text, steps
// once and hands back the scenario's own params, which the next Parse fills again. The $ tests
// also draw on the fixture's memory, and the failure test on the message box history.
struct SExpected {
  const char* source;
  int32_t commandId = kCmdMes;
  int32_t target1 = -1, target2 = -1, number = -1;
  const char* label = "";
  const char* string = "";
  const char* string2 = "";
  int32_t posX = -1, posY = -1;
  int32_t box[4] = {0, 0, 0, 0};
  const char* body = "";
};

class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenario.workMemory = &memory;
    ClearMessageBoxHistory();
  }
  // Indexes text and parses its first command fully.
  const CommandParams& Parse(const std::string& text) {
    // The step goes from before the first command onto command 0; true asks for its parameters as
    // well as its name.
    scenario.SetScriptText("scx\\parse.scx", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    EXPECT_TRUE(scenario.StepCommand(+1, true));
    return scenario.params;
  }
  // Declared before scenario, which holds a pointer to it, so it is destroyed after it.
  CWorkMemory memory;
  CScenario scenario;
  CFatalGuard guard;
};

SExpected E(const char* source) {
  SExpected e;
  e.source = source;
  return e;
}

TEST_F(ParserTest, FormsTable) {
  std::vector<SExpected> cases;
  // Takes a copy, so e can be reused; each E() resets every field and no setting leaks into the
  // next case.
  auto add = [&](SExpected e) { cases.push_back(e); };
  SExpected e;
  e = E("/mes"); add(e);
  e = E("/MES <bg>"); e.target1 = 1; add(e);
  e = E("/MES <BG>"); e.target1 = 1; add(e);
  e = E("/MES <1>"); e.target1 = 1; add(e);
  e = E("/MES <BGM>"); e.target1 = 1; add(e);
  // The same 0 as for <nothing> below, while a command without any <> leaves -1.
  e = E("/MES <VOICE>"); e.target1 = 0; add(e);
  // PAGE9 is 31, so page3 is 25. DATA1 is 32, and counting on from it would make data16 47, so the
  // 50 points to btn_2: a further target replaces target2.
  e = E("/MES <page3> <data16> <btn_2>"); e.target1 = 25; e.target2 = 50; add(e);
  e = E("/MES <cmd_edit>"); e.target1 = 55; add(e);
  e = E("/MES <nothing>"); e.target1 = 0; add(e);
  e = E("/MES <-12>"); e.target1 = -12; add(e);
  e = E("/MES < B G >"); e.target1 = 1; add(e);
  // A word gives its PositionNames id in posX and -999 in posY, unlike a lone number, which leaves
  // posY at -1.
  e = E("/MES (LEFT)"); e.posX = 1; e.posY = -999; add(e);
  e = E("/MES (right)"); e.posX = 3; e.posY = -999; add(e);
  e = E("/MES (12,-5)"); e.posX = 12; e.posY = -5; add(e);
  e = E("/MES (,7,8)"); e.posX = 7; e.posY = 8; add(e);  // a comma before a value is ignored
  e = E("/MES (7,8,9)"); e.posX = 7; e.posY = 8; e.body = "9"; add(e);  // the comma after the last value ends the pair
  e = E("/MES (5)"); e.posX = 5; e.posY = -1; add(e);
  e = E("/MES {0,0,800,600}"); e.box[2] = 800; e.box[3] = 600; add(e);
  e = E("/MES { 0, 0, 800, 600 }"); e.box[2] = 800; e.box[3] = 600; add(e);
  e = E("/MES {1,a2,3b,-4}"); e.box[0] = 1; e.box[1] = 2; e.box[2] = 3; e.box[3] = -4; add(e);
  e = E("/MES \"a b\""); e.string = "a b"; add(e);
  // Quoted text loses some punctuation, as here and in the next case, while ! : and ? turn into
  // blanks.
  e = E("/MES \"a,b\""); e.string = "ab"; add(e);
  e = E("/MES \"x(y)<z>[w]{v}&*=|@\""); e.string = "xyzwv"; add(e);
  e = E("/MES \"a!b:c?d\""); e.string = "a b c d"; add(e);
  e = E("/MES 'Name'"); e.string2 = "Name"; add(e);
  // 0x5C is a backslash alone but here the second byte of a Shift-JIS character, so the pair must
  // stay whole.
  e = E("/MES \"\x83\x5C\x82\xA0\""); e.string = "\x83\x5C\x82\xA0"; add(e);
  e = E("/MES @lbl"); e.label = "LBL"; add(e);
  e = E("/MES @a1,rest"); e.label = "A1"; e.body = "rest"; add(e);
  e = E("/MES [1+2]"); e.number = 3; add(e);
  e = E("/MES [1 + 2]"); e.number = 1; add(e);  // the expression ends at the blank
  e = E("/MES [2] [5]"); e.number = 5; add(e);
  e = E("/MES \"a\" \"b\""); e.string = "b"; add(e);
  e = E("/MES text"); e.body = "text"; add(e);
  e = E("/MES Text\r\nmore"); e.body = "Text\nmore"; add(e);
  // Each CR LF becomes one \n, and the blank line in the middle survives, but the line end after
  // the last text is dropped.
  e = E("/MES one\r\n\r\ntwo\r\n"); e.body = "one\n\ntwo"; add(e);
  e = E("/MES \r\nfirst\r\n"); e.body = "first"; add(e);
  e = E("/MES \x82\xA0\x82\xA2"); e.body = "\x82\xA0\x82\xA2"; add(e);
  e = E("/MES a,b)c=d"); e.body = "abcd"; add(e);
  e = E("/MES \"\"x\""); e.string = "x"; add(e);  // an empty "" runs on to the next closer
  // The kind of quote picks the field, not the order: '...' goes to string2 even when it comes
  // first.
  e = E("/SET 'n' \"v\""); e.commandId = kCmdSet; e.string = "v"; e.string2 = "n"; add(e);
  for (const SExpected& c : cases) {
    SCOPED_TRACE(c.source);
    const CommandParams& p = Parse(c.source);
    EXPECT_EQ(p.commandId, c.commandId);
    EXPECT_EQ(p.target1, c.target1);
    EXPECT_EQ(p.target2, c.target2);
    EXPECT_EQ(p.number, c.number);
    EXPECT_STREQ(p.label, c.label);
    EXPECT_STREQ(p.string, c.string);
    EXPECT_STREQ(p.string2, c.string2);
    EXPECT_EQ(p.posX, c.posX);
    EXPECT_EQ(p.posY, c.posY);
    for (int k = 0; k < 4; k++) EXPECT_EQ(p.box[k], c.box[k]) << k;
    EXPECT_STREQ(p.body, c.body);
  }
}

TEST_F(ParserTest, DollarSubstitution) {
  memory.Assign("v", "BG");
  memory.Assign("name", "Hanako");
  memory.Assign("num", "42");
  // Values are put in before the forms are read: <$v> acts as <BG> and gives 1. In the body $names
  // matches the known name and keeps its s, and blanks and the ! fall away.
  const CommandParams& p = Parse("/MES <$v> @$v \"$name\" '$nobody' ($num,$num) Hi $names! $x\r\n$name");
  EXPECT_EQ(p.target1, 1);
  EXPECT_STREQ(p.label, "BG");
  EXPECT_STREQ(p.string, "Hanako");
  // Inside quotes an unknown name keeps its $, unlike $x in the body.
  EXPECT_STREQ(p.string2, "$nobody");
  EXPECT_EQ(p.posX, 42);
  EXPECT_EQ(p.posY, 42);
  // The rest of a longer word stays body text; an unknown name loses only its $; a value
  // opening a new line stands on that line.
  EXPECT_STREQ(p.body, "HiHanakosx\nHanako");
  // p refers to scenario.params, so the Parse below overwrites what it showed.
  memory.SetFlag(7);
  EXPECT_STREQ(Parse("/MES \"$7\"").string, "1");
}

TEST_F(ParserTest, UnknownNameIsFatalAlsoForNamesOnly) {
  // Stepping for names only must report the bad name just as a full parse does.
  for (bool full : {true, false}) {
    ClearMessageBoxHistory();
    const std::string text = "/MES<BG>\r\n";  // the name reads MESBG
    scenario.SetScriptText("scx\\bad.scx", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // Clears the state left by the first pass, so the check after the step sees only this pass's
    // error.
    scenario.ClearFatalError();
    EXPECT_FALSE(scenario.StepCommand(+1, full));
    EXPECT_TRUE(scenario.FatalError());
    // ASSERT, because the lines below index entry 0.
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].caption, "\x93\xE4\x82\xCC\x83R\x83}\x83\x93\x83h");
    EXPECT_EQ(MessageBoxHistory()[0].text, "scx\\bad.scx \x82\xCC \n/MESBG \x82\xC1\x82\xC4\x82\xC8\x82\xF1\x82\xB7\x82\xA9\x81H");
  }
}

TEST_F(ParserTest, BadInputStaysInBounds) {
  // Forms that never close, values longer than their fields, and a lead byte with no second byte.
  // Parse also expects the step to succeed, so none of them is fatal.
  const std::string cases[] = {
      "/MES \"open to the end",  "/MES [1+2",         "/MES <BG",  "/MES (1,2",  "/MES {1,2,3",
      "/MES @" + std::string(300, 'x'),
      "/MES \"" + std::string(2000, 'q') + "\"",
      "/MES " + std::string(2000, 'b'),
      "/MES [" + std::string(3000, '1') + "]",
      "/MES <" + std::string(600, 'Z') + ">",
      "/MES \"\x82",
  };
  for (const std::string& text : cases) {
    const CommandParams& p = Parse(text);
    EXPECT_LT(std::strlen(p.body), sizeof(p.body));
    EXPECT_LT(std::strlen(p.label), sizeof(p.label));
    EXPECT_LT(std::strlen(p.string), sizeof(p.string));
  }
  EXPECT_EQ(std::strlen(Parse("/MES " + std::string(2000, 'b')).body), 1023u);
  EXPECT_EQ(std::strlen(Parse("/MES \"" + std::string(2000, 'q') + "\"").string), 127u);
  // Overlong values are cut, not refused. A reference keeps 31 bytes, whereas a label's definition
  // keeps 15, as ScenarioIndexTest shows.
  EXPECT_EQ(std::strlen(Parse("/MES @" + std::string(300, 'x')).label), 31u);
}

TEST(KeywordTest, Tables) {
  int count = 0;
  // A null name ends a table, so the end entry isn't counted.
  for (const SKeyword* k = CommandNames; k->name; k++) count++;
  EXPECT_EQ(count, 155);
  count = 0;
  for (const SKeyword* k = LayerNames; k->name; k++) count++;
  EXPECT_EQ(count, 59);
  EXPECT_EQ(LookupKeyword(CommandNames, "INITLOG"), 38);
  EXPECT_EQ(LookupKeyword(CommandNames, "ALPHA"), 33);
  EXPECT_EQ(LookupKeyword(CommandNames, "READSYSDAT"), 153);
  EXPECT_EQ(LookupKeyword(CommandNames, "mes"), -1);  // case-sensitive; forms upper-case
  EXPECT_EQ(LookupKeyword(LayerNames, "DATE"), 11);
  EXPECT_EQ(LookupKeyword(LayerNames, "WAITICON"), 12);
  EXPECT_EQ(LookupKeyword(LayerNames, "PAGE9"), 31);
  EXPECT_EQ(LookupKeyword(LayerNames, "DATA1"), 32);
  EXPECT_EQ(LookupKeyword(PositionNames, "CENTER"), 2);
  for (int32_t id = 0; id < kCommandIdCount; id++) EXPECT_NE(CommandName(id), nullptr) << id;
}

// Every name of every table, and names one change away from one (cut, lengthened, in lower case,
// with a byte past 0x7F), give what reading the table in order gives: the first equal entry, -1
// without one.
TEST(KeywordTest, EveryNameAndNearMissAsTheTableReadsInOrder) {
  auto inOrder = [](const SKeyword* table, const std::string& name) {
    for (; table->name; table++)
      if (name == table->name) return table->id;
    // On a miss table stands at the end entry, so that entry's id must equal what LookupKeyword
    // returns for an unknown name.
    return table->id;
  };
  for (const SKeyword* table : {CommandNames, LayerNames, PositionNames}) {
    std::vector<std::string> names = {"", "A", "_", "\x82\xA0", std::string(300, 'M')};
    // Names of all three tables are tried on each one, so a name from another table must miss
    // unless this table has it too.
    for (const SKeyword* other : {CommandNames, LayerNames, PositionNames})
      for (const SKeyword* k = other; k->name; k++) {
        const std::string name = k->name;
        std::string lower = name;
        // The cast keeps bytes past 0x7F from reaching tolower as negative values, which is
        // undefined.
        for (char& c : lower) c = char(std::tolower(uint8_t(c)));
        // Needs a name of at least one character: substr(1) throws on an empty one.
        names.insert(names.end(), {name, name.substr(0, name.size() - 1), name.substr(1), name + "S", name + " ",
                                   lower, name + "\x81"});
      }
    for (const std::string& name : names)
      EXPECT_EQ(LookupKeyword(table, name.c_str()), inOrder(table, name)) << name;
  }
}

}  // namespace
