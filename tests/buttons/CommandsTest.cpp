// The button, bar and choice commands in running scripts, with the input handlers of the system
// modes taking the pointer events: the choice layout and its fade-in, a choice taken, a bound
// script run by a click, the configuration bars stored as system variables.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ButtonFixture.h"
#include "layers/Question.h"
#include "script/InputState.h"
#include "platform/Process.h"
#include "services/CommandsButtons.h"
#include "TestEngine.h"
#include "script/SystemMemory.h"
#include "services/ButtonScan.h"
#include "services/SystemModes.h"

namespace {

// Runs whole scripts against an engine in a temporary directory and plays the part of the window
// procedure. A test writes a script and starts it, which runs until a command waits; pointer
// events then go into the input state, and Dispatch hands each on and resumes the script if the
// event ends the wait. Timer ticks drive the fades. Results are read back from script variables,
// system variables and layers. This type is thrown by the exit handler, so a script that exits
// fails its test instead of ending the process.
struct SExit {
  int code;
};

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetExitHandler([](int code) { throw SExit{code}; });
    // mkdtemp writes the final name into this array, so it must be writable and not a string
    // literal.
    char pattern[] = "/tmp/velmora-buttons-XXXXXX";
    dir = mkdtemp(pattern);
    old = std::filesystem::current_path();
    // Scripts are written and loaded by relative names, so the working directory decides where
    // they are found.
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    SetExitHandler({});
    // The test leaves the directory before deleting it. The error code keeps a failed removal from
    // throwing.
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& name, std::initializer_list<const char*> lines) {
    std::filesystem::create_directories(std::filesystem::path(name).parent_path().empty()
                                            ? std::filesystem::path(".")
                                            : std::filesystem::path(name).parent_path());
    // Binary mode writes the CR LF line ends exactly as given.
    std::ofstream out(name, std::ios::binary);
    for (const char* line : lines) out << line << "\r\n";
  }
  // Returns the kind of wait the script stopped at. It can be called again in the same test: the
  // engine, its layers and its variables carry over.
  int Start(std::initializer_list<const char*> lines) {
    Write("main.scx", lines);
    g.game->LoadMainScript("main.scx");
    return g.game->RunScript();
  }
  // A mouse message as the window procedure hands it on; true when the script ran.
  bool Dispatch() {
    if (!DispatchInputEvent(*g.game)) return false;
    g.game->RunScript();
    return true;
  }
  // The events are handed on one by one, since the hover, the press and the release each have
  // their own scan. Only the release decides the result: true when the click let the script go on.
  bool ClickAt(int x, int y) {
    input.OnMove(x, y);
    Dispatch();
    input.OnLeftDown(x, y);
    Dispatch();
    input.OnLeftUp(x, y);
    return Dispatch();
  }
  // Returns how many ticks passed until the engine took input again, or -1 if that did not happen
  // within the given number.
  int Ticks(int most) {
    for (int i = 1; i <= most; ++i) {
      OnTimerTick(*g.game, 40);
      if (g.game->waitingForInput) return i;
    }
    return -1;
  }
  // The choices need pictures before /QUESTION can lay them out, and start with alpha 0 for the
  // fade. Unused and answered choices lose their pictures, so this has to run before every
  // question.
  void MakeChoices() {
    for (int i = 0; i < kChoiceCount; ++i) {
      MakeTestButton(g.Layer(kFirstChoiceLayer + i), 0, 0, 560, 48);
      g.Layer(kFirstChoiceLayer + i).SetAlpha(0);
    }
  }

  std::string dir;
  std::filesystem::path old;
  CButtonGame g;
  // Bound through g, so it has to be declared after it.
  CInputState& input = g.game->input;
};

