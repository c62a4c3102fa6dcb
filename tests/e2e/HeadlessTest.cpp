// Headless runs of the real executable on small fixture games, checked through their dumps.
#include <gtest/gtest.h>

#include "Fixture.h"

namespace {

// Every fixture starts with a WAIT: start-up runs the start script up to its first wait before
// the window exists, and the WM_USER posted after showing the window goes on past it.
const char* const kFirstWait = "/WAIT";

// Looks a script variable up in the dump. The tests below count on a name that was not set reading
// as an empty string; where unset and empty must be told apart they ask Has on the dump instead.
std::string Var(const SRunResult& r, const char* name) { return r.dump["vars"][name].text; }
std::string SysVar(const SRunResult& r, const char* name) { return r.dump["sysVars"][name].text; }

// The dump lists the flags that are on as plain numbers, so a flag that is off is simply absent
// and an empty list gives false.
bool HasFlag(const SJson& flags, long long n) {
  for (long long f : flags.Ints()) {
    if (f == n) return true;
  }
  return false;
}

}  // namespace

// The click between the two closes is what proves the cancel: it ends the first /KEYWAIT, and only
// a script that is still running can then set b.
TEST(HeadlessExit, ConfirmationCancelledThenAccepted) {
  CFixtureGame game;
  game.Script("scx/init_system.scx",
              {kFirstWait, "/SET 'a' \"1\"", "/KEYWAIT", "/SET 'b' \"2\"", "/KEYWAIT"});
  // One answer is queued and two boxes come up. The first close uses CANCEL; the second finds
  // nothing queued and gets OK, which the checks on boxes[1] confirm.
  const SRunResult r = game.RunDriven("answer CANCEL\nclose\ntick 3\nclick 5 5\ntick\nclose\ntick 10\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.dump["closed"].boolean);
  EXPECT_EQ(r.dump["exitCode"].Int(), 0);
  // Cancelled: clicks went on working (b was set); then the second close was confirmed.
  EXPECT_EQ(Var(r, "b"), "2");
  const SJson& boxes = r.dump["messageBoxes"];
  ASSERT_EQ(boxes.items.size(), 2u);
  EXPECT_EQ(boxes[0]["text"].text, "ゲームを終了します");
  EXPECT_EQ(boxes[0]["caption"].text, "velmora");
  EXPECT_EQ(boxes[0]["buttons"].text, "OKCANCEL");
  EXPECT_EQ(boxes[0]["answer"].text, "CANCEL");
  EXPECT_EQ(boxes[1]["answer"].text, "OK");
  // 3 + 1 ticks ran before the second close; the 10 asked for afterwards add nothing.
  EXPECT_EQ(r.dump["ticks"].Int(), 4);  // the ticks after the window was destroyed never ran
}

// /EXIT must close the window with no box and stop the script on the spot, so the /SET behind it
// leaves no variable.
TEST(HeadlessExit, ExitClosesWithoutAQuestion) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {kFirstWait, "/SET 'a' \"1\"", "/EXIT", "/SET 'after' \"1\""});
  const SRunResult r = game.RunDriven("tick 5\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.dump["closed"].boolean);
  EXPECT_TRUE(r.dump["messageBoxes"].items.empty());
  EXPECT_EQ(Var(r, "a"), "1");
  // Has is asked here because Var would give the same empty text for a variable set to nothing.
  EXPECT_FALSE(r.dump["vars"].Has("after"));
}

// Reaching /END in the main script puts the closing question. When it is refused, the window stays
// open but the script does not go on to the line after /END.
TEST(HeadlessExit, EndOfTheMainScriptAsksAndCancelLeavesItStopped) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {kFirstWait, "/KEYWAIT", "/END", "/SET 'after' \"1\""});
  // The first click ends /KEYWAIT and runs into /END, whose box takes the queued CANCEL. The
  // second click is there to show that a refused end is not an ordinary click wait: it brings
  // neither the next line nor another box.
  const SRunResult r =
      game.RunDriven("answer CANCEL\nclick 1 1\ntick 3\nclick 1 1\ndump " + game.dir + "/mid.json\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_FALSE(r.dump["closed"].boolean);
  EXPECT_TRUE(r.dump["exitCode"].type == SJson::Number);  // the run ended with the directives
  EXPECT_EQ(r.dump["waitKind"].Int(), 8);
  EXPECT_FALSE(r.dump["vars"].Has("after"));
  ASSERT_EQ(r.dump["messageBoxes"].items.size(), 1u);
  EXPECT_EQ(r.dump["messageBoxes"][0]["answer"].text, "CANCEL");

  // mid.json lies in the game folder, which the fixture's destructor deletes, so it has to be read
  // while game is still alive.
  std::ifstream mid(game.dir + "/mid.json");
  std::stringstream text;
  text << mid.rdbuf();
  SJson midDump;
  const std::string json = text.str();
  ASSERT_TRUE(CJsonReader(json).Read(midDump));
  EXPECT_TRUE(midDump["exitCode"].type == SJson::Null);  // written while running
  // Only the tick 3 directive advances the clock; clicks add no ticks.
  EXPECT_EQ(midDump["ticks"].Int(), 3);
}

