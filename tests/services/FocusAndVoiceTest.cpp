// The keys of a player without a mouse and the text read aloud: the arrow keys move the focus
// between the hot buttons of the range in rank order (round at the ends), only the focused one
// lit, Return clicks it, and a key the game binds stays the game's; V reads each new line (its
// speaker first), a choice's options and the label the arrows reach.
#include "ServicesFixture.h"
#include "layers/Button.h"
#include "platform/Speech.h"
#include "platform/VirtualKeys.h"
#include "script/StringMap.h"
#include "services/CommandsButtons.h"
#include "services/PlayerInput.h"

namespace {

constexpr int kFirst = 32, kSecond = 33, kThird = 34;  // DATA1 to DATA3

class FocusAndVoiceTest : public CServicesTest {
 protected:
  void SetUp() override {
    CServicesTest::SetUp();
    Script("main.scx", {"/CREATEMESWIN <MESWIN>", "/SETTEXTAREA <MESWIN> {40,36,760,190}",
                        "/CREATEBUTTON <DATA1> {0,0,120,40} (100,100)", "はじめから",
                        "/CREATEBUTTON <DATA2> {0,0,120,40} (100,160)", "つづきから",
                        "/CREATEBUTTON <DATA3> {0,0,120,40} (100,220)", "おわり",
                        "/SET 'exec' \"0\"", "/KEYWAIT", "/SET 'clicked' \"$exec\"",
                        "/MES [1] '柚葉' 行くよ。", "/MESWAIT",
                        "/SETQUESTION <SEL_1>", "右の道", "/SETQUESTION <SEL_2>", "左の道", "/QUESTION [2]"});
    Script("bound.scx", {"/SET 'bound' \"1\"", "/SYSTEMMODE"});
    SetSystem("speed", 100);
    Start("main.scx");
    Tick();
    // A system script's wait: every button click ends it with "exec".
    game->workMemory.AssignInt("mode", 2);
  }
  void TearDown() override {
    SetSpeaking(false);
    CServicesTest::TearDown();
  }
  SPlayerOutcome Press(uint32_t vk) {
    SPlayerInput e;
    e.kind = PlayerKeyDown;
    e.key = vk;
    e.accepting = true;
    return HandlePlayerInput(*game, e);
  }
  int State(int layer) const { return game->layers[layer]->buttonState; }
  // What was said since the mark.
  std::vector<std::string> SaidSince(size_t mark) const {
    const std::vector<std::string>& all = SpokenHistory();
    return std::vector<std::string>(all.begin() + std::min(mark, all.size()), all.end());
  }
};

TEST_F(FocusAndVoiceTest, ArrowsMoveTheFocusInRankOrderAndReturnClicksIt) {
  struct Step {
    uint32_t key;
    int focused;
  } steps[] = {{kVkDown, kFirst}, {kVkDown, kSecond}, {kVkRight, kThird}, {kVkDown, kFirst},
               {kVkUp, kThird},   {kVkLeft, kSecond}};
  for (const Step& s : steps) {
    EXPECT_TRUE(Press(s.key).present);
    EXPECT_EQ(FocusedButton(*game), s.focused);
    for (int layer : {kFirst, kSecond, kThird})
      EXPECT_EQ(State(layer), layer == s.focused ? 4 : 3) << "only the focused button is lit";
  }
  const SPlayerOutcome o = Press(kVkReturn);
  ASSERT_TRUE(o.run);
  Run();
  EXPECT_EQ(Var("clicked"), kSecond);
}

TEST_F(FocusAndVoiceTest, AnArrowTheGameBindsStaysTheGames) {
  game->workMemory.AssignInt("mode", 0);
  ASSERT_TRUE(game->maps.keys.AddEntry("down", "scx\\bound.scx", kVkDown));
  ASSERT_TRUE(Press(kVkDown).run);
  EXPECT_EQ(FocusedButton(*game), -1);
  Run();
  EXPECT_EQ(Var("bound"), 1);
  // Without a hot button the arrows do nothing.
  for (int layer : {kFirst, kSecond, kThird}) SetButtonState(*game->layers[layer], 0);
  game->workMemory.AssignInt("mode", 2);
  EXPECT_FALSE(Press(kVkUp).present);
  EXPECT_EQ(FocusedButton(*game), -1);
}

TEST_F(FocusAndVoiceTest, VReadsTheLinesTheChoicesAndTheFocusedLabel) {
  const size_t mark = SpokenHistory().size();
  Press(kVkDown);
  EXPECT_TRUE(SaidSince(mark).empty()) << "nothing is read before V";
  Press('V');
  ASSERT_TRUE(Speaking());
  Press(kVkDown);
  Press(kVkReturn);
  Run();  // the line
  ASSERT_TRUE(Click());
  Run();  // the choice
  EXPECT_EQ(SaidSince(mark), (std::vector<std::string>{"つづきから", "柚葉", "行くよ。", "右の道", "左の道"}));
  Press('V');
  EXPECT_FALSE(Speaking());
  Press(kVkDown);
  EXPECT_EQ(SaidSince(mark).size(), 5u) << "read after V switched it off";
}

}  // namespace
