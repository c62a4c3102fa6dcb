// Message waits as the player meets them: clicks, skip with read marks, auto-read, the message
// window with its system buttons.
#include <climits>
#include <cstring>

#include "ServicesFixture.h"
#include "layers/MessageWindow.h"
#include "script/SystemMemory.h"
#include "services/MessageCommands.h"
#include "services/SystemModes.h"

namespace {

class MessageFlowTest : public CServicesTest {
 protected:
  // Two lines, each waited on, then a key wait; "after" counts the lines passed.
  void StartTwoLines() {
    Script("main.scx", {
        "/CREATEMESWIN <MESWIN>",
        "/SETTEXTAREA <MESWIN> {40,36,760,190}",
        "/MES [1] 'ミナト' あいうえおかきくけこさしすせそ",
        "/MESWAIT",
        "/ADD 'after' [1]",
        "/MES [2] たちつてとなにぬねの",
        "/MESWAIT",
        "/ADD 'after' [1]",
        "/KEYWAIT",
    });
    Start("main.scx");
  }
  // Ticks until the interpreter runs; the number of ticks it took, or -1 past the limit.
  int TicksUntilRun(int limit) {
    for (int i = 1; i <= limit; ++i)
      if (Tick()) return i;
    return -1;
  }
};

}  // namespace

TEST_F(MessageFlowTest, ClickCompletesTheLineAndTheNextClickEndsTheWait) {
  SetSystem("speed", 0);
  StartTwoLines();
  ASSERT_EQ(game->waitKind, kWaitMessage);
  ASSERT_TRUE(backlog->window.IsRevealing());
  EXPECT_FALSE(Click());
  EXPECT_FALSE(backlog->window.IsRevealing());
  EXPECT_EQ(backlog->window.revealed, 15);
  EXPECT_EQ(game->waitKind, kWaitMessage);
  EXPECT_EQ(Var("after"), 0);
  EXPECT_FALSE(SystemFlag(1001));
  EXPECT_TRUE(Click());
  EXPECT_EQ(Var("after"), 1);
  EXPECT_TRUE(SystemFlag(1001));  // the read mark of MES 1
  EXPECT_FALSE(SystemFlag(1002));
  EXPECT_EQ(backlog->Current(), 1);
  // The end of the wait cleared the hit regions; MESWAIT registered the screen again.
  EXPECT_NE(input.RegionWord(1), 0u);
}

TEST_F(MessageFlowTest, WaitsRegisterTheWholeScreenAndEndingThemClearsIt) {
  StartTwoLines();
  const SRegionRect r = input.Region(1);
  EXPECT_EQ(r.right, 800);
  EXPECT_EQ(r.bottom, 600);
  strcpy(game->replayVoice, "voice\\00001.ogg");
  game->EndInputWait();
  EXPECT_EQ(input.RegionWord(1), 0u);
  EXPECT_EQ(game->replayVoice[0], 0);
  EXPECT_EQ(game->waitCounter, 0);
  EXPECT_FALSE(game->waitingForInput);
}

TEST_F(MessageFlowTest, SkipEndsEachWaitOnTheNextTick) {
  game->systemMemory.SetFlag(90);
  StartTwoLines();
  EXPECT_EQ(game->waitKind, kWaitClickOrTime);  // MESWAIT waits 40 ms while skipping
  EXPECT_EQ(game->waitCounter, 40);
  EXPECT_EQ(TicksUntilRun(5), 1);
  EXPECT_EQ(Var("after"), 1);
  EXPECT_EQ(TicksUntilRun(5), 1);
  EXPECT_EQ(Var("after"), 2);
  // A key wait ends on the next tick too.
  EXPECT_EQ(game->waitKind, kWaitClickOrTime);
  EXPECT_EQ(TicksUntilRun(5), 1);
}

TEST_F(MessageFlowTest, SkipStopsAtAnUnreadLineWhenOnlyReadTextIsSkipped) {
  SetSystem("kidoku", 1);
  game->systemMemory.SetFlag(90);
  game->systemMemory.SetFlag(1001);  // line 1 was read in an earlier session
  StartTwoLines();
  EXPECT_TRUE(SystemFlag(90));
  EXPECT_EQ(TicksUntilRun(5), 1);
  // MES 2 is unread: skip went off before the line was logged, and MESWAIT waits for a click.
  EXPECT_FALSE(SystemFlag(90));
  EXPECT_EQ(game->waitKind, kWaitMessage);
  EXPECT_EQ(TicksUntilRun(200), -1);
  EXPECT_EQ(Var("after"), 1);
}

