// The character reveal of the message window per tick, the wait icon behind a complete line and
// the set-up commands of the text area.
#include <vector>

#include "ServicesFixture.h"
#include "layers/MessageWindow.h"
#include "platform/MessageQueue.h"
#include "script/SystemMemory.h"
#include "services/SystemModes.h"

namespace {

class RevealTest : public CServicesTest {
 protected:
  // A window with a text area and a 30-character line of two-byte characters (60 bytes).
  void StartLine() {
    Script("main.scx", {
        "/CREATEMESWIN <MESWIN>",
        "/SETTEXTAREA <MESWIN> {40,36,760,190}",
        "/MES [1] 'ミナト' あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ",
        "/MESWAIT",
    });
    Start("main.scx");
  }
  // revealed after the MES and after each following tick, until the line is complete.
  std::vector<int> RevealedPerTick(int maxTicks) {
    std::vector<int> seen{backlog->window.revealed};
    for (int i = 0; i < maxTicks && backlog->window.IsRevealing(); ++i) {
      Tick();
      seen.push_back(backlog->window.revealed);
    }
    return seen;
  }
};

struct SSpeedCase {
  int speed;
  std::vector<int> revealed;  // after MES, then per tick; the last value is the complete line
};

}  // namespace

TEST_F(RevealTest, CharactersPerTickFollowTheSpeed) {
  const SSpeedCase cases[] = {
      {50, {6, 12, 18, 24, 30, 30}},
      {90, {10, 20, 30, 30}},
      {99, {10, 20, 30, 30}},
      {100, {25500, 30}},  // whole at once, complete (wait icon) on the next tick
      {20, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 30}},
  };
  for (const SSpeedCase& c : cases) {
    SCOPED_TRACE(c.speed);
    TearDown();
    SetUp();
    SetSystem("speed", c.speed);
    StartLine();
    EXPECT_EQ(RevealedPerTick(100), c.revealed);
    EXPECT_FALSE(backlog->window.revealPending);
    EXPECT_EQ(game->waitKind, kWaitMessage);  // completing the line does not end the wait
  }
}

TEST_F(RevealTest, SpeedZeroStillRevealsOneCharacterATick) {
  SetSystem("speed", 0);
  StartLine();
  std::vector<int> seen = RevealedPerTick(100);
  ASSERT_EQ(seen.size(), 31u);  // 1 after the MES, 2..30 over 29 ticks, then complete
  for (int i = 0; i < 30; ++i) EXPECT_EQ(seen[i], i + 1);
  EXPECT_EQ(seen.back(), 30);
}

TEST_F(RevealTest, SkipAndOlderEntriesDraw255CharactersAStep) {
  game->systemMemory.SetFlag(90);
  SetSystem("speed", 0);
  StartLine();
  EXPECT_EQ(backlog->window.revealed, 255);
  Tick();
  EXPECT_FALSE(backlog->window.IsRevealing());
  EXPECT_EQ(backlog->window.revealed, 30);
}

TEST_F(RevealTest, ForcedStepCompletesAndPostsTextDone) {
  SetSystem("speed", 0);
  StartLine();
  ClearMessages();
  EXPECT_TRUE(backlog->RevealStep(true));
  EXPECT_FALSE(backlog->window.IsRevealing());
  EXPECT_EQ(backlog->window.revealed, 30);
  SMessage m;
  ASSERT_TRUE(PeekMessage(m));
  EXPECT_EQ(m.id, uint32_t(MsgTextDone));
  EXPECT_EQ(m.wParam, reinterpret_cast<uintptr_t>(backlog));
  // Nothing is left to reveal: further steps draw nothing.
  EXPECT_FALSE(backlog->RevealStep(false));
}

TEST_F(RevealTest, IdleTicksCountOnlyWhileNothingIsPendingOrSounding) {
  SetSystem("speed", 100);
  StartLine();
  Tick();  // completes the line; the reveal was pending at the start of this step
  EXPECT_EQ(backlog->window.idleTicks, 0);
  Ticks(3);
  EXPECT_EQ(backlog->window.idleTicks, 3);
  backlog->OnVoiceState(0);  // a voice starts
  Tick();
  EXPECT_EQ(backlog->window.idleTicks, 0);
  backlog->OnVoiceState(1);
  Ticks(2);
  EXPECT_EQ(backlog->window.idleTicks, 2);
}

TEST_F(RevealTest, WaitIconBlinksBehindTheLastCharacterWithItsAutoImage) {
  Picture(kLayerWaitIcon, 0, 16, 16);
  Picture(kLayerWaitIcon, 1, 16, 16);
  for (int autoRead : {0, 1}) {
    SCOPED_TRACE(autoRead);
    SetSystem("auto", autoRead);
    SetSystem("speed", 100);
    StartLine();
    CLayer& icon = *game->layers[kLayerWaitIcon];
    EXPECT_EQ(icon.GetAlpha(), 0);  // hidden while the line prints
    CLayer& window = *game->layers[kLayerMesWin];
    window.SetPosition(0, 400);
    Tick();
    EXPECT_EQ(icon.surfaces[0].alpha, 255);
    EXPECT_EQ(icon.motionMode, MotionPulse);
    EXPECT_EQ(icon.motionSpeed, 16);
    EXPECT_EQ(icon.surfaces[0].IsVisible(), autoRead == 0);
    EXPECT_EQ(icon.surfaces[1].IsVisible(), autoRead != 0);
    // 30 full-width characters at size 22 on one line: the pen stands at x 660, y 0.
    EXPECT_EQ(icon.x, 0 + 39 + 660);
    EXPECT_EQ(icon.y, 400 + 35 + 0 - 6);
    game->EndInputWait();
    EXPECT_EQ(icon.surfaces[0].alpha, 0);
    EXPECT_EQ(icon.motionMode, MotionNone);
  }
}

