// Live reload in-process, on the headless back end with real files: the script is edited on disk
// while the game waits in it, the next tick reloads it, and the story goes on from the place the
// reload found (checked by what the commands after it do).
#include "DevEngine.h"

namespace {

using LiveReload = CDevEngineTest;

// The story: it waits at line 7, the KEYWAIT that is #SCENE +2.
void StartScene(LiveReload& t) {
  t.Script("init_system.scx", {"#START",              // 1
                               "/WAIT",               // 2
                               "#SCENE",              // 3
                               "/SET 'b' \"1\"",      // 4
                               "/SET 'c' \"1\"",      // 5
                               "; the reader waits",  // 6
                               "/KEYWAIT",            // 7
                               "/SET 'd' \"1\"",      // 8
                               "/KEYWAIT",            // 9
                               "/END"});              // 10
}

}  // namespace

TEST_F(LiveReload, LineChangedKeepsThePlaceAndRunsTheNewTextAfterIt) {
  StartScene(*this);
  Start();
  ASSERT_EQ(Where(), "#SCENE +2 line 7 KEYWAIT");
  // The line above the wait and the one after it change; the work memory stays as it is.
  Script("init_system.scx", {"#START", "/WAIT", "#SCENE", "/SET 'b' \"1\"", "/SET 'c' \"2\"", "; the reader waits",
                             "/KEYWAIT", "/SET 'd' \"5\"", "/KEYWAIT", "/END"});
  Tick();
  EXPECT_EQ(Where(), "#SCENE +2 line 7 KEYWAIT");
  EXPECT_EQ(Reload().Reloads(), 1);
  EXPECT_EQ(Var("c"), "1");  // the line before the place is not run again
  EXPECT_TRUE(Game().waitingForInput);
  Click();
  EXPECT_EQ(Var("d"), "5");
  EXPECT_EQ(Where(), "#SCENE +4 line 9 KEYWAIT");
  EXPECT_NE(Terminal().find("reloaded scx\\init_system.scx: #SCENE +2, line 7 -> #SCENE +2, line 7"), std::string::npos)
      << Terminal();
}

TEST_F(LiveReload, LinesAddedAboveMoveTheLineOrTheCount) {
  StartScene(*this);
  Start();
  // A comment and a blank line above: the same command, two lines lower.
  Script("init_system.scx", {"; a note", "#START", "/WAIT", "", "#SCENE", "/SET 'b' \"1\"", "/SET 'c' \"1\"",
                             "; the reader waits", "/KEYWAIT", "/SET 'd' \"1\"", "/KEYWAIT", "/END"});
  Tick();
  EXPECT_EQ(Where(), "#SCENE +2 line 9 KEYWAIT");
  // A command above in the same section: the same count is the command before the wait now, so
  // the wait comes again after the click and the new command is not run.
  Script("init_system.scx", {"; a note", "#START", "/WAIT", "", "#SCENE", "/SET 'a' \"1\"", "/SET 'b' \"1\"",
                             "/SET 'c' \"1\"", "; the reader waits", "/KEYWAIT", "/SET 'd' \"1\"", "/KEYWAIT", "/END"});
  Tick();
  EXPECT_EQ(Where(), "#SCENE +2 line 8 SET");
  EXPECT_EQ(Reload().Reloads(), 2);
  Click();
  EXPECT_EQ(Where(), "#SCENE +3 line 10 KEYWAIT");
  EXPECT_EQ(Var("a"), "(none)");
}

TEST_F(LiveReload, LabelRemovedCountsFromTheLabelBeforeAndSaysSo) {
  StartScene(*this);
  Start();
  Script("init_system.scx", {"#START", "/WAIT", "/SET 'b' \"1\"", "/SET 'c' \"1\"", "; the reader waits", "/KEYWAIT",
                             "/SET 'd' \"1\"", "/KEYWAIT", "/END"});
  Tick();
  // Counted from #START the waiting KEYWAIT is the same command, a line higher.
  EXPECT_EQ(Where(), "#START +3 line 6 KEYWAIT");
  EXPECT_TRUE(Reload().LastReload().nearest);
  EXPECT_EQ(Reload().LastReload().note, "label #SCENE is gone: counted from #START");
  EXPECT_NE(Terminal().find("(the nearest: label #SCENE is gone: counted from #START)"), std::string::npos)
      << Terminal();
  Click();
  EXPECT_EQ(Var("d"), "1");
}