TEST_F(MessageFlowTest, SkipGoesOnThroughUnreadLinesWithoutKidoku) {
  SetSystem("kidoku", 0);
  game->systemMemory.SetFlag(90);
  StartTwoLines();
  EXPECT_EQ(TicksUntilRun(5), 1);
  EXPECT_TRUE(SystemFlag(90));
  EXPECT_EQ(TicksUntilRun(5), 1);
  EXPECT_EQ(Var("after"), 2);
}

TEST_F(MessageFlowTest, AutoReadAdvancesAfterTheIdleThreshold) {
  struct SCase {
    int timeout;
    bool voiced;
    int ticksAfterPrint;  // ticks from the complete line (voice ended) to the advance
  };
  const SCase cases[] = {{0, false, 125}, {100, false, 25}, {0, true, 105}, {50, true, 55}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "timeout " << c.timeout << " voiced " << c.voiced);
    TearDown();
    SetUp();
    SetSystem("speed", 100);
    SetSystem("timeout", c.timeout);
    SetSystem("auto", 1);
    Script("main.scx", {
        "/CREATEMESWIN <MESWIN>",
        "/SETTEXTAREA <MESWIN> {40,36,760,190}",
        c.voiced ? "/MES [1] \"voice\\00001.ogg\" 'ミナト' あいうえお" : "/MES [1] 'ミナト' あいうえお",
        "/MESWAIT",
        "/SET 'after' \"1\"",
        "/KEYWAIT",
    });
    Start("main.scx");
    EXPECT_FALSE(Tick());  // the line completes on this tick
    ASSERT_FALSE(backlog->window.IsRevealing());
    if (c.voiced) {
      // The voice sounds for a while: nothing counts until its end is notified.
      SetVoicePlaying(*game, true);
      EXPECT_EQ(TicksUntilRun(300), -1);
      SetVoicePlaying(*game, false);
    }
    EXPECT_EQ(TicksUntilRun(400), c.ticksAfterPrint);
    EXPECT_EQ(Var("after"), 1);
  }
}

TEST_F(MessageFlowTest, AutoReadDoesNotEndATimedWaitEarly) {
  SetSystem("auto", 1);
  Script("main.scx", {"/MES [1] あ", "/MESWAIT [200]", "/SET 'after' \"1\"", "/KEYWAIT"});
  Start("main.scx");
  EXPECT_EQ(TicksUntilRun(20), 5);
  EXPECT_EQ(Var("after"), 1);
}

TEST_F(MessageFlowTest, SkipKeysSetTheIdleCountHighSoAutoReadMovesOnAtOnce) {
  SetSystem("auto", 1);
  SetSystem("speed", 100);
  StartTwoLines();
  Tick();
  SetBacklogIdleTicks(*game, 999999999);
  EXPECT_EQ(TicksUntilRun(2), 1);
}

TEST_F(MessageFlowTest, AnimationWaitEndsOnTheFirstStillTick) {
  SetSystem("speed", 50);
  StartTwoLines();
  game->SetWaitKind(kWaitAnimation);
  // 15 characters at 6 a tick: 12, 18 (past the end), complete, then the first still tick.
  EXPECT_EQ(TicksUntilRun(10), 4);
}

TEST_F(MessageFlowTest, ChoiceWaitBecomesClickableWhenNothingMoves) {
  SetSystem("speed", 50);
  StartTwoLines();
  game->SetWaitKind(kWaitChoice);
  EXPECT_FALSE(game->waitingForInput);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(Tick());
    EXPECT_FALSE(game->waitingForInput);
  }
  EXPECT_FALSE(Tick());  // the line completes: still busy
  EXPECT_FALSE(Tick());
  EXPECT_TRUE(game->waitingForInput);
  // Without a choice layer under the pointer a click does nothing.
  EXPECT_FALSE(Click());
}

