// System scripts: entered by a right click, the wheel or a key, left with SYSTEMMODE; the input
// handlers in the story and in menus; the guards of skip and auto-read.
#include <cstring>

#include "ServicesFixture.h"
#include "layers/MessageWindow.h"
#include "script/SystemMemory.h"
#include "services/MessageCommands.h"
#include "../buttons/ButtonFixture.h"
#include "services/SystemModes.h"

namespace {

class SystemScriptTest : public CServicesTest {
 protected:
  void SetUp() override {
    CServicesTest::SetUp();
    Script("main.scx", {
        "/CREATEMESWIN <MESWIN>",
        "/SETTEXTAREA <MESWIN> {40,36,760,190}",
        "/MES [1] あいうえお",
        "/MESWAIT",
        "/SET 'after' \"1\"",
        "/KEYWAIT",
    });
    // A right click hides the windows until the next click.
    Script("S_SHORT_HIDE.scx", {"/MESCLS", "/KEYWAIT", "/ADD 'menu' [1]", "/SYSTEMMODE"});
    // The backlog view: the wheel scrolls, scrolling down leaves.
    Script("S_SHORT_LOG.scx", {
        "#WAIT",
        "/KEYWAIT",
        "/ADD 'scrolls' [1]",
        "/JUMP @WAIT [$exec==53]",
        "/SYSTEMMODE",
    });
    SetSystem("speed", 100);
  }
  void StartWaiting() {
    Start("main.scx");
    Tick();  // the line is complete
    ASSERT_EQ(game->waitKind, kWaitMessage);
  }
};

}  // namespace

TEST_F(SystemScriptTest, RightClickOnAMessageRunsTheHideScriptAndSystemModeWaitsAgain) {
  StartWaiting();
  Picture(kLayerMesWin, 0, 800, 200);
  ShowMessageWindow(*game, true);
  game->systemMemory.SetFlag(90);
  EXPECT_TRUE(RightClick());
  EXPECT_EQ(Var("mode"), 1);
  EXPECT_EQ(Var("exec"), kExecCancel);
  EXPECT_FALSE(SystemFlag(90));  // a system script switches skip off
  EXPECT_EQ(game->scenario->FrameIndex(), 1);
  EXPECT_EQ(game->layers[kLayerMesWin]->GetAlpha(), 0);
  EXPECT_EQ(game->waitKind, kWaitClickOrTime);
  // In a system script every click ends the wait at once.
  EXPECT_TRUE(Click());
  EXPECT_EQ(Var("menu"), 1);
  EXPECT_EQ(Var("mode"), 0);
  EXPECT_EQ(game->scenario->FrameIndex(), 0);
  // The interrupted MESWAIT waits again; the line was not passed.
  EXPECT_EQ(CommandId(), 5);
  EXPECT_EQ(game->waitKind, kWaitMessage);
  EXPECT_EQ(Var("after"), 0);
  EXPECT_TRUE(Click());
  EXPECT_EQ(Var("after"), 1);
}

TEST_F(SystemScriptTest, WithAutoReadTheStoryGoesOnAfterTheInterruptedWait) {
  StartWaiting();
  EXPECT_TRUE(RightClick());
  SetSystem("auto", 1);  // a configuration menu switched it on
  EXPECT_TRUE(Click());
  EXPECT_EQ(Var("mode"), 0);
  EXPECT_EQ(Var("after"), 1);
  EXPECT_EQ(CommandId(), 9);  // KEYWAIT
}

TEST_F(SystemScriptTest, WheelOpensTheBacklogViewAndScrollsIt) {
  StartWaiting();
  // Wheel up in the story, as the window procedure does it.
  RunSystemScript(*game, "scx\\S_SHORT_LOG.scx");
  Run();
  EXPECT_EQ(Var("mode"), 1);
  EXPECT_EQ(game->waitKind, kWaitClickOrTime);
  EXPECT_TRUE(OnScroll(*game, -1));
  EXPECT_EQ(Var("exec"), kExecUp);
  Run();
  EXPECT_EQ(Var("scrolls"), 1);
  EXPECT_EQ(Var("mode"), 1);
  EXPECT_TRUE(OnScroll(*game, 1));
  EXPECT_EQ(Var("exec"), kExecDown);
  Run();
  EXPECT_EQ(Var("scrolls"), 2);
  EXPECT_EQ(Var("mode"), 0);
  EXPECT_EQ(CommandId(), 5);
  EXPECT_EQ(game->waitKind, kWaitMessage);
  // In the story the wheel is no scroll.
  EXPECT_FALSE(OnScroll(*game, -1));
}