// Each further choice moves the first one up by 48 pixels, and the choices lie 64 apart: with
// three they are at y 144, 208 and 272. A count of 5 is treated as 4.
TEST_F(CommandsTest, QuestionLaysOutOneToFourChoices) {
  const struct {
    int n;
    int shown;
    int32_t top;
  } cases[] = {{1, 1, 240}, {2, 2, 192}, {3, 3, 144}, {4, 4, 96}, {5, 4, 96}};
  for (const auto& c : cases) {
    MakeChoices();
    const std::string line = "/QUESTION [" + std::to_string(c.n) + "]";
    EXPECT_EQ(Start({line.c_str()}), kWaitChoice);
    for (int i = 0; i < kChoiceCount; ++i) {
      const CLayer& layer = g.Layer(kFirstChoiceLayer + i);
      if (i < c.shown) {
        EXPECT_EQ(layer.x, 120) << c.n;
        EXPECT_EQ(layer.y, c.top + 64 * i) << c.n;
        EXPECT_EQ(layer.buttonState, kButtonNormal);
        EXPECT_EQ(layer.transition, TransitionFade);
        EXPECT_EQ(layer.transitionStep, 16);
      } else {
        EXPECT_FALSE(layer.surfaces[0].HasPixels()) << c.n << " clears SEL_" << i + 1;
      }
    }
    EXPECT_NE(input.RegionWord(1), 0u);
  }
}

TEST_F(CommandsTest, QuestionWithoutChoicesDoesNotWait) {
  MakeChoices();
  // With no choice to offer the script runs on, so the wait reached is that of /KEYWAIT.
  EXPECT_EQ(Start({"/QUESTION [0]", "/SET 'after' \"1\"", "/KEYWAIT"}), kWaitClickOrTime);
  EXPECT_EQ(g.Var("after"), 1);
  for (int i = 0; i < kChoiceCount; ++i) EXPECT_FALSE(g.Layer(kFirstChoiceLayer + i).HasVisibleImage());
}

TEST_F(CommandsTest, ChoiceAcceptedOnlyAfterTheFadeInThenAnswered) {
  MakeChoices();
  // Skipping and automatic play are switched on first to show that the question turns both off;
  // otherwise they could run past the choice.
  g.game->systemMemory.SetFlag(kSkipFlag);
  g.game->systemMemory.Assign("auto", "1");
  ASSERT_EQ(Start({"/QUESTION [2]", "/SET 'after' \"1\"", "/KEYWAIT"}), kWaitChoice);
  EXPECT_FALSE(g.game->systemMemory.TestFlag(kSkipFlag));
  EXPECT_EQ(g.game->systemMemory.GetInt("auto"), 0);
  EXPECT_EQ(g.Layer(5).GetAlpha(), 0);
  // While the choices fade in the wait takes no input (the window procedure refuses clicks).
  OnTimerTick(*g.game, 40);
  EXPECT_FALSE(g.game->waitingForInput);
  const int ticks = Ticks(40);
  EXPECT_GE(ticks, 14);  // 255 / 16 steps, and the tick that ends the fade still counts as busy
  ASSERT_TRUE(g.game->waitingForInput);
  EXPECT_EQ(g.Layer(5).GetAlpha(), 255);

  EXPECT_TRUE(ClickAt(130, 192 + 64 + 10));  // SEL_2
  // The answer counts from 0, while exec holds the layer number: the choices begin at layer 5, so
  // the second gives 1 and 6.
  EXPECT_EQ(g.Var("answer"), 1);
  EXPECT_EQ(g.Var("exec"), 6);
  EXPECT_EQ(g.Var("after"), 1);
  // Taking one choice clears all four layers, including those the question did not use.
  for (int i = 0; i < kChoiceCount; ++i) {
    EXPECT_FALSE(g.Layer(kFirstChoiceLayer + i).surfaces[0].HasPixels());
    EXPECT_EQ(g.Layer(kFirstChoiceLayer + i).surfaces[0].alpha, 0);
  }
}

