// The backlog's ring of 100 entries, its fields, the speaker display form, the male speaker
// file and the commands that read the log.
#include <string>

#include "ServicesFixture.h"
#include "script/StringMap.h"
#include "script/SystemMemory.h"
#include "script/MaleSpeakers.h"
#include "services/MessageCommands.h"

namespace {

// Gives layers 23 and 24, which scripts call PAGE1 and PAGE2, a text surface for the log commands
// to write on.
class BacklogTest : public CServicesTest {
 protected:
  void SetUp() override {
    // The base SetUp has to come first, since the loop below uses the game's layers.
    CServicesTest::SetUp();
    const int32_t box[4] = {0, 0, 720, 150};
    for (int slot : {23, 24}) {
      MakeTextSurface(game->layers[slot], box);
    }
  }
  // Lines "line <n>" numbered from 0, each with MES number 500 + n.
  void AddLines(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string text = "line" + std::to_string(i);
      backlog->AddMessage(text.c_str(), 500 + i, i % 2 ? "Yuzu" : "", i % 3 ? "" : "v.ogg");
    }
  }
  CLayer& Page(int slot) { return *game->layers[slot]; }
};

}  // namespace

TEST_F(BacklogTest, AfterOneHundredFiftyLinesTheLastHundredAreHeld) {
  AddLines(150);
  // Entry numbers keep counting while the ring drops old lines, so 150 lines leave 50 to 149. An
  // index of -1 stands for the current entry.
  EXPECT_EQ(backlog->Newest(), 149);
  EXPECT_EQ(backlog->Oldest(), 50);
  EXPECT_EQ(backlog->Current(), 149);
  EXPECT_STREQ(backlog->GetText(50), "line50");
  EXPECT_STREQ(backlog->GetText(-1), "line149");
  EXPECT_EQ(backlog->GetText(49), nullptr);
  EXPECT_EQ(backlog->GetText(150), nullptr);
  EXPECT_EQ(backlog->GetReadMark(50), 1550);
  EXPECT_EQ(backlog->GetReadMark(49), 0);

  // The commands count back from the newest line: 149 - 99 = 50, the oldest one held, and "ret"
  // receives that entry number. One step further finds nothing and gives 0. Without a layer the
  // text goes to the text register.
  GetLogCommand(*game, nullptr, 99);
  EXPECT_EQ(Var("ret"), 50);
  EXPECT_STREQ(game->TextRegister(), "line50");
  GetLogCommand(*game, &Page(23), 100);
  EXPECT_EQ(Var("ret"), 0);
  GetLogCommand(*game, &Page(23), 0);
  EXPECT_EQ(Var("ret"), 149);
  EXPECT_STREQ(Page(23).style.Text(), "line149");
}

TEST_F(BacklogTest, CountsOutsideTheLogGiveNothing) {
  AddLines(3);
  game->workMemory.AssignInt("ret", 77);
  GetLogCommand(*game, nullptr, -1);  // no count: nothing at all
  EXPECT_EQ(Var("ret"), 77);
  // With three lines the newest is 2, so a count of 3 leads to -1, which GetText would take as the
  // current entry. The range has to be checked on the count itself, also because 2 - INT32_MIN
  // does not fit in 32 bits.
  for (int32_t n : {3, 1000, INT32_MAX, INT32_MIN, -2, -100}) {
    SCOPED_TRACE(n);
    // Setting 77 before each command proves that the 0 was written by that command and is not left
    // from the one before.
    game->workMemory.AssignInt("ret", 77);
    GetLogCommand(*game, &Page(23), n);
    EXPECT_EQ(Var("ret"), 0);
    game->workMemory.AssignInt("ret", 77);
    GetLogNameCommand(*game, &Page(23), n);
    EXPECT_EQ(Var("ret"), 0);
    game->workMemory.AssignInt("ret", 77);
    DrawLogCommand(*game, &Page(24), n);
    EXPECT_EQ(Var("ret"), 0);
    EXPECT_FALSE(Page(24).style.HasText());
    LogVoiceCommand(*game, n);  // nothing to play: harmless
  }
  EXPECT_STREQ(game->TextRegister(), "");
}

TEST_F(BacklogTest, InitlogEmptiesTheLog) {
  AddLines(5);
  InitLogCommand(*game);
  // An empty log reports -1 for all three positions, and then -1 as an index finds no text either.
  EXPECT_EQ(backlog->Newest(), -1);
  EXPECT_EQ(backlog->Oldest(), -1);
  EXPECT_EQ(backlog->Current(), -1);
  EXPECT_EQ(backlog->GetText(-1), nullptr);
  EXPECT_EQ(backlog->GetReadMark(0), 0);
  GetLogCommand(*game, nullptr, 0);
  EXPECT_EQ(Var("ret"), 0);
  // Numbering starts again from 0.
  AddLines(1);
  EXPECT_EQ(backlog->Newest(), 0);
}

