// The players' keys beside the game's key map: F11 and Alt+Enter full screen, F12 a screenshot,
// Tab skip on and off; a key the game binds stays the game's.
#include "ServicesFixture.h"
#include "script/StringMap.h"
#include "services/PlayerInput.h"
#include "services/SystemModes.h"
#include "platform/VirtualKeys.h"

namespace {

class PlayerKeysTest : public CServicesTest {
 protected:
  void SetUp() override {
    CServicesTest::SetUp();
    Script("main.scx", {"/CREATEMESWIN <MESWIN>", "/SETTEXTAREA <MESWIN> {40,36,760,190}",
                        "/MES [1] あいうえお", "/MESWAIT", "/KEYWAIT"});
    Script("bound.scx", {"/SET 'bound' \"1\"", "/SYSTEMMODE"});
    SetSystem("speed", 100);
    Start("main.scx");
    Tick();
  }
  SPlayerOutcome Press(uint32_t vk, bool accepting = true, EPlayerInput kind = PlayerKeyDown) {
    SPlayerInput e;
    e.kind = kind;
    e.key = vk;
    e.accepting = accepting;
    return HandlePlayerInput(*game, e);
  }
};

TEST_F(PlayerKeysTest, WindowKeysWorkWaitingOrNotAndAltEnterSwitchesTheScreen) {
  for (bool accepting : {true, false}) {
    SPlayerOutcome o = Press(kVkF11, accepting);
    EXPECT_TRUE(o.toggleFullScreen && !o.screenshot && !o.run) << accepting;
    o = Press(kVkF12, accepting);
    EXPECT_TRUE(o.screenshot && !o.toggleFullScreen && !o.run) << accepting;
  }
  EXPECT_TRUE(Press(kVkReturn, true, PlayerSysKeyDown).toggleFullScreen);
  EXPECT_FALSE(Press('X', true, PlayerSysKeyDown).handled);
  // Held down, a key acts once.
  SPlayerInput repeat;
  repeat.kind = PlayerKeyDown;
  repeat.key = kVkF12;
  repeat.accepting = true;
  repeat.repeat = true;
  EXPECT_FALSE(HandlePlayerInput(*game, repeat).screenshot);
}

TEST_F(PlayerKeysTest, TheGamesKeyMapWins) {
  ASSERT_TRUE(game->maps.keys.AddEntry("F12", "scx\\bound.scx", kVkF12));
  const SPlayerOutcome o = Press(kVkF12);
  EXPECT_FALSE(o.screenshot);
  ASSERT_TRUE(o.run);
  Run();  // as the window procedure does
  EXPECT_EQ(Var("bound"), 1) << "the bound script ran";
}

TEST_F(PlayerKeysTest, TabTogglesSkipAndLeavesAHeldSkipKeyAlone) {
  EXPECT_FALSE(IsSkipping(*game));
  Press(kVkTab);
  EXPECT_TRUE(IsSkipping(*game));
  Press(kVkTab);
  EXPECT_FALSE(IsSkipping(*game));
  // While Control holds skip, Tab changes nothing; the release ends it as always.
  Press(kVkControl);
  EXPECT_TRUE(IsSkipping(*game));
  Press(kVkTab);
  EXPECT_TRUE(IsSkipping(*game));
  Press(kVkControl, true, PlayerKeyUp);
  EXPECT_FALSE(IsSkipping(*game));
}

}  // namespace