TEST_F(CommandsTest, ClickBesideTheChoicesKeepsWaiting) {
  MakeChoices();
  ASSERT_EQ(Start({"/QUESTION [1]", "/SET 'after' \"1\""}), kWaitChoice);
  // The fade has to end first; before that a click would be refused wherever it landed.
  Ticks(40);
  EXPECT_FALSE(ClickAt(10, 10));
  EXPECT_EQ(g.Var("after"), 0);
  EXPECT_EQ(g.game->waitKind, kWaitChoice);
}

TEST_F(CommandsTest, BoundScriptRunsOnClick) {
  Write("scx/menu.scx", {"/SET 'ran' \"1\"", "/KEYWAIT"});
  // The script names the file with a backslash, and it must still be found under the directory
  // written with a slash.
  ASSERT_EQ(Start({"/CREATEBUTTON <CONFIG> {0,0,80,26} (688,566)", "設定", "/BIND <CONFIG> \"scx\\menu.scx\"",
                   "/KEYWAIT", "/SET 'story' \"1\""}),
            kWaitClickOrTime);
  const CLayer& button = g.Layer(16);
  EXPECT_EQ(button.layerType, LayerButton);
  EXPECT_STREQ(button.bindName, "scx\\menu.scx");
  EXPECT_TRUE(ClickAt(700, 570));
  EXPECT_EQ(g.Var("ran"), 1);
  EXPECT_EQ(g.Var("mode"), 1);
  // The bound script now waits in its own /KEYWAIT, so the main script has not gone past its wait.
  EXPECT_EQ(g.Var("story"), 0);
  EXPECT_EQ(button.buttonState, kButtonNormal);  // a system script starts with no button hot
}

TEST_F(CommandsTest, ConfigurationBarsChangeTheSystemVariables) {
  g.game->systemMemory.Assign("speed", "50");
  // The script first sets the bar from the stored speed, 50% of 368 = 184, then loops: it clears
  // exec, waits for a click and stores the bar's value only if exec names layer 32.
  ASSERT_EQ(Start({"/CREATEBAR <DATA1> {300,140,700,164}", "/SYSGET 'speed'", "/SETBAR <DATA1> [$ret]",
                   "/GETBAR <DATA1> [92]", "#WAIT", "/SET 'exec' \"0\"", "/KEYWAIT",
                   "/IF [$exec==32]", "/SYSSET 'speed' [$value]", "/ENDIF", "/JUMP @WAIT"}),
            kWaitClickOrTime);
  CLayer& bar = g.Layer(32);
  EXPECT_EQ(bar.layerType, LayerHBar);
  EXPECT_EQ(bar.surfaces[kBarImageThumb].x, 184);
  EXPECT_EQ(g.Var("ret"), 25);  // GETBAR [92]

  // Drag the thumb from its place to the end of the track and let go.
  input.OnMove(490, 150);
  Dispatch();
  EXPECT_EQ(bar.dragState, 1);
  input.OnLeftDown(490, 150);
  Dispatch();
  EXPECT_EQ(g.Var("hold"), 32);
  input.OnMove(800, 150);
  Dispatch();
  EXPECT_EQ(bar.surfaces[kBarImageThumb].x, 368);
  input.OnLeftUp(800, 150);
  EXPECT_TRUE(Dispatch());
  EXPECT_EQ(g.game->systemMemory.GetInt("speed"), 100);

  // To the start: 0.
  input.OnLeftDown(680, 150);
  Dispatch();
  input.OnMove(0, 150);
  Dispatch();
  input.OnLeftUp(0, 150);
  EXPECT_TRUE(Dispatch());
  EXPECT_EQ(g.game->systemMemory.GetInt("speed"), 0);
  // A click on the track beside the thumb changes nothing.
  g.game->systemMemory.Assign("speed", "7");
  // The click still ends /KEYWAIT, which takes a click anywhere, but exec is not 32, so the loop
  // skips the store. The thumb stays at 0 because /SETBAR ran only once, before the loop.
  EXPECT_TRUE(ClickAt(500, 150));
  EXPECT_EQ(g.game->systemMemory.GetInt("speed"), 7);
  EXPECT_EQ(bar.surfaces[kBarImageThumb].x, 0);
}

