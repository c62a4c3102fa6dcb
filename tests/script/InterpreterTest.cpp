// The interpreter on real script files in a temporary game directory.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>

#include "platform/MessageQueue.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "TestEngine.h"
#include "script/GameSystem.h"
#include "script/StringMap.h"
#include "script/SystemMemory.h"
#include "script/Texts.h"
#include "TestUtil.h"

namespace {

// Each test gets its own game directory, command table and game. Tests drive the game by
// RunScript, which runs commands until one of them waits and returns the kind of wait; the next
// call goes on from there.
class InterpreterTest : public ::testing::Test {
 protected:
  // Some tests call this again in mid-test to start over with a fresh game. The box history and
  // the message queue are shared by the process, so they are emptied here as well.
  void SetUp() override {
    ClearMessageBoxHistory();
    ClearMessages();
    RegisterEngineCommands(commands);
    // The game is given the address of the table, so a handler replaced later takes effect in the
    // running game, and the table must outlive it.
    game = std::make_unique<CGameSystem>(&commands);
  }
  void TearDown() override {
    // Ends the game while the directory and the command table still exist.
    game.reset();
  }
  // Writes the main script and runs it to its first wait.
  int Start(const std::string& script) {
    dir.Write("main.scx", script);
    game->LoadMainScript("main.scx");
    return game->RunScript();
  }
  // Tells a variable that was never set, "(none)", from one that holds an empty text.
  std::string Var(const char* name) const {
    const char* v = game->workMemory.GetValue(name);
    return v ? v : "(none)";
  }
  CGameDir dir;
  CFatalGuard guard;
  CCommandTable commands;
  std::unique_ptr<CGameSystem> game;
};

TEST_F(InterpreterTest, ConstructionState) {
  EXPECT_EQ(game->waitKind, kWaitRun);
  EXPECT_EQ(game->defaultLayer, 255);
  EXPECT_EQ(game->reserved2, 0xFF000000u);
  EXPECT_EQ(game->buttonRangeEnd, 50);
  EXPECT_EQ(game->buttonRangeStart, 1);
  EXPECT_EQ(game->focusRank, 255);
  EXPECT_EQ(game->screen.alpha, 255);
  EXPECT_FALSE(game->screen.HasAlphaChannel());
  // No script is loaded yet; the main script will be frame 0.
  EXPECT_EQ(game->scenario->FrameIndex(), -1);
  EXPECT_EQ(game->scenario->workMemory, &game->workMemory);
}

TEST_F(InterpreterTest, IfElseRunsExactlyOneBranch) {
  const char* script =
      "/SET 'x' \"%d\"\r\n"
      "/IF [$x==1]\r\n/SET 'r' \"then\"\r\n/ELSE\r\n/SET 'r' \"else\"\r\n/ENDIF\r\n"
      "/IF [$x==1]\r\n/SET 'n' \"then\"\r\n/ENDIF\r\n/SET 'after' \"1\"\r\n/KEYWAIT\r\n";
  for (int x : {1, 2}) {
    char text[512];
    std::snprintf(text, sizeof(text), script, x);
    // A fresh game for each value, or the 'r' and 'n' of the first pass would still be set in the
    // second.
    SetUp();
    EXPECT_EQ(Start(text), kWaitClickOrTime);
    EXPECT_EQ(Var("r"), x == 1 ? "then" : "else");
    EXPECT_EQ(Var("n"), x == 1 ? "then" : "(none)");
    EXPECT_EQ(Var("after"), "1");
  }
}

// The false outer IF has to count the blocks inside it. Were the first ELSE taken as its own,
// "bad2" would be run; instead the inner IF is passed up to its ENDIF, and the run goes on at the
// second ELSE, where the inner IF [0] in turn leads to its own ELSE.
TEST_F(InterpreterTest, NestedBlocksInSkippedBranchesArePassedWhole) {
  Start(Lines({"/IF [0]", "/IF [1]", "/SET 'a' \"bad1\"", "/ELSE", "/SET 'a' \"bad2\"", "/ENDIF",
               "/SET 'a' \"bad3\"", "/ELSE", "/IF [0]", "/SET 'b' \"bad4\"", "/ELSE", "/SET 'b' \"good\"",
               "/ENDIF", "/SET 'a' \"good\"", "/ENDIF", "/KEYWAIT"}));
  EXPECT_EQ(Var("a"), "good");
  EXPECT_EQ(Var("b"), "good");
}

// The two commands read the same target in opposite ways: with 'exec' at 14, JUMP <SAVE> jumps,
// while IF <SAVE> skips its block. With 'exec' at 0 the block runs and the jump is passed over.
TEST_F(InterpreterTest, IfAndJumpWithEventTargets) {
  for (int exec : {0, 14}) {
    SetUp();
    game->workMemory.AssignInt("exec", exec);
    Start(Lines({"/IF <SAVE>", "/SET 'blk' \"ran\"", "/ENDIF", "/JUMP <SAVE> @hit", "/SET 'j' \"no\"", "/KEYWAIT",
                 "#hit", "/SET 'j' \"yes\"", "/KEYWAIT"}));
    EXPECT_EQ(Var("blk"), exec == 14 ? "(none)" : "ran");
    EXPECT_EQ(Var("j"), exec == 14 ? "yes" : "no");
  }
}

// A bracket of 0 cancels the jump, so 'a' is set; a bracket of 1 or none at all jumps, so 'b' is
// not. Label names ignore case: @L finds #l. The second pass makes 'c' 2, the IF fails and the
// loop ends.
TEST_F(InterpreterTest, JumpEnable) {
  Start(Lines({"/JUMP @L [0]", "/SET 'a' \"1\"", "/JUMP @L [1]", "/SET 'b' \"1\"", "#l", "/ADD 'c' [1]",
               "/IF [$c==1]", "/JUMP @L", "/ENDIF", "/KEYWAIT"}));
  EXPECT_EQ(Var("a"), "1");
  EXPECT_EQ(Var("b"), "(none)");
  EXPECT_EQ(Var("c"), "2");
}

// The first RETURN after the CALL has no call pending and is passed over, so the run reaches
// 'after'. The CALL is parsed again on return but not carried out again, which is why 'depth'
// stays 1.
TEST_F(InterpreterTest, LabelCallsReturnAndReparseTheCaller) {
  Start(Lines({"/CALL @sub [$n=$n+1]", "/RETURN", "/SET 'after' \"$n\"", "/KEYWAIT", "#sub", "/ADD 'depth' [1]",
               "/RETURN"}));
  // Returning parses the CALL again, so its bracket assignment runs twice.
  EXPECT_EQ(Var("n"), "2");
  EXPECT_EQ(Var("depth"), "1");
  EXPECT_EQ(Var("after"), "2");
}

// Both ways of arriving are covered, a jump within the file and an END that returns from another
// file. Brackets are evaluated at parsing, so their assignments show how often a command was
// parsed: 'k' and 'm' each go from 1 to 2.
TEST_F(InterpreterTest, ArrivalReparsesTheCommandBeforeTheLabel) {
  dir.Write("sub.scx", Lines({"/SET 'insub' \"1\"", "/END"}));
  Start(Lines({"/CALC [$k=$k+1]", "#here", "/ADD 'pass' [1]", "/IF [$pass<2]", "/JUMP @HERE", "/ENDIF",
               "/CALL \"sub.scx\" [$m=$m+1]", "/KEYWAIT"}));
  // The jump parsed the CALC before #here once more; the return parsed the CALL once more.
  EXPECT_EQ(Var("k"), "2");
  EXPECT_EQ(Var("pass"), "2");
  EXPECT_EQ(Var("insub"), "1");
  EXPECT_EQ(Var("m"), "2");
}

// There is no command before this label to parse again, and the jump must still land on the ADD:
// 'n' counts 1, 2, 3 and then the IF fails.
TEST_F(InterpreterTest, LabelBeforeTheFirstCommand) {
  Start(Lines({"#top", "/ADD 'n' [1]", "/IF [$n<3]", "/JUMP @Top", "/ENDIF", "/KEYWAIT"}));
  EXPECT_EQ(Var("n"), "3");
}

TEST_F(InterpreterTest, NinthNestedLabelCallIsRefused) {
  std::string script = "/CALL @l1\r\n/KEYWAIT\r\n";
  // Builds #l1 to #l9, each adding 1 to 'd', calling the next label and returning. The call in #l8
  // would be the ninth: it is passed over and leaves no return behind, so the RETURN after it goes
  // back to #l7.
  for (int i = 1; i <= 9; i++)
    script += "#l" + std::to_string(i) + "\r\n/ADD 'd' [1]\r\n/CALL @l" + std::to_string(i + 1) + "\r\n/RETURN\r\n";
  script += "#l10\r\n/ADD 'd' [1]\r\n/RETURN\r\n";
  EXPECT_EQ(Start(script), kWaitClickOrTime);
  EXPECT_EQ(game->scenario->CurrentFrame().returnCount, 0);
  // Eight calls nest; the ninth does not happen, and every RETURN finds its caller.
  EXPECT_EQ(Var("d"), "8");
}

// Main is frame 0 and f1 to f9 take frames 1 to 9. With no frame left, f10 takes the place of f9,
// and f11 that of f10.
TEST_F(InterpreterTest, FileCallsAndEndAcrossTenFrames) {
  // Each file calls the next; depth counts how many ran.
  for (int i = 1; i <= 11; i++) {
    std::string next = i < 11 ? "/CALL \"f" + std::to_string(i + 1) + ".scx\"\r\n" : "/KEYWAIT\r\n";
    dir.Write("f" + std::to_string(i) + ".scx",
              "/ADD 'depth' [1]\r\n" + next + "/ADD 'back' [1]\r\n/END\r\n");
  }
  EXPECT_EQ(Start(Lines({"/CALL \"f1.scx\"", "/SET 'done' \"1\"", "/KEYWAIT"})), kWaitClickOrTime);
  EXPECT_EQ(Var("depth"), "11");
  EXPECT_EQ(game->scenario->FrameIndex(), 9);
  // The eleventh file replaced the tenth in frame 9.
  EXPECT_STREQ(game->scenario->CurrentFrame().fileName, "f11.scx");
  // 'back' comes to 9: once from f11, then once each from f8 down to f1. The replaced f9 and f10
  // are never returned to.
  EXPECT_EQ(game->RunScript(), kWaitClickOrTime);
  // END in f11 returned to frame 8 (f8), and each END from there on down to main.
  EXPECT_EQ(Var("back"), "9");
  EXPECT_EQ(Var("done"), "1");
  EXPECT_EQ(game->scenario->FrameIndex(), 0);
}

// END with a bracket of 0 is passed over, so 'a' is set. The second END has no calling file to
// return to and posts the close message with wParam 0, where EXIT posts it with 1.
TEST_F(InterpreterTest, EndOfMainScriptAsksToClose) {
  EXPECT_EQ(Start(Lines({"/END [0]", "/SET 'a' \"1\"", "/END"})), kWaitScriptEnd);
  EXPECT_EQ(Var("a"), "1");
  SMessage message;
  ASSERT_TRUE(PeekMessage(message));
  EXPECT_EQ(message.id, kWmClose);
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(game->waitCounter, 0);
  EXPECT_FALSE(game->waitingForInput);
}

TEST_F(InterpreterTest, ExitPostsCloseWithoutAsking) {
  EXPECT_EQ(Start(Lines({"/EXIT"})), kWaitTime);
  SMessage message;
  ASSERT_TRUE(PeekMessage(message));
  EXPECT_EQ(message.id, kWmClose);
  EXPECT_EQ(message.wParam, 1u);
}

// Each RunScript stops at the next waiting command. Without a number, WAIT uses 40, while KEYWAIT
// leaves the counter at -1 and sets waitingForInput.
TEST_F(InterpreterTest, WaitsSetTheirCounters) {
  EXPECT_EQ(Start(Lines({"/WAIT", "/WAIT [1000]", "/KEYWAIT", "/KEYWAIT [500]"})), kWaitTime);
  EXPECT_EQ(game->waitCounter, 40);
  EXPECT_EQ(game->RunScript(), kWaitTime);
  EXPECT_EQ(game->waitCounter, 1000);
  EXPECT_EQ(game->RunScript(), kWaitClickOrTime);
  EXPECT_EQ(game->waitCounter, -1);
  EXPECT_TRUE(game->waitingForInput);
  // Resuming from the key wait in the story ends the input wait: the voice to replay goes.
  std::strcpy(game->replayVoice, "voice\\00001.ogg");
  EXPECT_EQ(game->RunScript(), kWaitClickOrTime);
  EXPECT_EQ(game->waitCounter, 500);
  EXPECT_EQ(game->replayVoice[0], 0);
  // In a system script ("mode" not 0) the wait ends without it.
  std::strcpy(game->replayVoice, "voice\\00001.ogg");
  game->workMemory.Assign("mode", "1");
  game->RunScript();
  EXPECT_STREQ(game->replayVoice, "voice\\00001.ogg");
}

TEST_F(InterpreterTest, WaitIsShortenedWhileSkipping) {
  // System flag 90 is what makes the run skip. The long wait drops from 1000 to 200, yet the
  // default 40 stays 40, so waits are not simply scaled down. The flag stays set to the end; it is
  // 'mode' that restores the full 1000.
  game->systemMemory.SetFlag(90);
  EXPECT_EQ(Start(Lines({"/WAIT [1000]", "/WAIT", "/SET 'mode' \"1\"", "/WAIT [1000]"})), kWaitTime);
  EXPECT_EQ(game->waitCounter, 200);
  game->RunScript();
  EXPECT_EQ(game->waitCounter, 40);
  game->RunScript();
  EXPECT_EQ(game->waitCounter, 1000);  // a system script does not skip
}

TEST_F(InterpreterTest, AutopilotTimeline) {
  uint32_t now = 5000;
  // The clock is replaced by one that stands still at 5000, so autopilotStart is known exactly and
  // no time passes between the two AUTOWAITs, which come out as written.
  game->services.tickCount = [&] { return now; };
  EXPECT_EQ(Start(Lines({"/AUTOPILOT", "/AUTOWAIT [1000]", "/AUTOWAIT [3000]", "/AUTOPILOT [0]", "/AUTOWAIT"})),
            kWaitTime);
  EXPECT_TRUE(game->autopilot);
  EXPECT_EQ(game->autopilotStart, 5000u);
  EXPECT_EQ(game->waitCounter, 1000);
  game->RunScript();
  EXPECT_EQ(game->waitCounter, 3000);
  // Off the autopilot AUTOWAIT is MESWAIT without time (the message window's handler).
  int meswaitNumber = 0;
  // Stands in for the message window's handler and records the number it is called with. The -1
  // checked below means that no number was given.
  CommandHandler old = commands.Replace(kCmdMeswait, [](CGameSystem& g) {
    g.workMemory.AssignInt("mw", g.Params().number);
    return int(kWaitMessage);
  });
  EXPECT_EQ(game->RunScript(), kWaitMessage);
  commands.Replace(kCmdMeswait, old);
  meswaitNumber = game->workMemory.GetInt("mw");
  EXPECT_EQ(meswaitNumber, -1);
  EXPECT_FALSE(game->autopilot);
  EXPECT_EQ(game->autopilotStart, 0u);
}

// Flag ranges leave out their end: SETFLAG (10,13) sets 10, 11 and 12, then RESETFLAG (11,12)
// clears just 11. ADD without a number adds -1, so 'y' goes from 10 to 9, and SUB counts an unset
// variable as 0, giving 'z' -3. 'long' keeps its first 15 bytes.
TEST_F(InterpreterTest, VariablesAndFlags) {
  Start(Lines({"/SET 'x' \"10\"", "/ADD 'x' [5]", "/SET 'y' \"10\"", "/ADD 'y'", "/SUB 'z' [3]",
               "/SET 'long' \"abcdefghijklmnopqrstu\"", "/SET \"1\"", "/SETFLAG (10,13)", "/SETFLAG [2047]",
               "/SETFLAG [2048]", "/SETFLAG [5]", "/RESETFLAG (11,12)", "/CALC [$a=$x*2]", "/KEYWAIT"}));
  EXPECT_EQ(Var("x"), "15");
  EXPECT_EQ(Var("y"), "9");
  EXPECT_EQ(Var("z"), "-3");
  EXPECT_EQ(Var("long"), "abcdefghijklmno");
  EXPECT_EQ(Var("a"), "30");
  const CWorkMemory& m = game->workMemory;
  EXPECT_FALSE(m.TestFlag(0));  // the empty name was refused
  EXPECT_TRUE(m.TestFlag(10));
  EXPECT_FALSE(m.TestFlag(11));
  EXPECT_TRUE(m.TestFlag(12));
  EXPECT_FALSE(m.TestFlag(13));
  EXPECT_TRUE(m.TestFlag(2047));
  EXPECT_TRUE(m.TestFlag(5));
  // The range (0,999) is a case of its own: SETFLAG with it clears the flags instead of setting
  // them, and beyond 999 too, since 2047 is gone as well.
  dir.Write("clear.scx", Lines({"/SETFLAG (0,999)", "/KEYWAIT"}));
  game->LoadMainScript("clear.scx");
  game->RunScript();
  EXPECT_FALSE(m.TestFlag(10));
  EXPECT_FALSE(m.TestFlag(2047));
}

TEST_F(InterpreterTest, TextRegister) {
  // ADDTEXT without a text adds a line break. The register outlasts the wait and is emptied by
  // RESETTEXT.
  Start(Lines({"/RESETTEXT", "/ADDTEXT abc", "/ADDTEXT", "/ADDTEXT \x82\xA0", "/KEYWAIT", "/RESETTEXT", "/KEYWAIT"}));
  EXPECT_STREQ(game->TextRegister(), "abc\n\x82\xA0");
  game->RunScript();
  EXPECT_STREQ(game->TextRegister(), "");
  // Offers 4000 bytes, but the register stops at 1023. As that is an odd number, the last "xy" to
  // fit is cut to its first byte.
  for (int i = 0; i < 2000; i++) game->AppendText("xy");
  EXPECT_EQ(std::strlen(game->TextRegister()), 1023u);
}

TEST_F(InterpreterTest, SystemVariables) {
  // A system value is written to disk only once a file is named. The name is set directly here, so
  // no READSYSDAT is needed.
  std::strcpy(game->systemDataName, "sys.dat");
  Start(Lines({"/SYSSET 'speed' [5]", "/SYSGET 'speed'", "/SET 'r1' \"$ret\"", "/SYSSET [1005]", "/SYSGET [1005]",
               "/SET 'r2' \"$ret\"", "/SYSRESET [1005]", "/SYSGET [1005]", "/SET 'r3' \"$ret\"", "/SYSSET '90' [1]",
               "/SYSRESET '90'", "/SYSSET [1]", "/SYSSET 'k' [7]", "/SYSRESET 'k'", "/SYSSET", "/KEYWAIT",
               "/SYSRESET [1]", "/KEYWAIT"}));
  CSystemMemory* system = &game->systemMemory;
  EXPECT_STREQ(system->GetValue("speed"), "5");
  EXPECT_EQ(Var("r1"), "5");
  EXPECT_EQ(Var("r2"), "1");
  EXPECT_EQ(Var("r3"), "0");
  // A name of digits means the flag of that number, so SYSSET '90' and SYSRESET '90' set and clear
  // flag 90.
  EXPECT_FALSE(system->TestFlag(90));
  // SYSRESET with the name of a variable leaves its value alone.
  EXPECT_EQ(system->GetInt("k"), 7);
  EXPECT_TRUE(system->TestFlag(1));  // the slot index of 'k' (1) is no flag number
  // The SYSSETs of a run are written when it waits: the file holds the memory as the last one left it.
  uint8_t image[CSystemMemory::kImageSize];
  system->SaveImage(image);
  EXPECT_EQ(dir.Read("sys.dat"), std::string(reinterpret_cast<char*>(image), sizeof image));
  // SYSRESET never writes: the file keeps flag 1.
  game->RunScript();
  // The SYSRESET after the first wait did clear the flag in memory, so memory and file now differ
  // by it.
  EXPECT_FALSE(system->TestFlag(1));
  EXPECT_EQ(dir.Read("sys.dat"), std::string(reinterpret_cast<char*>(image), sizeof image));
}

TEST_F(InterpreterTest, AliasesAndPathMacros) {
  dir.Write("data/sub.scx", Lines({"/SET 'sub' \"1\"", "/END"}));
  // The target picks the map: <0> or none is the aliases, <2> the keys. 'dir' is not in map <1>,
  // so that ALIASGET gives 0. The CALL finds data/sub.scx by way of %DIR%, which ignores case just
  // as ALIASGET does.
  Start(Lines({"/ALIASSET <0> 'dir' \"data\" [3]", "/ALIASSET 'dir' \"other\" [4]", "/ALIASGET 'DIR'",
               "/SET 'r1' \"$ret\"", "/ALIASGET <1> 'dir'", "/SET 'r2' \"$ret\"", "/ALIASSET <2> 'F1' \"x.scx\" [112]",
               "/ALIASSET <7> 'no' \"no\" [1]", "/CALL \"%DIR%\\sub.scx\"", "/KEYWAIT"}));
  EXPECT_EQ(Var("r1"), "3");  // the older entry wins
  EXPECT_EQ(Var("r2"), "0");
  EXPECT_EQ(Var("sub"), "1");
  EXPECT_STREQ(game->maps.keys.FindByNumber(112), "x.scx");
  // An unknown macro is replaced by nothing, whereas a single % without a partner stays as it is.
  EXPECT_EQ(ExpandPathMacros(game->maps.aliases, "%none%\\a.bmp"), "\\a.bmp");
  EXPECT_EQ(ExpandPathMacros(game->maps.aliases, "%Dir%\\a.bmp"), "data\\a.bmp");
  EXPECT_EQ(ExpandPathMacros(game->maps.aliases, "50%off"), "50%off");
  // ALIASINIT empties the alias map, so the ALIASGET after it finds no entry and sets $ret to 0,
  // not the earlier 3.
  dir.Write("init.scx", Lines({"/ALIASINIT", "/ALIASGET 'dir'", "/KEYWAIT"}));
  game->LoadMainScript("init.scx");
  game->RunScript();
  EXPECT_EQ(game->workMemory.GetInt("ret"), 0);
  EXPECT_EQ(game->maps.aliases.GetValue("dir"), nullptr);
}

TEST_F(InterpreterTest, MapCapacities) {
  // One name is added 64 times and each time takes an entry, so duplicates count towards the
  // capacity. Looking the name up gives the oldest entry, number 0.
  for (int i = 0; i < 64; i++) EXPECT_TRUE(game->maps.aliases.AddEntry("k", "v", i));
  EXPECT_FALSE(game->maps.aliases.AddEntry("k", "v", 64));
  for (int i = 0; i < 32; i++) EXPECT_TRUE(game->maps.speakers.AddEntry("k", "v", i));
  EXPECT_FALSE(game->maps.speakers.AddEntry("k", "v", 32));
  EXPECT_EQ(game->maps.aliases.GetNumber("K"), 0);
  // An expanded path is cut to 255 bytes rather than refused.
  EXPECT_EQ(ExpandPathMacros(game->maps.aliases, std::string(600, 'a').c_str()), std::string(255, 'a').c_str());
}

TEST_F(InterpreterTest, SystemTexts) {
  // Slot 3 holds a snapshot whose state block lies 10 bytes in.
  auto bytes = std::make_unique<uint8_t[]>(10 + 144);
  // The zeros end the two texts copied in below without their terminators. Bytes 78 and 110 are
  // where SaveStateBlock puts dateText and commentText.
  std::memset(bytes.get(), 0, 10 + 144);
  uint8_t* block = bytes.get() + 10;
  std::memcpy(block + 78, "2024/05/06 07:08", 16);
  std::memcpy(block + 110, "Chapter 2", 9);
  // The last argument is the offset of the state block within the snapshot, so GETSYSTEXT must add
  // it to find the texts.
  game->slots.Set(3, std::move(bytes), 10 + 144, 10);
  // Clock, system version and DirectX version are replaced, so the texts do not depend on the
  // machine. Month and day are padded with blanks and the time with zeros: "2001/ 2/ 3 04:05".
  game->services.localTime = [] { return SDateTime{2001, 2, 3, 4, 5}; };
  game->services.windowsVersionCode = [] { return 10; };
  game->services.directXMajor = [] { return 9; };
  Start(Lines({"/GETSYSTEXT 'coment' [5]", "/GETSYSTEXT 'savetime' [5]", "/GETSYSTEXT 'SAVETIME' [3]",
               "/GETSYSTEXT 'coment' [3]", "/GETSYSTEXT 'nowtime'", "/GETSYSTEXT 'os'", "/SET 'os' \"$ret\"",
               "/GETSYSTEXT 'os' <BG>", "/GETSYSTEXT 'directx'", "/GETSYSTEXT 'other'", "/KEYWAIT"}));
  EXPECT_STREQ(game->TextRegister(), "\x96\xA2\x8Eg\x97p----/--/-- --:--2024/05/06 07:08Chapter 22001/ 2/ 3 04:05XP");
  EXPECT_EQ(Var("os"), "10");
  EXPECT_EQ(Var("ret"), "9");
}

TEST_F(InterpreterTest, LayerResolution) {
  int32_t slots[2] = {};
  // This handler copies the two resolved slots into variables and waits, so each RunScript below
  // shows the targets of exactly one DISPON.
  CommandHandler old = commands.Replace(kCmdDispon, [](CGameSystem& g) {
    g.workMemory.AssignInt("l1", g.LayerSlot1());
    g.workMemory.AssignInt("l2", g.LayerSlot2());
    return int(kWaitClickOrTime);
  });
  Start(Lines({"/DISPON <BG> <MESWIN>", "/DISPON", "/DISPON <0> <51>", "/DISPON"}));
  slots[0] = game->workMemory.GetInt("l1");
  slots[1] = game->workMemory.GetInt("l2");
  EXPECT_EQ(slots[0], 1);
  EXPECT_EQ(slots[1], 9);
  // The DISPON without targets runs while defaultLayer is still 255 from construction, which
  // resolves to 0, no layer. The default must be changed after this run, not before it.
  game->RunScript();
  EXPECT_EQ(game->workMemory.GetInt("l1"), 0);
  game->defaultLayer = 4;
  game->RunScript();
  EXPECT_EQ(game->workMemory.GetInt("l1"), 0);  // an explicit 0 or 51 is no layer
  EXPECT_EQ(game->workMemory.GetInt("l2"), 0);
  game->RunScript();
  EXPECT_EQ(game->workMemory.GetInt("l1"), 4);  // the default stands in for absent targets
  EXPECT_EQ(game->workMemory.GetInt("l2"), 4);
  commands.Replace(kCmdDispon, old);
}

// The run stops at the JUMP and says so; the engine above ends the process. The interpreter is
// no longer running, and runs nothing more.
TEST_F(InterpreterTest, UnknownLabelIsFatal) {
  Start(Lines({"/JUMP @nowhere", "/SET 'after' \"1\"", "/KEYWAIT"}));
  EXPECT_TRUE(game->scenario->FatalError());
  EXPECT_FALSE(game->IsRunning());
  EXPECT_EQ(game->workMemory.GetValue("after"), nullptr);
  game->RunScript();
  EXPECT_EQ(game->workMemory.GetValue("after"), nullptr);
  // There is one box although RunScript was called twice: once the error is fatal, another run
  // does nothing and reports nothing. The label appears in capitals because its name was folded
  // before the search.
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  EXPECT_EQ(MessageBoxHistory()[0].caption, "\x93\xE4\x82\xCC\x83\x89\x83x\x83\x8B");
  EXPECT_EQ(MessageBoxHistory()[0].text,
            "main.scx \x82\xC9 \n#NOWHERE\x81@\x82\xC8\x82\xF1\x82\xC4\x82\xA2\x82\xA4\x83\x89\x83x\x83\x8B\x82\xCB\x81[\x82"
            "\xBC\xBA\xDE\xD9\xA7");
}

// A handler that throws (the explorer ends a branch so) leaves the interpreter able to run again.
TEST_F(InterpreterTest, AThrowingHandlerLeavesTheInterpreterNotRunning) {
  struct SThrown {};
  CommandHandler old = commands.Replace(kCmdDispon, [](CGameSystem&) -> int { throw SThrown{}; });
  EXPECT_THROW(Start(Lines({"/DISPON <BG>", "/SET 'after' \"1\"", "/KEYWAIT"})), SThrown);
  EXPECT_FALSE(game->IsRunning());
  // The real handler goes back in before the script is run again, or DISPON could throw a second
  // time.
  commands.Replace(kCmdDispon, old);
  EXPECT_EQ(game->RunScript(), kWaitClickOrTime);
  EXPECT_EQ(Var("after"), "1");
}

TEST_F(InterpreterTest, MissingFileIsReportedAndDoesNotSpin) {
  // The frame of the missing file exists but holds no commands, so the run ends with kWaitNone
  // instead of a wait of the script.
  EXPECT_EQ(Start(Lines({"/CALL \"missing.scx\"", "/KEYWAIT"})), kWaitNone);
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  EXPECT_EQ(MessageBoxHistory()[0].text, "missing.scx");
  EXPECT_EQ(MessageBoxHistory()[0].caption, "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s");
  EXPECT_EQ(game->scenario->CurrentFrame().commandCount, 0);
  EXPECT_EQ(game->RunScript(), kWaitNone);
  // A path too long for the frame is refused the same way.
  game->LoadMainScript(std::string(100, 'p').c_str());
  // One box came from the CALL and one from the overlong path; the second RunScript above added
  // none.
  EXPECT_EQ(MessageBoxHistory().size(), 2u);
}

TEST_F(InterpreterTest, PositionRecordRoundTrip) {
  dir.Write("sub.scx", Lines({"/SET 'in' \"1\"", "/CALL @inner", "/END", "#inner", "/KEYWAIT", "/SET 'resumed' \"1\"",
                              "/KEYWAIT", "/RETURN"}));
  Start(Lines({"/CALL \"sub.scx\"", "/KEYWAIT"}));
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> record = game->scenario->SavePosition(&length);
  // That is 4 bytes of frame index and ten frames of 120 bytes each. All ten are saved, however
  // few are in use, so the length does not vary.
  ASSERT_EQ(length, 1204u);
  // frameIndex, then frame 1 at 4 + 120: its fileName at +4 and its command at +68.
  EXPECT_EQ(GetInt32Le(record.get()), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(record.get() + 124 + 4), "sub.scx");
  // Commands count from 0 and labels are not counted: SET, CALL, END, then the KEYWAIT as number
  // 3.
  EXPECT_EQ(GetInt32Le(record.get() + 124 + 68), 3);
  EXPECT_EQ(GetInt32Le(record.get() + 124 + 116), 1);   // one label call pending
  EXPECT_EQ(GetInt32Le(record.get() + 124 + 84), 1);    // it returns after command 1
  EXPECT_EQ(GetInt32Le(record.get() + 124 + 0), -1);    // reserved

  game->RunScript();
  EXPECT_EQ(Var("resumed"), "1");
  game->workMemory.Assign("resumed", "0");
  // A fresh engine restored from the record goes on where it was saved.
  auto other = std::make_unique<CGameSystem>(EngineCommands());
  // Restoring returns the bytes it used, and 0 means refused. The command the save stood on is
  // parsed again but not run, so params shows the KEYWAIT and the next run starts behind it.
  EXPECT_EQ(other->scenario->RestorePosition(record.get(), length), 1204u);
  EXPECT_EQ(other->scenario->FrameIndex(), 1);
  EXPECT_EQ(other->scenario->CurrentFrame().command, 3);
  EXPECT_EQ(other->scenario->params.commandId, kCmdKeywait);
  std::unique_ptr<uint8_t[]> again = other->scenario->SavePosition(&length);
  // Saving at once must give the same bytes, which also covers the fields not checked one by one
  // above.
  EXPECT_EQ(std::memcmp(again.get(), record.get(), 1204), 0);
  other->RunScript();
  // The new game has its own work memory, so this 1 can come only from the SET run after the
  // restore.
  EXPECT_EQ(other->workMemory.GetInt("resumed"), 1);
  other->RunScript();  // RETURN, END back into main, KEYWAIT there
  EXPECT_EQ(other->scenario->FrameIndex(), 0);
  EXPECT_STREQ(other->scenario->CurrentFrame().fileName, "main.scx");

  // Short records and frame indexes outside 0..9 are refused.
  EXPECT_EQ(other->scenario->RestorePosition(record.get(), 1203), 0u);
  // The record is little-endian, so changing its first byte turns frame index 1 into 10, one past
  // the last frame.
  record[0] = 10;
  EXPECT_EQ(other->scenario->RestorePosition(record.get(), 1204), 0u);
}

// Pins the byte offsets of the saved state block, 144 bytes in all. Moving a field would make
// older saves read wrongly, and GETSYSTEXT takes its slot texts from the same places.
TEST_F(InterpreterTest, StateBlock) {
  game->waitCounter = -1;
  game->waitingForInput = 1;
  game->waitKind = 2;
  game->defaultLayer = 7;
  std::strcpy(game->replayVoice, "voice\\00001.ogg");
  std::strcpy(game->dateText, "2000/01/01 00:00");
  std::strcpy(game->commentText, "note");
  uint8_t block[144];
  game->SaveStateBlock(block);
  EXPECT_EQ(GetInt32Le(block + 64), -1);
  EXPECT_EQ(block[68], 1);
  EXPECT_EQ(block[69], 2);
  EXPECT_EQ(block[71], 7);
  EXPECT_EQ(GetInt32Le(block + 72), int32_t(0xFF000000));
  // The button range was not touched above: 50 and 1 are the values from construction, as is the
  // 0xFF000000 before them.
  EXPECT_EQ(block[76], 50);
  EXPECT_EQ(block[77], 1);
  EXPECT_STREQ(reinterpret_cast<char*>(block + 78), "2000/01/01 00:00");
  EXPECT_STREQ(reinterpret_cast<char*>(block + 110), "note");
  CGameSystem other;
  ASSERT_TRUE(other.LoadStateBlock(block, sizeof(block)));
  EXPECT_STREQ(other.replayVoice, "voice\\00001.ogg");
  EXPECT_EQ(other.defaultLayer, 7);
  EXPECT_FALSE(other.LoadStateBlock(block, 143));
}

TEST_F(InterpreterTest, EveryIdHasExactlyOneHandler) {
  for (int32_t id = 0; id < kCommandIdCount; id++) {
    // Counting the registrations also catches two handlers claiming one id, which Find alone would
    // not show.
    EXPECT_EQ(commands.RegistrationCount(id), 1) << id;
    EXPECT_NE(commands.Find(id), nullptr) << id;
  }
}

TEST_F(InterpreterTest, TimerIsHeldWhileCommandsRun) {
  std::vector<uint32_t> messages;
  // Records each message the timer is told to send. The 0 comes as the run begins, so no tick
  // arrives between commands, and kWmTimer follows once the script waits.
  game->services.setTimerMessage = [&](uint32_t m) { messages.push_back(m); };
  Start(Lines({"/KEYWAIT"}));
  EXPECT_EQ(messages, (std::vector<uint32_t>{0, kWmTimer}));
}

TEST_F(InterpreterTest, SoundCommandsGoToTheSoundSubsystem) {
  // Without a sound system the commands still keep the channel state in the variables.
  Start(Lines({"/SET 'bgm' \"7\"", "/SOUNDSTOP <BGM>", "/MASTERVOLUME <SE> [40]", "/KEYWAIT"}));
  // SOUNDSTOP marks the channel as silent by storing -1 in its variable. The volume goes to system
  // memory instead, under 'mvs' for <SE>.
  EXPECT_EQ(Var("bgm"), "-1");
  EXPECT_EQ(game->systemMemory.GetInt("mvs"), 40);
  EXPECT_EQ(game->waitKind, kWaitClickOrTime);
}

}  // namespace