TEST_F(BacklogTest, LongTextsAndNamesAreCutOnACharacterBoundary) {
  // 128 two-byte characters: byte 255 is the first half of the last one.
  std::string text;
  for (int i = 0; i < 128; ++i) text += Sjis("あ");
  const std::string speaker = Sjis("ミナトミナトミナト");  // 18 bytes
  const std::string voice = "voice\\0000000001.ogg";               // 20 bytes
  backlog->AddMessage(text.c_str(), 1, speaker.c_str(), voice.c_str());
  const std::string kept = backlog->GetText(-1);
  // The text limit is 255 bytes, but a cut there would split the last character, so 254 remain.
  // Speaker and voice are limited to 15 bytes: the two-byte speaker name drops to 14, while the
  // single-byte voice name keeps all 15.
  EXPECT_EQ(kept.size(), 254u);
  EXPECT_EQ(kept, text.substr(0, 254));
  EXPECT_EQ(std::string(backlog->GetSpeaker(-1)), speaker.substr(0, 14));
  EXPECT_EQ(std::string(backlog->GetVoice(-1)), voice.substr(0, 15));
  // Half a character at the very end of the text stays a character of its own.
  const std::string cut = "abc\x82";
  // This text is within the limit, so nothing is cut and the lone lead byte must survive. A null
  // voice comes back as null.
  backlog->AddMessage(cut.c_str(), 2, "\x82", nullptr);
  EXPECT_EQ(std::string(backlog->GetText(-1)), cut);
  EXPECT_EQ(backlog->GetVoice(-1), nullptr);
}

TEST_F(BacklogTest, SpeakerDisplayUsesAliasMapOneElseBrackets) {
  game->maps.speakers.AddEntry("Yuzu", Sjis("ゆずは").c_str(), 0);
  backlog->AddMessage("a", 1, "Yuzu", nullptr);
  // An alias is shown as it stands; the brackets are added only to a name without one.
  EXPECT_EQ(Utf8(backlog->GetSpeakerDisplay(-1)), "ゆずは");
  backlog->AddMessage("b", 2, Sjis("湊").c_str(), nullptr);
  EXPECT_EQ(Utf8(backlog->GetSpeakerDisplay(-1)), "【湊】");
  backlog->AddMessage("c", 3, nullptr, nullptr);
  EXPECT_EQ(backlog->GetSpeakerDisplay(-1), nullptr);
  GetLogNameCommand(*game, &Page(23), 1);
  EXPECT_EQ(Var("ret"), 1);
  EXPECT_EQ(Utf8(Page(23).style.Text()), "【湊】");
  // The entry exists and has number 2, yet "ret" is 0 because there is no name to show.
  GetLogNameCommand(*game, &Page(23), 0);  // no speaker
  EXPECT_EQ(Var("ret"), 0);
}

TEST_F(BacklogTest, DrawlogShowsSpeakerLineBreakAndTextInTheVoiceColour) {
  // The list holds display forms, so the entry is the bracketed name and not the plain "M" given
  // to AddMessage.
  const std::string male = Sjis("【M】\r\n");
  backlog->MaleSpeakers().Parse(male.data(), male.size());
  backlog->AddMessage("plain", 1, "F", nullptr);
  backlog->AddMessage("female", 2, "F", "v.ogg");
  backlog->AddMessage("male", 3, "M", "v.ogg");
  backlog->AddMessage("narration", 4, nullptr, nullptr);
  struct SCase {
    int32_t n;
    const char* shown;
    uint32_t colour;
    int ret;
  };
  // The counts run back from the newest of four entries, so 3 is the first message. The colour
  // depends on the voice first: "plain" and "female" share a speaker but differ in colour.
  // Narration gets no speaker line and no line break.
  const SCase cases[] = {
      {3, "【F】\nplain", kLogColourPlain, 0},
      {2, "【F】\nfemale", kLogColourVoiced, 1},
      {1, "【M】\nmale", kLogColourMale, 2},
      {0, "narration", kLogColourPlain, 3},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.n);
    // Starting from alpha 0 shows that the command itself makes the text visible.
    Page(24).SetAlpha(0);
    DrawLogCommand(*game, &Page(24), c.n);
    EXPECT_EQ(Utf8(Page(24).style.Text()), c.shown);
    EXPECT_EQ(Page(24).style.colour, c.colour);
    EXPECT_EQ(Var("ret"), c.ret);  // the older entries that remain
    EXPECT_EQ(Page(24).surfaces[3].alpha, 255);
  }
  DrawLogCommand(*game, nullptr, 0);  // no layer: nothing
  // The 3 is left over from the last case: without a layer "ret" is not written.
  EXPECT_EQ(Var("ret"), 3);
}