// The counterpart of the refused end: with no answer queued the question gets OK and the window
// goes.
TEST(HeadlessExit, EndConfirmedShutsDownInOrder) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {kFirstWait, "/KEYWAIT", "/END"});
  const SRunResult r = game.RunDriven("click 1 1\ntick\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_TRUE(r.dump["closed"].boolean);
  EXPECT_EQ(r.dump["messageBoxes"][0]["answer"].text, "OK");
  // The click itself carries the script from /KEYWAIT into /END, so the window is already gone
  // when the tick directive comes and the count stays at 0.
  EXPECT_EQ(r.dump["ticks"].Int(), 0);
}

// A key bound with /ALIASSET starts another script in place of the waiting one. The number 112 is
// the Windows virtual-key code of F1 (0x70); F2 would be 113 and is left unbound on purpose.
TEST(HeadlessInput, KeyMapEntryRunsItsScript) {
  CFixtureGame game;
  game.Script("scx/init_system.scx",
              {kFirstWait, "/ALIASSET <2> 'f1' \"scx\\onf1.scx\" [112]", "/KEYWAIT",
               "/SET 'main' \"after\"", "/KEYWAIT"});
  game.Script("scx/onf1.scx", {"/SET 'sys' \"ran\"", "/KEYWAIT"});
  // F2 goes first, while the main script still waits: had it acted like a click, main would have
  // been set before F1 took over.
  const SRunResult r = game.RunDriven("key F2\nkey F1\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(Var(r, "sys"), "ran");
  // The script sets no mode itself, so the value 1 comes from the program running the key's
  // script.
  EXPECT_EQ(Var(r, "mode"), "1");
  EXPECT_FALSE(r.dump["vars"].Has("main"));  // F2 has no entry and did nothing
  // The key's script stands at its own /KEYWAIT when the directives end, so it is still the
  // current one in the dump.
  EXPECT_EQ(r.dump["script"]["fileName"].text, "scx\\onf1.scx");
}

// Follows flag 90 and the auto setting through a press and a release. The script turns auto on
// first, so that its change to 0 can be seen.
TEST(HeadlessInput, ShiftHeldSwitchesSkipOnceAndReleaseSwitchesSkipAndAutoOff) {
  CFixtureGame game;
  game.Script("scx/init_system.scx",
              {kFirstWait, "/SYSSET 'auto' [1]", "/KEYWAIT", "/SET 'n' \"1\"", "/KEYWAIT",
               "/SET 'n' \"2\"", "/KEYWAIT"});
  const std::string held = game.dir + "/held.json";
  // Repeated keydowns without a keyup stand for a held key. The dump is taken before the first
  // tick, so it shows the switch itself and not yet what skipping does to the script.
  const SRunResult r = game.RunDriven("keydown SHIFT\nkeydown SHIFT\nkeydown SHIFT\ndump " + held +
                                      "\ntick\nkeyup SHIFT\ntick 5\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  std::ifstream in(held);
  std::stringstream text;
  text << in.rdbuf();
  SJson heldDump;
  const std::string json = text.str();
  ASSERT_TRUE(CJsonReader(json).Read(heldDump));
  EXPECT_TRUE(HasFlag(heldDump["sysFlags"], 90));
  EXPECT_EQ(heldDump["sysVars"]["auto"].text, "0");  // auto-read went off with the switch
  // Skip ended the click wait on the next tick; released, the next wait stays.
  EXPECT_EQ(Var(r, "n"), "1");
  EXPECT_FALSE(HasFlag(r.dump["sysFlags"], 90));
  EXPECT_EQ(SysVar(r, "auto"), "0");
}

// The same wheel and page keys do different things depending on the script variable mode. Each row
// runs in a fixture of its own, so no variable or file carries over to the next.
TEST(HeadlessInput, WheelAndPageKeysByMode) {
  // The script sets exec to 7 before it waits, so a 7 afterwards means the input left it alone. In
  // the other rows 54 goes with scrolling down and 53 with scrolling up. An empty next means the
  // click wait was not passed.
  struct Case {
    const char* name;
    const char* mode;
    const char* drive;
    const char* exec;  // "exec" afterwards
    const char* log;   // "log" set by the backlog script, or ""
    const char* next;  // "next" set after the click wait, or ""
  } cases[] = {
      {"wheel toward the player clicks", "0", "wheel down\n", "54", "", "1"},
      {"page down clicks", "0", "key NEXT\n", "54", "", "1"},
      {"wheel away opens the backlog", "0", "wheel up\n", "7", "open", ""},
      {"page up opens the backlog", "0", "key PRIOR\n", "7", "open", ""},
      {"mode 10 ignores the wheel", "10", "wheel up\nwheel down\n", "7", "", ""},
      {"mode 10 ignores the page keys", "10", "key PRIOR\nkey NEXT\n", "7", "", ""},
      {"system script scrolls up", "1", "wheel up\n", "53", "", "1"},
      {"system script scrolls down", "1", "key NEXT\n", "54", "", "1"},
  };
  for (const Case& c : cases) {
    CFixtureGame game;
    // The string built for the mode line is a temporary, and c_str() points into it. It lives
    // until the end of this whole statement, which is long enough because Script copies the lines
    // before it returns. Moving the pointer into a variable first would leave it dangling.
    game.Script("scx/init_system.scx",
                {kFirstWait, (std::string("/SET 'mode' \"") + c.mode + "\"").c_str(),
                 "/SET 'exec' \"7\"", "/KEYWAIT", "/SET 'next' \"1\"", "/KEYWAIT"});
    game.Script("scx/S_SHORT_LOG.scx", {"/SET 'log' \"open\"", "/KEYWAIT"});
    const SRunResult r = game.RunDriven(c.drive);
    ASSERT_TRUE(r.dumpRead) << c.name << "\n" << r.output;
    EXPECT_EQ(Var(r, "exec"), c.exec) << c.name;
    // Rows that do not open the backlog expect an empty string, which is how the dump reads for a
    // variable that was not set.
    EXPECT_EQ(Var(r, "log"), c.log) << c.name;
    EXPECT_EQ(Var(r, "next"), c.next) << c.name;
  }
}

// After /SYSTEMBOOT 'dragdrop' a dropped file replaces the running script.
TEST(HeadlessInput, DroppedScriptBecomesTheMainScript) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {kFirstWait, "/SYSTEMBOOT 'dragdrop'", "/KEYWAIT"});
  game.Script("scx/dropped.scx", {"/SET 'dropped' \"yes\"", "/KEYWAIT"});
  const std::string path = game.dir + "/scx/dropped.scx";
  const SRunResult r = game.RunDriven("drop " + path + "\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(Var(r, "dropped"), "yes");
  // The path is about 39 bytes here, short enough to be kept as the script name just as it was
  // dropped; the next test covers longer ones.
  EXPECT_EQ(r.dump["script"]["fileName"].text, path);
}

#ifndef _WIN32  // the fixture's folders are POSIX paths
TEST(HeadlessInput, DroppedScriptWithALongPathLoadsWhenItLiesInTheGameFolder) {
  // Both paths are longer than the 63 bytes a script name holds; only the first has a short name
  // relative to the game folder.
  CFixtureGame game;
  // A second fixture gives a folder that is not inside the first, with a file of the same name, so
  // that the two drops differ only in where the file lies.
  CFixtureGame elsewhere;
  const std::string name = "dropped-with-a-name-of-some-length.scx";
  game.Script("scx/init_system.scx", {kFirstWait, "/SYSTEMBOOT 'dragdrop'", "/KEYWAIT", "/KEYWAIT"});
  game.Script("scx/" + name, {"/SET 'dropped' \"inside\"", "/KEYWAIT"});
  elsewhere.Script("scx/" + name, {"/SET 'dropped' \"outside\"", "/KEYWAIT"});
  const std::string inside = game.dir + "/scx/" + name, outside = elsewhere.dir + "/scx/" + name;
  // Guards the setup: the folder takes 23 bytes, /scx/ 5 and the name 38, so 66 in all. With a
  // shorter name both files would fit as they are and the test would show nothing. Relative to the
  // game folder it is 4 + 38 = 42 bytes.
  ASSERT_GT(inside.size(), 63u);
  SRunResult r = game.RunDriven("drop " + inside + "\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(Var(r, "dropped"), "inside");
  // The relative name keeps the forward slash of the dropped path, unlike names written in scripts
  // with a backslash.
  EXPECT_EQ(r.dump["script"]["fileName"].text, "scx/" + name);
  EXPECT_EQ(r.dump["messageBoxes"].items.size(), 0u);
  // This is a new process with fresh variables, and Run deletes the earlier dump first, so nothing
  // from the drop above can satisfy these checks.
  r = game.RunDriven("drop " + outside + "\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_FALSE(r.dump["vars"].Has("dropped"));
  ASSERT_EQ(r.dump["messageBoxes"].items.size(), 1u);
  // The refusal names the full path in its box, although that path is too long to serve as a
  // script name.
  EXPECT_EQ(r.dump["messageBoxes"][0]["text"].text, outside);
}
#endif

// The script leaves out /SYSTEMBOOT 'dragdrop', so the same kind of drop must change neither the
// variables nor the current script.
TEST(HeadlessInput, DropIsIgnoredUntilAScriptAcceptsFiles) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {kFirstWait, "/KEYWAIT"});
  game.Script("scx/dropped.scx", {"/SET 'dropped' \"yes\"", "/KEYWAIT"});
  const SRunResult r = game.RunDriven("drop scx/dropped.scx\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_FALSE(r.dump["vars"].Has("dropped"));
  EXPECT_EQ(r.dump["script"]["fileName"].text, "scx\\init_system.scx");
}

// A click during a timed /WAIT is neither a way to end it nor saved up for the /KEYWAIT that
// follows.
TEST(HeadlessInput, ClickOutsideTheRegionsOfATimedWaitDoesNotEndIt) {
  CFixtureGame game;
  // WAIT takes no input at all; KEYWAIT takes a click anywhere.
  game.Script("scx/init_system.scx",
              {kFirstWait, "/WAIT [200]", "/SET 'w' \"done\"", "/KEYWAIT", "/SET 'k' \"done\"",
               "/KEYWAIT"});
  const std::string early = game.dir + "/early.json";
  // The first click falls into the timed wait. The early dump comes after 4 ticks, one more tick
  // finishes the wait, and the second click is meant for /KEYWAIT.
  const SRunResult r = game.RunDriven("click 5 5\ntick 4\ndump " + early + "\ntick\nclick 400 300\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  std::ifstream in(early);
  std::stringstream text;
  text << in.rdbuf();
  SJson earlyDump;
  const std::string json = text.str();
  ASSERT_TRUE(CJsonReader(json).Read(earlyDump));
  EXPECT_FALSE(earlyDump["vars"].Has("w"));  // 4 ticks are 160 ms
  // A tick is 40 ms, so 200 - 4 * 40 leaves 40, which the next tick uses up.
  EXPECT_EQ(earlyDump["waitCounter"].Int(), 40);
  EXPECT_EQ(Var(r, "w"), "done");
  EXPECT_EQ(Var(r, "k"), "done");
  // x holds the position of the click that counted: 400 from the second one, not 5 from the first.
  EXPECT_EQ(Var(r, "x"), "400");
}

// With an empty game folder there is nothing to run, yet the box must not hold up a headless run:
// it still reaches its tick bound and exits with 0.
TEST(HeadlessStart, MissingStartScriptShowsItsBoxAndTheRunStillEnds) {
  CFixtureGame game;  // no scripts at all
  const SRunResult r = game.Run("--headless --max-ticks 12");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.dump["ticks"].Int(), 12);
  EXPECT_FALSE(r.dump["closed"].boolean);
  // Only the first box is pinned down; more may follow it. The size is asserted before boxes are
  // indexed.
  ASSERT_GE(r.dump["messageBoxes"].items.size(), 1u);
  EXPECT_EQ(r.dump["messageBoxes"][0]["caption"].text, "読み込み失敗");
  EXPECT_NE(r.dump["messageBoxes"][0]["text"].text.find("init_system.scx"), std::string::npos);
}

#ifndef _WIN32
// A machine with no font at all: the start says so once in a box, and the game plays on.
TEST(HeadlessStart, NoFontAtAllIsToldOnceAndTheGamePlaysOn) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {kFirstWait, "/MES [1] こんにちは", "/MESWAIT", "/SET 'after' \"1\""});
  // A fontconfig setup that lists no font folder finds no fonts. The cache folder is put inside
  // the game folder, so it disappears with the fixture and the user's own cache is left alone.
  game.WriteFile("fonts.conf",
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><cachedir>" +
                     game.dir + "/font-cache</cachedir></fontconfig>\n");
  // Run puts the wrapper directly before the program, where the shell reads NAME=value as an
  // environment setting for that one command. The space at the end is needed to separate the two.
  game.wrapper = "FONTCONFIG_FILE=" + game.dir + "/fonts.conf ";
  const SRunResult r = game.RunDriven("tick 5\nclick 5 5\ntick 5\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.dump["messageBoxes"].items.size(), 1u) << r.output;
  EXPECT_EQ(r.dump["messageBoxes"][0]["caption"].text, "フォントエラー");
  EXPECT_EQ(Var(r, "after"), "1");

  // The same script and directives run again without the setting, which shows that the box came
  // from the missing fonts and not from the script.
  game.wrapper.clear();  // with the machine's fonts nothing is said
  const SRunResult fonts = game.RunDriven("tick 5\nclick 5 5\ntick 5\n");
  EXPECT_TRUE(fonts.dump["messageBoxes"].items.empty()) << fonts.output;
}
#endif

// A game shipped with the program in its folder, started from another folder without naming it
// (a shortcut, a file manager's folder): the program's folder is played, and said; a game in the
// current folder still comes first.
TEST(HeadlessStart, AGameBesideTheProgramPlaysFromAnyFolder) {
  CFixtureGame game, elsewhere;
  game.Script("scx/init_system.scx", {kFirstWait, "/SET 'which' \"beside\"", "/EXIT"});
#ifdef _WIN32
  const char* kProgram = "/velmora.exe";
#else
  const char* kProgram = "/velmora";
#endif
  // The program has to be a copy in the game folder, because it is the folder of the running
  // executable that is searched.
  std::filesystem::copy_file(std::string(VELMORA_BINARY_DIR) + kProgram, game.dir + kProgram);
  game.program = game.dir + "/velmora";
  game.startDir = elsewhere.dir;
  // The defaults are left out because they would name the game folder, and finding it unnamed is
  // the point. The dump path is absolute since the run starts in another folder, and it is the
  // same dump.json that Run reads back.
  const std::string args = "--headless --max-ticks 20 --dump " + game.dir + "/dump.json";
  SRunResult r = game.Run(args, false);
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(Var(r, "which"), "beside") << r.output;
  EXPECT_NE(r.output.find("no game in the current folder"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("playing the game in the program's folder"), std::string::npos) << r.output;
  // Now both folders hold a game. The one in the current folder must win, and the notice about the
  // program's folder must be gone.
  elsewhere.Script("scx/init_system.scx", {kFirstWait, "/SET 'which' \"current\"", "/EXIT"});
  r = game.Run(args, false);
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(Var(r, "which"), "current") << r.output;
  EXPECT_EQ(r.output.find("program's folder"), std::string::npos) << r.output;
}

// The clock that scripts see moves with the ticks and not with real time: 1500 ticks of 40 ms are
// 60000 ms, exactly one minute, however fast the run goes.
TEST(HeadlessStart, StartTimeAndTheVirtualClock) {
  CFixtureGame game;
  game.Script("scx/init_system.scx",
              {kFirstWait, "/GETSYSTEXT 'nowtime'", "/KEYWAIT", "/GETSYSTEXT 'nowtime'", "/KEYWAIT"});
  const SRunResult r = game.RunDriven("tick 1500\nclick 1 1\n", "--start-time \"2024-03-05 12:34\"");
  ASSERT_TRUE(r.dumpRead) << r.output;
  // The two readings stand one after the other with no separator, 12:34 and then 12:35. Month and
  // day are padded with a space to two places.
  EXPECT_EQ(r.dump["textRegister"].text, "2024/ 3/ 5 12:342024/ 3/ 5 12:35");
}

// Both queries answer in ret, so the script copies the first answer into dx before the second
// query overwrites it.
TEST(HeadlessStart, SystemQueriesAnswerForLinux) {
  CFixtureGame game;
  game.Script("scx/init_system.scx",
              {kFirstWait, "/GETSYSTEXT 'directx'", "/SET 'dx' \"$ret\"", "/GETSYSTEXT 'os' <BG>",
               "/KEYWAIT"});
  const SRunResult r = game.RunDriven("tick\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(Var(r, "dx"), "9");
  EXPECT_EQ(Var(r, "ret"), "0");
}

// The setting full is written only when the mode really changes, and only once the script has
// started the display. Switching there and back must leave 0, which differs from the empty text of
// a setting that was not written.
TEST(HeadlessStart, ScreenModeNeedsTheDisplayAndWritesFull) {
  // An initializer_list only points at its elements. The arrays behind these lists live as long as
  // cases because they are written directly in its initializer; lists built elsewhere and stored
  // here would dangle.
  struct Case {
    const char* name;
    std::initializer_list<const char*> lines;
    const char* full;  // "" when never written
  } cases[] = {
      {"no display", {kFirstWait, "/SCREENMODE [1]", "/KEYWAIT"}, ""},
      {"to full screen", {kFirstWait, "/SYSTEMBOOT 'screen'", "/SCREENMODE [1]", "/KEYWAIT"}, "1"},
      {"already in a window", {kFirstWait, "/SYSTEMBOOT 'screen'", "/SCREENMODE [0]", "/KEYWAIT"}, ""},
      {"and back", {kFirstWait, "/SYSTEMBOOT 'screen'", "/SCREENMODE [1]", "/SCREENMODE [0]", "/KEYWAIT"}, "0"},
  };
  for (const Case& c : cases) {
    CFixtureGame game;
    game.Script("scx/init_system.scx", c.lines);
    const SRunResult r = game.RunDriven("tick\n");
    ASSERT_TRUE(r.dumpRead) << c.name << "\n" << r.output;
    EXPECT_EQ(SysVar(r, "full"), c.full) << c.name;
  }
}

// An unknown command stops the script with a box, but the run still ends in order: the dump is
// written with the variables set so far and the exit code is 0.
TEST(HeadlessStart, FatalScriptErrorStillWritesTheDump) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {kFirstWait, "/SET 'a' \"1\"", "/NOSUCHCOMMAND"});
  const SRunResult r = game.RunDriven("tick 5\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.dump["exitCode"].Int(), 0);
  EXPECT_EQ(Var(r, "a"), "1");
  ASSERT_EQ(r.dump["messageBoxes"].items.size(), 1u);
  EXPECT_EQ(r.dump["messageBoxes"][0]["caption"].text, "謎のコマンド");
}

// Without directives the tick bound alone ends the run. The window is not closed by that, so
// closed stays false although an exit code is recorded.
TEST(HeadlessStart, MaxTicksEndsAnUndrivenRun) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {kFirstWait, "/KEYWAIT"});
  const SRunResult r = game.Run("--headless --max-ticks 25");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.dump["ticks"].Int(), 25);
  EXPECT_FALSE(r.dump["closed"].boolean);
  EXPECT_EQ(r.dump["exitCode"].Int(), 0);
}