TEST_F(MessageFlowTest, MessageWindowShowsItsButtonsByTheModes) {
  StartTwoLines();
  CLayer& window = *game->layers[kLayerMesWin];
  Picture(kLayerMesWin, 0, 800, 200);
  for (int id = kLayerSaveButton; id <= kLayerBacklogButton; ++id) Picture(id, 0, 40, 20).SetAlpha(0);
  struct SCase {
    int alpha;
    bool skip;
    int autoRead;
    uint8_t windowAlpha;
  };
  const SCase cases[] = {{100, false, 0, 228},   {120, true, 0, 12},     {0, false, 1, 28},
                         {INT_MAX, false, 0, 26}, {INT_MIN, false, 0, 28}};  // hand-edited settings
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.alpha);
    SetSystem("alpha", c.alpha);
    SetSystem("auto", c.autoRead);
    if (c.skip)
      game->systemMemory.SetFlag(90);
    else
      game->systemMemory.ClearFlag(90);
    ShowMessageWindow(*game, true);
    EXPECT_EQ(window.surfaces[0].alpha, c.windowAlpha);  // 2 x (alpha + 14), 8 bits kept
    for (int id = kLayerSaveButton; id <= kLayerBacklogButton; ++id) {
      SCOPED_TRACE(id);
      EXPECT_EQ(game->layers[id]->GetAlpha(), 255);
      uint8_t state = kSystemButtonEnabled;
      if (id == kLayerSkipButton && c.skip) state = kSystemButtonLit;
      if (id == kLayerAutoReadButton && c.autoRead) state = kSystemButtonLit;
      EXPECT_EQ(game->layers[id]->buttonState, state);
    }
  }
  ShowMessageWindow(*game, false);
  EXPECT_FALSE(window.IsShowing());
  for (int id = kLayerSaveButton; id <= kLayerBacklogButton; ++id) {
    EXPECT_EQ(game->layers[id]->GetAlpha(), 0);
    EXPECT_EQ(game->layers[id]->buttonState, kSystemButtonDisabled);
  }
  // The autopilot plays without the window's buttons: on acts as off.
  game->autopilot = true;
  ShowMessageWindow(*game, true);
  EXPECT_EQ(game->layers[kLayerSaveButton]->buttonState, kSystemButtonDisabled);
}

TEST_F(MessageFlowTest, MesclsHidesInEveryModeAndShowsOnlyInTheStory) {
  StartTwoLines();
  CLayer& window = *game->layers[kLayerMesWin];
  CLayer& name = *game->layers[kLayerNameWin];
  Picture(kLayerMesWin, 0, 800, 200);
  Picture(kLayerNameWin, 0, 100, 30);
  game->workMemory.Assign("mode", "1");
  MesClsCommand(*game, 0);
  EXPECT_EQ(window.GetAlpha(), 0);
  EXPECT_EQ(name.GetAlpha(), 0);
  EXPECT_EQ(Var("mode"), 1);  // lent to the story and given back
  MesClsCommand(*game, 1);
  EXPECT_EQ(window.surfaces[0].alpha, 0);
  game->workMemory.Assign("mode", "0");
  MesClsCommand(*game, 1);
  EXPECT_EQ(window.surfaces[0].alpha, 228);
  EXPECT_EQ(name.GetAlpha(), 255);  // line 1 has a speaker
}

TEST_F(MessageFlowTest, NamePlateStaysHiddenForALineWithoutSpeaker) {
  Picture(kLayerNameWin, 0, 100, 30);
  const int32_t plate[4] = {0, 0, 100, 30};
  MakeTextSurface(game->layers[kLayerNameWin], plate);
  SetSystem("speed", 100);
  StartTwoLines();
  EXPECT_EQ(Utf8(game->layers[kLayerNameWin]->style.Text()), "【ミナト】");
  EXPECT_EQ(game->layers[kLayerNameWin]->GetAlpha(), 255);
  Tick();
  EXPECT_TRUE(Click());  // line 2 has no speaker
  EXPECT_EQ(game->layers[kLayerNameWin]->GetAlpha(), 0);
  ShowNameWindow(*game, true);
  EXPECT_EQ(game->layers[kLayerNameWin]->GetAlpha(), 0);
}