namespace {

// A front end's sink that answers every box itself.
class CKeptBoxes : public CReport {
 public:
  int Box(const char* text, const char* caption, unsigned style) override {
    // Null texts are kept as empty ones, since a std::string cannot be built from a null pointer.
    boxes.push_back({caption ? caption : "", text ? text : "", style});
    return kIdOk;
  }
  std::vector<SMessageBoxRecord> boxes;
};

}  // namespace

// Every box of the script library goes through the sink the game was given, none to the
// platform's boxes behind its back.
TEST_F(InterpreterTest, AGameGivenASinkShowsItsBoxesThroughIt) {
  // An empty text in a case means that the box's text is not compared, just its caption and style.
  struct SCase {
    const char* what;
    std::function<void(CGameSystem& game)> run;
    const char* caption;
    std::string text;
  };
  const SCase cases[] = {
      {"unknown command", [&](CGameSystem&) { Start(Lines({"/NOSUCH", "/KEYWAIT"})); }, kTextUnknownCommand, ""},
      {"unknown label", [&](CGameSystem&) { Start(Lines({"/JUMP @nowhere", "/KEYWAIT"})); }, kTextUnknownLabel, ""},
      {"missing script", [](CGameSystem& g) { g.LoadMainScript("missing.scx"); }, kTextLoadFailed, "missing.scx"},
      {"no assignment target", [](CGameSystem& g) { g.workMemory.Evaluate("=5"); }, kTextNoAssignTarget, "CWorkMemory"},
      {"registers full",
       [](CGameSystem& g) {
         // Names of one width, so none is the beginning of another.
         for (int i = 0; i <= kVariableSlots; ++i) {
           // Adds v000 to v128, one more than the 128 variable slots hold, so the box must name
           // v128, the first without a slot.
           char name[8];
           std::snprintf(name, sizeof name, "v%03d", i);
           g.workMemory.AssignInt(name, i);
         }
       },
       kTextRegistersFull, "v128"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CKeptBoxes kept;
    SEngineServices services;
    services.report = &kept;
    // The sink is handed over at construction, so the fixture's game is replaced by a new one. The
    // cases that call Start use this same game.
    game = std::make_unique<CGameSystem>(&commands, services);
    ClearMessageBoxHistory();
    c.run(*game);
    EXPECT_TRUE(MessageBoxHistory().empty());
    // Exactly one box: a second would mean that the same error is reported twice.
    ASSERT_EQ(kept.boxes.size(), 1u);
    EXPECT_EQ(kept.boxes[0].caption, c.caption);
    if (!c.text.empty()) {
      EXPECT_EQ(kept.boxes[0].text, c.text);
    }
    EXPECT_EQ(kept.boxes[0].style, kMbIconInformation);
    // The game refers to the sink, which ends with this pass of the loop, so the game has to go
    // first.
    game.reset();
  }
}