// Mistakes on the command line and in the drive file both give exit code 2, apart from the 1 that
// --lint uses for script problems. The fixture holds a valid script, so the argument under test is
// the only thing wrong.
TEST(HeadlessCommandLine, BadInputExitsTwoNamingTheProblem) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {kFirstWait, "/KEYWAIT"});
  struct Case {
    std::string args;
    std::string drive;  // written as drive.txt when not empty
    std::string message;
  } cases[] = {
      {"--headless --bogus " + game.dir, "", "unknown option --bogus"},
      {"--headless /nonexistent/game/dir", "", "cannot enter the game directory /nonexistent/game/dir"},
      {"--headless --max-ticks ten " + game.dir, "", "--max-ticks needs a whole number of ticks, not 'ten'"},
      {"--headless --start-time 2024-13-01 " + game.dir, "", "--start-time needs"},
      {"--headless --max-commands many " + game.dir, "", "--max-commands needs a whole number of commands, not 'many'"},
      {"--headless --max-commands -5 " + game.dir, "", "--max-commands needs a whole number of commands, not '-5'"},
      {"--headless --timeout 0 " + game.dir, "", "--timeout needs a number of seconds above 0, not '0'"},
      {"--headless --timeout 2s " + game.dir, "", "--timeout needs a number of seconds above 0, not '2s'"},
      {"--headless --timeout nan " + game.dir, "", "--timeout needs a number of seconds above 0, not 'nan'"},
      {"--headless --max-run-time -2 " + game.dir, "",
       "--max-run-time needs a number of seconds (0 for no bound), not '-2'"},
      {"--scale 0 " + game.dir, "", "--scale needs a whole number from 1 to 16"},
      {"--headless --drive", "", "option --drive needs a value"},
      {"--headless --drive " + game.dir + "/drive.txt " + game.dir, "tick\n\nfly away\n",
       game.dir + "/drive.txt:3: unknown directive 'fly'"},
      {"--headless --drive " + game.dir + "/drive.txt " + game.dir, "click 10 ten\n",
       game.dir + "/drive.txt:1: 'click' needs two whole-number coordinates X Y"},
      {"--headless --drive " + game.dir + "/missing.txt " + game.dir, "", "cannot read the drive file"},
  };
  for (const Case& c : cases) {
    // A drive file written for one row stays for the rows after it, which is why the row about an
    // unreadable file names missing.txt and not drive.txt.
    if (!c.drive.empty()) game.Drive(c.drive);
    // The arguments are passed without the defaults. Otherwise the row that ends in --drive would
    // take the added --dump as its value and miss the error it is about.
    const SRunResult r = game.Run(c.args, false);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(HeadlessCommandLine, VersionAndHelp) {
  CFixtureGame game;
  SRunResult r = game.Run("--version", false);
  EXPECT_EQ(r.exitCode, 0);
  // rfind with position 0 can match only at the start, so this checks that the output begins with
  // the version line. The version macro is a string literal and is joined to its neighbours when
  // compiled.
  EXPECT_EQ(r.output.rfind("velmora " VELMORA_VERSION "\nCopyright", 0), 0u) << r.output;
  r = game.Run("--help", false);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("--drive FILE"), std::string::npos);
  EXPECT_NE(r.output.find("wait (default 60; 0 for no bound)"), std::string::npos);
}