TEST_F(SystemScriptTest, ModeTenTakesARightClickAsAPlainClick) {
  Script("S_SHORT_HIDE.scx", {"/SET 'mode' \"10\"", "/KEYWAIT [1000]", "/SYSTEMMODE"});
  StartWaiting();
  EXPECT_TRUE(RightClick());
  EXPECT_EQ(Var("mode"), 10);
  Ticks(2);
  input.OnRightUp(10, 20);
  EXPECT_TRUE(DispatchInputEvent(*game));
  EXPECT_EQ(Var("exec"), 0);
  EXPECT_EQ(Var("value"), 0);
  EXPECT_EQ(Var("time"), 920);
  EXPECT_EQ(Var("x"), 10);
  EXPECT_EQ(Var("y"), 20);
  // Any other menu gets the cancel code.
  game->workMemory.Assign("mode", "1");
  input.OnRightUp(10, 20);
  EXPECT_TRUE(DispatchInputEvent(*game));
  EXPECT_EQ(Var("exec"), kExecCancel);
}

TEST_F(SystemScriptTest, RightClickOutsideAClickWaitDoesNothing) {
  Script("main.scx", {"/WAIT [1000]", "/SET 'after' \"1\""});
  Start("main.scx");
  EXPECT_FALSE(RightClick());
  EXPECT_EQ(Var("mode"), 0);
  EXPECT_EQ(game->scenario->FrameIndex(), 0);
}

TEST_F(SystemScriptTest, ClickOnABoundButtonRunsItsScript) {
  StartWaiting();
  MakeTestButton(*game->layers[30], 300, 250, 200, 100);  // under the click
  std::strcpy(game->layers[30]->bindName, "scx\\S_SHORT_HIDE.scx");
  EXPECT_TRUE(Click());
  EXPECT_EQ(Var("mode"), 1);
  EXPECT_EQ(game->scenario->FrameIndex(), 1);
  // In a system script the click returns to the script before the bound name is looked at.
  EXPECT_TRUE(Click());
  EXPECT_EQ(Var("mode"), 0);
  EXPECT_EQ(game->scenario->FrameIndex(), 0);
}

TEST_F(SystemScriptTest, ChoiceClicksTakeOnlyChoiceLayers) {
  StartWaiting();
  game->SetWaitKind(kWaitChoice);
  Tick();  // nothing fades in: the choices take clicks from this tick on
  // Only layer k (none for 0) is a button under the click.
  auto clickOn = [&](int k) {
    for (int n : {4, 7, 9}) game->layers[n]->Reset(LayerPlain);
    if (k) MakeTestButton(*game->layers[k], 300, 250, 200, 100);
    return Click();
  };
  for (int k : {0, 4, 9}) EXPECT_FALSE(clickOn(k)) << k;
  EXPECT_TRUE(clickOn(7));
  EXPECT_EQ(Var("answer"), 2);
}

TEST_F(SystemScriptTest, SystemModeKeepsARestoredChoiceWait) {
  StartWaiting();
  EXPECT_TRUE(RightClick());
  game->waitKind = kWaitChoice;  // a load in the menu restored a game saved at a choice
  EXPECT_EQ(SystemModeCommand(*game, 2), kWaitChoice);
  EXPECT_EQ(Var("mode"), 0);
  EXPECT_EQ(game->scenario->FrameIndex(), 0);
  EXPECT_EQ(CommandIndex(), 3);  // the MESWAIT itself: no step back, no step forward
}

TEST_F(SystemScriptTest, SystemModeOutsideASystemScriptKeepsTheStoryFile) {
  Script("main.scx", {"/SYSTEMMODE", "/SET 'after' \"1\"", "/KEYWAIT"});
  Start("main.scx");
  EXPECT_EQ(game->scenario->FrameIndex(), 0);
  EXPECT_EQ(Var("mode"), 0);
  EXPECT_EQ(Var("after"), 1);
  EXPECT_EQ(game->waitKind, kWaitClickOrTime);
}

TEST_F(SystemScriptTest, SkipAndAutoReadChangeOnlyInTheStoryOutsideChoices) {
  StartWaiting();
  struct SCase {
    const char* mode;
    int waitKind;
    bool changes;
  };
  const SCase cases[] = {{"0", kWaitMessage, true}, {"1", kWaitMessage, false}, {"0", kWaitChoice, false},
                         {"10", kWaitClickOrTime, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " kind " << c.waitKind);
    game->workMemory.Assign("mode", c.mode);
    game->waitKind = uint8_t(c.waitKind);
    game->systemMemory.ClearFlag(90);
    SetSystem("auto", 0);
    SetSkip(*game, true);
    SetAutoRead(*game, true);
    EXPECT_EQ(SystemFlag(90), c.changes);
    EXPECT_EQ(SystemValue("auto") != 0, c.changes);
  }
}

TEST_F(SystemScriptTest, MesskipIgnoresTheModeAndSwitchesAutoReadOff) {
  Script("main.scx", {"/SET 'mode' \"1\"", "/MESSKIP [1]", "/KEYWAIT", "/MESSKIP [0]", "/KEYWAIT"});
  SetSystem("auto", 1);
  Start("main.scx");
  EXPECT_TRUE(SystemFlag(90));
  EXPECT_EQ(SystemValue("auto"), 0);
  EXPECT_TRUE(Click());
  EXPECT_FALSE(SystemFlag(90));
}
