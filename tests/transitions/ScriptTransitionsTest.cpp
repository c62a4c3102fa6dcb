// The transition commands as scripts reach them, and the per-tick handler that advances them:
// the waits, the "effect" setting, and a wipe that takes whole ticks for itself.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>

#include "TransitionFixture.h"
#include "layers/MaskWipe.h"
#include "platform/MessageBox.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "services/SystemModes.h"
#include "TestEngine.h"

namespace {

// Runs short scripts in a CGameSystem and advances it by hand. Run writes the lines to test.scx,
// loads it and executes it until a command makes it wait; OnTimerTick then moves the transitions
// on and returns true once the wait is over. The script does not continue by itself after that: a
// test has to call RunScript again.
constexpr int kTmp = 4;

class ScriptTransitions : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<CGameSystem>(EngineCommands());
    // The history is emptied so that a later check for no message boxes covers this test alone.
    ClearMessageBoxHistory();
    folder.WritePicture("bg/room.bmp", 800, 600, 0x806040);
    folder.WritePicture("chr/a.bmp", 100, 300, 0xFF0000);
  }
  void TearDown() override { game.reset(); }
  void Run(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    std::ofstream(folder.Path() + "/test.scx", std::ios::binary) << text;
    ASSERT_TRUE(game->LoadMainScript("test.scx"));
    game->RunScript();
  }
  // Ticks until the handler says the wait is over; the number of ticks (at most limit).
  int TicksUntilResumed(int limit = 1000) {
    for (int n = 1; n <= limit; ++n)
      if (OnTimerTick(*game, 40)) return n;
    // A wait that never ends gives limit + 1, so it shows up as a wrong count.
    return limit + 1;
  }
  // The numbers used below are 1 for BG, 2 for CHR_1, 3 for CHR_2 and 4 for TMP.
  CLayer& L(int i) { return *game->layers[i]; }

  CGameFolder folder;
  std::unique_ptr<CGameSystem> game;
};

TEST(TransitionRegistration, EveryCommandHasItsOwnHandler) {
  const int32_t ids[] = {kCmdFadeout,   kCmdFadein,    kCmdFadewait,    kCmdBlackfadein, kCmdBlackfadeout,
                         kCmdWhitefadein, kCmdWhitefadeout, kCmdShake,    kCmdTateyure,    kCmdAllfadeout,
                         kCmdExfadeout, kCmdExfade,    kCmdBlur,        kCmdStop,        kCmdChange,
                         kCmdDisolve,   kCmdCross,     kCmdChrin,       kCmdChrout};
  for (int32_t id : ids) {
    EXPECT_NE(EngineCommands()->Find(id), nullptr) << id;
    // A count of 1 catches a command registered twice, which Find alone would not show.
    EXPECT_EQ(EngineCommands()->RegistrationCount(id), 1) << id;
  }
}

TEST_F(ScriptTransitions, FadeInWithoutAFileGoesOnAndFadeWaitWaitsForIt) {
  Run({"/SYSSET 'effect' [1]", "/READ <TMP> \"chr\\a.bmp\"", "/FADEIN <TMP>", "/FADEWAIT",
       "/READ <CHR_1> \"chr\\a.bmp\""});
  EXPECT_EQ(game->waitKind, kWaitAnimation);
  // Steps of 32 need 8 ticks to reach full alpha: 7 give 224, and the eighth is held at 255.
  EXPECT_EQ(L(kTmp).transitionStep, 32);
  EXPECT_FALSE(L(2).surfaces[0].HasPixels()) << "the script stopped at FADEWAIT";
  // Busy for the 8 ticks of the fade; the tick after them ends the wait.
  EXPECT_EQ(TicksUntilResumed(), 8 + 1);
  EXPECT_EQ(L(kTmp).GetAlpha(), 255);
  game->RunScript();
  EXPECT_TRUE(L(2).surfaces[0].HasPixels());
}

TEST_F(ScriptTransitions, EffectOffGivesTheFastStep) {
  Run({"/SYSSET 'effect' [0]", "/BLACKFADEIN <BG> \"bg\\room.bmp\""});
  EXPECT_EQ(game->waitKind, kWaitAnimation);
  // Steps of 83 give 249 after three ticks, so a fourth is needed to reach 255.
  EXPECT_EQ(L(1).transitionStep, 83);
  EXPECT_EQ(L(1).surfaces[0].colour, 0xFF000000u);
  EXPECT_EQ(TicksUntilResumed(), 4 + 1);
}

TEST_F(ScriptTransitions, CharacterInAtTheRightAndChange) {
  Run({"/SYSSET 'effect' [1]", "/CHRIN <CHR_2> \"chr\\a.bmp\" (RIGHT)"});
  EXPECT_EQ(game->waitKind, kWaitAnimation);
  EXPECT_EQ(L(3).x, 600);
  // Half the picture's width of 100 to the left, which centres it on the layer's x of 600.
  EXPECT_EQ(L(3).surfaces[0].x, -50);
  TicksUntilResumed();
  Run({"/CHANGE <CHR_2> \"chr\\a.bmp\""});
  EXPECT_EQ(L(3).transition, TransitionCross);
  EXPECT_EQ(TicksUntilResumed(), 4 + 1);
  EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(ScriptTransitions, AWipeTakesTheWholeTickAndTheFadeResumesAfterIt) {
  folder.WriteMaskSet('A', 2, 128);
  Run({"/SYSSET 'effect' [1]", "/READ <TMP> \"chr\\a.bmp\"", "/FADEIN <TMP>", "/FADEWAIT"});
  // One tick of the fade runs first, so the wipe starts while the layer's alpha is still partway.
  ASSERT_TRUE(OnTimerTick(*game, 40) == false);
  const int before = L(kTmp).GetAlpha();
  game->maskWipe->Start(&game->screen, 0, nullptr, nullptr);
  // Two masks and the closing step; the closing tick too belongs to the wipe alone.
  for (int i = 0; i < 2 + 1; ++i) {
    EXPECT_FALSE(OnTimerTick(*game, 40));
    EXPECT_EQ(L(kTmp).GetAlpha(), before) << "layers stand still during the wipe";
    EXPECT_EQ(game->screen.dirty, game->screen.Bounds());
  }
  EXPECT_FALSE(game->maskWipe->IsActive());
  OnTimerTick(*game, 40);
  // The fade goes on by a single step of 32: the ticks of the wipe are not made up for.
  EXPECT_EQ(L(kTmp).GetAlpha(), before + 32);
}

TEST_F(ScriptTransitions, ExFadeOutWaitsUntilTheWipeHasEnded) {
  folder.WriteMaskSet('A', 16, 128);
  Run({"/SYSSET 'effect' [1]", "/READ <BG> \"bg\\room.bmp\"", "/DISPON <BG>", "/EXFADEOUT [0]",
       "/READ <CHR_1> \"chr\\a.bmp\""});
  EXPECT_EQ(game->waitKind, kWaitAnimation);
  EXPECT_TRUE(game->maskWipe->IsActive());
  // Sixteen masks, the closing step, and the tick that finds nothing active and ends the wait.
  EXPECT_EQ(TicksUntilResumed(), 16 + 1 + 1);
  // The background was on display, yet the screen ends as transparent black.
  EXPECT_EQ(PixelAt(game->screen, 400, 300), 0u);
}

}  // namespace