// A script looping over a missing picture shows the same box on every round: the dump keeps its
// first and last copy with the count, the terminal says it at every power of ten.
TEST(HeadlessStart, ABoxRepeatedInARowIsKeptAsItsFirstAndLastCopy) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {kFirstWait, "/KEYWAIT", "/READ <BG> \"bg\\a.bmp\"", "/READ <BG> \"bg\\a.bmp\"",
                                      "#L", "/READ <BG> \"bg\\missing.bmp\"", "/JUMP @L"});
  // The one queued RETRY goes to the first box, and boxes after it get CANCEL. The command bound
  // ends the endless loop: the two reads of a.bmp and 1200 rounds of /READ and /JUMP make 2 + 1200
  // * 2 = 2402.
  const SRunResult r = game.RunDriven("answer RETRY\nclick 1 1\n", "--max-commands 2402");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.dump["stop"].text, "commands");
  const SJson& boxes = r.dump["messageBoxes"];
  // Three boxes for a.bmp plus the first and last copy for missing.bmp; the 1198 copies between
  // those two are left out.
  ASSERT_EQ(boxes.items.size(), 5u) << r.output;
  // The first picture: retried once, then given up, twice; two copies in a row are no row to cut.
  const char* answers[] = {"RETRY", "CANCEL", "CANCEL"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(boxes[i]["text"].text, "bg\\a.bmp") << i;
    EXPECT_EQ(boxes[i]["answer"].text, answers[i]) << i;
    EXPECT_FALSE(boxes[i].Has("repeated")) << i;
  }
  for (size_t i : {3u, 4u}) {
    EXPECT_EQ(boxes[i]["caption"].text, "読み込みエラー") << i;
    EXPECT_EQ(boxes[i]["text"].text, "bg\\missing.bmp") << i;
    EXPECT_EQ(boxes[i]["buttons"].text, "RETRYCANCEL") << i;
    EXPECT_EQ(boxes[i]["answer"].text, "CANCEL") << i;
  }
  EXPECT_FALSE(boxes[3].Has("repeated"));
  // The count stands on the last copy only and covers the whole row, first and last included.
  EXPECT_EQ(boxes[4]["repeated"].Int(), 1200);
  size_t lines = 0;
  // Each search starts one character past the last hit, so every printed line is counted once.
  for (size_t at = 0; (at = r.output.find("bg\\missing.bmp (RETRYCANCEL -> CANCEL)", at)) != std::string::npos; ++at)
    ++lines;
  EXPECT_EQ(lines, 5u) << r.output;  // the first two copies, the 10th, the 100th, the 1000th
  EXPECT_NE(r.output.find("bg\\missing.bmp (RETRYCANCEL -> CANCEL) (shown 1000 times in a row)\n"),
            std::string::npos);
}