TEST_F(LiveReload, FaultyEditKeepsTheRunningTextUntilItIsFixed) {
  StartScene(*this);
  Start();
  // A misspelt command would end the game when reached: the edit is refused.
  Script("init_system.scx", {"#START", "/WAIT", "#SCENE", "/SET 'b' \"1\"", "/SET 'c' \"1\"", "; the reader waits",
                             "/KEYWAIT", "/SETT 'd' \"1\"", "/KEYWAIT", "/END"});
  Tick();
  EXPECT_EQ(Where(), "#SCENE +2 line 7 KEYWAIT");
  EXPECT_EQ(Reload().Reloads(), 0);
  ASSERT_EQ(Reload().Faults().size(), 1u);
  const SScriptFault& fault = Reload().Faults().begin()->second;
  EXPECT_EQ(fault.line, 8);
  EXPECT_EQ(fault.message, "unknown command /SETT");
  EXPECT_NE(Terminal().find("scx\\init_system.scx:8: unknown command /SETT; the text before the edit goes on running"),
            std::string::npos)
      << Terminal();
  // A jump to a label the file lacks is refused the same way.
  Script("init_system.scx", {"#START", "/WAIT", "#SCENE", "/SET 'b' \"1\"", "/SET 'c' \"1\"", "; the reader waits",
                             "/KEYWAIT", "/JUMP @NOWHERE", "/KEYWAIT", "/END"});
  Tick();
  EXPECT_EQ(Reload().Faults().begin()->second.message, "no label #NOWHERE in this file");
  // Fixed: the new text is taken at the next wait, from the same place.
  Script("init_system.scx", {"#START", "/WAIT", "#SCENE", "/SET 'b' \"1\"", "/SET 'c' \"1\"", "; the reader waits",
                             "/KEYWAIT", "/SET 'd' \"7\"", "/KEYWAIT", "/END"});
  Tick();
  EXPECT_TRUE(Reload().Faults().empty());
  EXPECT_EQ(Reload().Reloads(), 1);
  EXPECT_EQ(Where(), "#SCENE +2 line 7 KEYWAIT");
  EXPECT_NE(Terminal().find("scx\\init_system.scx has no fault any more"), std::string::npos) << Terminal();
  Click();
  EXPECT_EQ(Var("d"), "7");
}

TEST_F(LiveReload, CallerEditedWhileACalledFileWaitsIsFoundAgainOnReturn) {
  Script("init_system.scx", {"/WAIT", "#MAIN", "/CALL \"scx\\sub.scx\"", "/SET 'after' \"1\"", "/KEYWAIT", "/END"});
  Script("sub.scx", {"/KEYWAIT", "/END"});
  Start();
  ASSERT_EQ(Game().scenario->FrameIndex(), 1);
  // Two commands more before the call: its index moves, its label and count do not.
  Script("init_system.scx", {"/WAIT", "/SET 'p' \"1\"", "/SET 'q' \"1\"", "#MAIN", "/CALL \"scx\\sub.scx\"",
                             "/SET 'after' \"2\"", "/KEYWAIT", "/END"});
  Tick();
  EXPECT_EQ(Reload().Reloads(), 0);  // the waiting file did not change
  ASSERT_EQ(Reload().Pending().size(), 1u);
  EXPECT_NE(Terminal().find("scx\\init_system.scx changed: it is read again when it is returned to"),
            std::string::npos);
  Click();  // END in sub.scx returns to the caller
  EXPECT_EQ(Game().scenario->FrameIndex(), 0);
  EXPECT_EQ(Var("after"), "2");
  EXPECT_EQ(Var("p"), "(none)");
  EXPECT_EQ(Where(), "#MAIN +2 line 7 KEYWAIT");
  EXPECT_TRUE(Reload().LastReload().onReturn);
  EXPECT_TRUE(Reload().Pending().empty());
}

TEST_F(LiveReload, ReloadKeyTakesAnEditAndSaysWhenNothingChanged) {
  // The game binds F5 to a script of its own; with --dev the key is the reload's.
  const char* const lines[] = {"/ALIASINIT <2>", "/ALIASSET <2> 'quick' \"scx\\quick.scx\" [116]",
                               "/WAIT",          "#SCENE",
                               "/KEYWAIT",       "/SET 'd' \"1\"",
                               "/KEYWAIT",       "/END"};
  Script("init_system.scx", {lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], lines[6], lines[7]});
  Script("quick.scx", {"/SET 'q' \"1\"", "/SYSTEMMODE"});
  Start();
  Key(kVkF5);
  EXPECT_NE(Terminal().find("scx\\init_system.scx is as it runs: nothing to reload"), std::string::npos) << Terminal();
  EXPECT_EQ(Var("q"), "(none)");
  EXPECT_EQ(Game().scenario->FrameIndex(), 0);
  Script("init_system.scx", {lines[0], lines[1], lines[2], lines[3], lines[4], "/SET 'd' \"3\"", lines[6], lines[7]});
  // Shift+R reloads as F5 does, without waiting for a tick.
  SendMessage(kWmKeyDown, kVkShift, 1);
  SendMessage(kWmKeyDown, 'R', 1);
  SendMessage(kWmKeyUp, 'R', 1);
  SendMessage(kWmKeyUp, kVkShift, 1);
  Drain();
  EXPECT_EQ(Reload().Reloads(), 1);
  Click();
  EXPECT_EQ(Var("d"), "3");
}