TEST_F(BacklogTest, BacklogCommandsRunFromAScript) {
  // Each "ret" is copied to a variable at once, because the next log command overwrites it. The
  // checks run after the script has reached its KEYWAIT.
  Script("main.scx", {
      "/MES [7] 'ミナト' はじめ",
      "/MES [8] つぎ",
      "/GETLOG [1]",
      "/SET 'a' \"$ret\"",
      "/GETLOGNAME <PAGE1> [1]",
      "/SET 'b' \"$ret\"",
      "/DRAWLOG <PAGE2> [0]",
      "/INITLOG",
      "/GETLOG [0]",
      "/KEYWAIT",
  });
  Start("main.scx");
  // Here 0 is a success: the line found is entry 0. A script cannot tell this from "nothing found"
  // by "ret" alone.
  EXPECT_EQ(Var("a"), 0);
  EXPECT_EQ(Var("b"), 0);
  // The GETLOG after INITLOG found nothing and left the register as it was; the pages also keep
  // what was drawn before the log was emptied.
  EXPECT_EQ(Utf8(game->TextRegister()), "はじめ");
  EXPECT_EQ(Utf8(Page(23).style.Text()), "【ミナト】");
  EXPECT_EQ(Utf8(Page(24).style.Text()), "つぎ");
  EXPECT_EQ(Var("ret"), 0);
  EXPECT_EQ(backlog->Newest(), -1);
}

TEST_F(BacklogTest, ShowEntryOfAnOlderLineDrawsItWhole) {
  AddLines(3);
  // Only entries 0 to 2 exist, so 5 is refused.
  EXPECT_FALSE(backlog->ShowEntry(5, false, false, true));
  EXPECT_TRUE(backlog->ShowEntry(0, false, false, true));
  EXPECT_FALSE(backlog->window.IsRevealing());
  EXPECT_STREQ(game->layers[9]->style.Text(), "line0");
  // With the second argument true the line is revealed from its first character instead of being
  // drawn whole.
  EXPECT_TRUE(backlog->ShowEntry(1, true, false, true));
  EXPECT_TRUE(backlog->window.IsRevealing());
  EXPECT_EQ(backlog->window.revealed, 0);
}

// The text is a std::string so that a case can contain a NUL byte.
struct SSpeakerFileCase {
  const char* name;
  std::string text;
  std::vector<std::string> names;
};

TEST(MaleSpeakersFile, ReadsUpToFiveDisplayNamesALine) {
  // A name ends at a NUL and the rest of its line is dropped, so "A\0B" gives only "A"; the
  // explicit length 6 keeps the literal from ending there. Of 100 characters 63 are kept, and the
  // other 37 do not turn into a second name.
  const SSpeakerFileCase cases[] = {
      {"crlf and blank lines", "A\r\n\r\nB\nC\r\n", {"A", "B", "C"}},
      {"more than five", "1\n2\n3\n4\n5\n6\n7\n", {"1", "2", "3", "4", "5"}},
      {"no final line end", "A\nB", {"A", "B"}},
      {"empty", "", {}},
      {"only line ends", "\r\n\n\r\n", {}},
      {"nul inside", std::string("A\0B\nC\n", 6), {"A", "C"}},
      {"long line", std::string(100, 'x') + "\n", {std::string(63, 'x')}},
  };
  for (const SSpeakerFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    CMaleSpeakers list;
    list.Parse(c.text.data(), c.text.size());
    // This has to stop the test on a mismatch, since the loop indexes the expected names by the
    // list's count.
    ASSERT_EQ(list.Count(), int(c.names.size()));
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Name(i), c.names[i]);
  }
}

TEST_F(BacklogTest, MaleSpeakerFileComesFromTheGameDirectory) {
  EXPECT_FALSE(backlog->LoadMaleSpeakers(kMaleSpeakersFile));  // no file: no male speakers
  EXPECT_EQ(backlog->MaleSpeakers().Count(), 0);
  WriteFile("speakers.txt", Sjis("【湊】\r\n【先生】\r\n"));
  EXPECT_TRUE(backlog->LoadMaleSpeakers(kMaleSpeakersFile));
  // Names are looked up with their brackets, as the file lists them, and a null name is never
  // male.
  EXPECT_TRUE(backlog->IsMaleSpeaker(Sjis("【湊】").c_str()));
  EXPECT_TRUE(backlog->IsMaleSpeaker(Sjis("【先生】").c_str()));
  EXPECT_FALSE(backlog->IsMaleSpeaker(Sjis("【ゆずは】").c_str()));
  EXPECT_FALSE(backlog->IsMaleSpeaker(nullptr));
}