TEST_F(RevealTest, WaitIconWithoutAutoImageKeepsItsNormalImage) {
  Picture(kLayerWaitIcon, 0, 16, 16);
  SetSystem("auto", 1);
  SetSystem("speed", 100);
  StartLine();
  Tick();
  CLayer& icon = *game->layers[kLayerWaitIcon];
  EXPECT_TRUE(icon.surfaces[0].IsVisible());
  EXPECT_TRUE(icon.IsShowing());
}

TEST_F(RevealTest, MessageBeforeAnyWindowSetUpIsHarmless) {
  // Layer 9 has no text image: the line is logged and counted, nothing is drawn.
  Script("main.scx", {"/MES [3] あいうえお", "/MESWAIT"});
  Start("main.scx");
  EXPECT_EQ(backlog->Newest(), 0);
  EXPECT_EQ(Utf8(backlog->GetText(-1)), "あいうえお");
  Ticks(3);
  EXPECT_FALSE(backlog->window.IsRevealing());
  EXPECT_EQ(backlog->window.revealed, 5);
  EXPECT_FALSE(game->layers[kLayerMesWin]->surfaces[3].HasPixels());
}

TEST_F(RevealTest, TextAreaAlignFontColourAndEdgeCommands) {
  Script("main.scx", {
      "/CREATEMESWIN <MESWIN>",
      "/SETTEXTAREA <MESWIN> {40,36,760,190}",
      "/SETTEXTALIGN <MESWIN> (CENTER)",
      "/SETFONT <MESWIN> 'IPAGothic' [30] (2,0)",
      "/SETTEXTCOLOR <MESWIN> [255]",
      "/SETTEXTEDGE <MESWIN> [0]",
      "/SETTEXTAREA <PAGE1> {0,0,0,10}",
      "/SETTEXTALIGN <PAGE2> (RIGHT)",
      "/SETTEXTALIGN <PAGE3> (LEFT)",
      "/SETTEXTALIGN <PAGE3> (5,5)",
      "/SETFONT <PAGE3> '' [-1]",
      "/KEYWAIT",
  });
  game->layers[23]->style.align = 0;  // PAGE1
  game->layers[25]->style.align = 0;  // PAGE3
  Start("main.scx");
  CLayer& window = *game->layers[kLayerMesWin];
  EXPECT_EQ(window.layerType, LayerMessage);
  const CSurface& text = window.surfaces[3];
  EXPECT_EQ(text.width, 720);
  EXPECT_EQ(text.height, 154);
  EXPECT_EQ(text.x, 39);
  EXPECT_EQ(text.y, 35);
  EXPECT_EQ(text.kind, uint32_t(KindText));
  EXPECT_TRUE(text.IsVisible());
  EXPECT_FALSE(text.HasEdge());  // SETTEXTEDGE 0 after SETTEXTAREA's outline
  EXPECT_EQ(window.style.align, 0);
  EXPECT_STREQ(window.style.faceName, "IPAGothic");
  EXPECT_EQ(window.style.size, 30);
  EXPECT_EQ(window.style.bold, 1);
  EXPECT_EQ(window.style.italic, 0);
  EXPECT_EQ(window.style.colour, 255u);
  EXPECT_FALSE(game->layers[23]->surfaces[3].HasPixels());  // a box without width
  EXPECT_EQ(game->layers[24]->style.align, 2);
  EXPECT_EQ(game->layers[25]->style.align, 1);  // LEFT, then a numeric pair that does nothing
  EXPECT_EQ(game->layers[25]->style.size, kDefaultTextSize);
  EXPECT_EQ(backlog->window.messageLayer, &window);
  EXPECT_EQ(backlog->window.nameLayer, game->layers[kLayerNameWin]);
  EXPECT_EQ(backlog->window.waitIconLayer, game->layers[kLayerWaitIcon]);
}

TEST_F(RevealTest, CreateMesWinMovesTheLineToAnotherLayer) {
  Script("main.scx", {
      "/CREATEMESWIN <PAGE4>",
      "/SETTEXTAREA <PAGE4> {0,0,400,100}",
      "/MES [1] かきくけこ",
      "/MESWAIT",
  });
  SetSystem("speed", 100);
  Start("main.scx");
  Tick();
  EXPECT_STREQ(game->layers[26]->style.Text(), Sjis("かきくけこ").c_str());
  EXPECT_EQ(game->layers[26]->surfaces[3].alpha, 255);
  EXPECT_FALSE(game->layers[kLayerMesWin]->style.HasText());
}