// The sound file written must be as long as the ticks say, whatever time the run really took.
TEST(HeadlessSound, AudioOutputAdvancesOncePerTickAndTheDumpShowsTheChannels) {
  CFixtureGame game;
  std::filesystem::create_directories(game.dir + "/bgm");
  const std::string wav = game.dir + "/bgm/m01.wav";
  // The sample is one second of 16-bit stereo made by sox. A machine without sox skips the test
  // instead of failing it.
  if (std::system(("sox -n -r 44100 -c 2 -b 16 " + wav + " synth 1 sine 440 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "sox is not installed";
  }
  game.Script("scx/init_system.scx",
              {"/SYSTEMBOOT 'sound'", kFirstWait, "/SOUNDPLAY <BGM> [1]", "/KEYWAIT"});
  const std::string out = game.dir + "/out.wav";
  const SRunResult r = game.RunDriven("tick 25\n", "--audio-out " + out);
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.dump["ticks"].Int(), 25);
  // A 44-byte WAV header, then for each of 25 ticks 1764 frames (44100 per second for 40 ms) of 4
  // bytes: 176444 bytes in all.
  EXPECT_EQ(std::filesystem::file_size(out), 44u + 25u * 1764u * 4u);
  const SJson& sound = r.dump["sound"];
  ASSERT_EQ(sound.items.size(), 4u);
  EXPECT_EQ(sound[1]["channel"].Int(), 1);
  EXPECT_TRUE(sound[1]["playing"].boolean);
  EXPECT_EQ(sound[1]["file"].text, "bgm\\m01.wav");
  EXPECT_FALSE(sound[0]["playing"].boolean);
}

TEST(HeadlessCommandLine, LintReportsProblemsWithoutRunning) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {"/WAIT", "/NOSUCHCOMMAND", "/JUMP @NOWHERE", "/EXIT"});
  SRunResult r = game.Run("--lint " + game.dir, false);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("init_system.scx:2:"), std::string::npos) << r.output;
  // Writing the script again replaces the whole file, so the second run sees only these two lines.
  game.Script("scx/init_system.scx", {"/WAIT", "/EXIT"});
  r = game.Run("--lint " + game.dir, false);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