TEST_F(CommandsTest, FocusButtonThenReturnClicksTheSecondOfThree) {
  ASSERT_EQ(Start({"/CREATEBUTTON <BTN_1> {0,0,100,30} (100,300)", "/CREATEBUTTON <BTN_2> {0,0,100,30} (300,300)",
                   "/CREATEBUTTON <BTN_3> {0,0,100,30} (500,300)", "/FOCUSBUTTON <BTN_2>", "/KEYWAIT"}),
            kWaitClickOrTime);
  EXPECT_EQ(g.Var("x"), 300);
  EXPECT_EQ(g.Var("y"), 300);
  int x, y;
  // The focus supplies the layer number and the place to click, so the test does not depend on
  // which layer the name stands for.
  const int n = FocusedButtonAt(*g.game, x, y);
  EXPECT_EQ(g.Layer(n).x, 300);
  // The keyboard click of the window procedure.
  PressButton(*g.game, n, x, y);
  input.OnLeftDown(x, y);
  input.OnLeftUp(x, y);
  EXPECT_TRUE(Dispatch());
  EXPECT_EQ(g.Var("exec"), n);
  EXPECT_EQ(g.Var("value"), 1);
}

TEST_F(CommandsTest, ButtonRangeAndBadInput) {
  ASSERT_EQ(Start({"/BUTTONRANGE <10> <20>", "/SET 'a' [1]", "/KEYWAIT"}), kWaitClickOrTime);
  EXPECT_EQ(g.game->buttonRangeStart, 10);
  EXPECT_EQ(g.game->buttonRangeEnd, 20);
  // Without arguments /BUTTONRANGE goes back to all 50 layers and /FOCUSBUTTON drops the focus,
  // rank 255. The image indices 7 and 9 are out of range, so nothing is drawn and the script goes
  // on to its wait.
  ASSERT_EQ(Start({"/BUTTONRANGE", "/SETBUTTON <BTN_1> \"x.bmp\" [7]", "/WINDOWS <BTN_1> [9] {0,0,10,10}",
                   "/CHANGEBUTTON <BTN_1> [2]", "/FOCUSBUTTON", "/KEYWAIT"}),
            kWaitClickOrTime);
  EXPECT_EQ(g.game->buttonRangeStart, 1);
  EXPECT_EQ(g.game->buttonRangeEnd, 50);
  EXPECT_EQ(g.game->focusRank, 255);
  for (int i = 1; i <= kLayerCount; ++i) EXPECT_FALSE(g.Layer(i).HasVisibleImage()) << i;
}

TEST_F(CommandsTest, WindowCommandsDrawTheirStyles) {
  ASSERT_EQ(Start({"/WINDOWS <PAGE1> [0] {0,0,100,50}", "/WINDOWL <PAGE1> [1] {0,0,100,50}",
                   "/WINDOWSX <PAGE1> [2] {0,0,100,50}", "/WINDOWLX <PAGE1> [3] {10,10,100,50}", "/KEYWAIT"}),
            kWaitClickOrTime);
  // Each command has its own frame style and the bracketed number picks the image, so image k must
  // have style k. The layer is found by its pictures; the last rectangle runs from 10 to 100,
  // hence the width of 90.
  for (int i = 1; i <= kLayerCount; ++i) {
    const CLayer& layer = g.Layer(i);
    if (!layer.surfaces[0].HasPixels()) continue;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(layer.surfaces[k].kind, KindFrame + uint32_t(k));
    EXPECT_EQ(layer.surfaces[3].x, 10);
    EXPECT_EQ(layer.surfaces[3].width, 90);
    return;
  }
  FAIL() << "no layer got the panels";
}

}  // namespace