// A save or settings write that fails is told to the player once in a box (the terminal line
// stays for each): the folder "adir" takes the place of every file.
TEST(HeadlessSave, FailedWritesAreToldInABoxOnce) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {"/READSYSDAT \"adir\"", "/SYSSET 'speed' [30]", kFirstWait,
                                      "/SAVEDATA \"adir\"", "/SAVEDATA [0]", "/SAVEDATA (1,1) [0] 'x'", "/SAVEDATA \"adir\"",
                                      "/SYSSET 'speed' [40]", "/EXIT"});
  // Folders stand where the files should go. Opening a folder for writing fails for root as well,
  // which taking away write permission would not ensure.
  std::filesystem::create_directories(game.dir + "/adir");
  std::filesystem::create_directories(game.dir + "/save11.dat");
  const SRunResult r = game.RunDriven("tick 5\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  int told = 0;
  // Boxes with another caption are passed over. The one that counts has to name adir, the target
  // of the first failing write, and point to --save-dir.
  for (const SJson& box : r.dump["messageBoxes"].items) {
    if (box["caption"].text != "セーブエラー") continue;
    ++told;
    EXPECT_NE(box["text"].text.find("adir"), std::string::npos) << box["text"].text;
    EXPECT_NE(box["text"].text.find("--save-dir"), std::string::npos) << box["text"].text;
  }
  EXPECT_EQ(told, 1) << r.output;
  // save11.dat fails after the box was shown, so only the terminal tells of it.
  EXPECT_NE(r.output.find("the game could not be saved to save11.dat"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the settings could not be written to adir"), std::string::npos) << r.output;
}

// --speak (or V) records what would be read aloud under "spoken": each line's speaker, then its
// text, the options of a choice; V switches it off again. Runs that do not speak have no
// "spoken" at all, so their dumps stay as they were.
TEST(HeadlessSpeech, TheDumpListsWhatWasReadAloud) {
  CFixtureGame game;
  game.Script("scx/init_system.scx",
              {kFirstWait, "/SYSSET 'speed' [100]", "/CREATEMESWIN <MESWIN>", "/SETTEXTAREA <MESWIN> {40,36,760,190}",
               "/MES [1] '柚葉' 行くよ、湊。", "/MESWAIT", "/MES [2] 風が吹いた。", "/MESWAIT",
               "/CREATEBUTTON <SEL_1> {0,0,560,48} (120,0)", "右の道", "/CREATEBUTTON <SEL_2> {0,0,560,48} (120,0)",
               "左の道", "/QUESTION [2]", "/MES [3] もう聞こえない。", "/MESWAIT", "/EXIT"});
  // V is pressed once the choice is up and its options have been read. It switches speech off, so
  // the third message, shown after the click on a button, must be missing from the list.
  const std::string drive = "tick 5\nclick 400 300\ntick 5\nclick 400 300\ntick 30\nkey V\nclick 400 220\ntick 5\n"
                            "click 400 300\ntick 5\n";
  const SRunResult spoken = game.RunDriven(drive, "--speak");
  ASSERT_TRUE(spoken.dumpRead) << spoken.output;
  std::vector<std::string> said;
  for (const SJson& s : spoken.dump["spoken"].items) said.push_back(s.text);
  EXPECT_EQ(said, (std::vector<std::string>{"柚葉", "行くよ、湊。", "風が吹いた。", "右の道", "左の道"}));
  EXPECT_EQ(Var(spoken, "answer"), "0");
  // Without --speak and V nothing is read and the dump has no "spoken"; V alone starts it.
  const std::string withoutV = "tick 5\nclick 400 300\ntick 5\nclick 400 300\ntick 30\nclick 400 220\ntick 5\n"
                               "click 400 300\ntick 5\n";
  const SRunResult quiet = game.RunDriven(withoutV);
  ASSERT_TRUE(quiet.dumpRead) << quiet.output;
  EXPECT_FALSE(quiet.dump.Has("spoken"));
  // V is pressed while the first message is on screen: its speaker and text are read at once, and
  // the click then brings the second message, which makes three entries.
  const SRunResult late = game.RunDriven("tick 5\nkey V\nclick 400 300\ntick 5\n");
  ASSERT_EQ(late.dump["spoken"].items.size(), 3u) << "V reads the line being read, then the next";
  EXPECT_EQ(late.dump["spoken"][2].text, "風が吹いた。");
}

// F11 switches the screen mode and the game's "full" follows it, display or none.
TEST(HeadlessScreenMode, F11KeepsTheGamesFullSettingInStep) {
  CFixtureGame game;
  // full is set to 0 before the first wait, so that a change made by F11 can be told from the
  // starting value.
  game.Script("scx/init_system.scx", {"/SYSSET 'full' [0]", kFirstWait, "/SYSTEMBOOT 'screen'", "/KEYWAIT"});
  SRunResult r = game.RunDriven("tick 2\nkey F11\ntick 1\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(SysVar(r, "full"), "1");
  // Two presses lead back to the window, and full must return to 0 with it.
  r = game.RunDriven("tick 2\nkey F11\ntick 1\nkey F11\ntick 1\n");
  EXPECT_EQ(SysVar(r, "full"), "0");
}
