// The window procedure in-process, on the headless back end: the rules that a drive file
// cannot reach (a tick while the exit question is open, re-entry, messages without an engine).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "app/ShellServices.h"
#include "app/WindowProc.h"
#include "platform/InputState.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Timer.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/headless/AudioVirtualOutput.h"
#include "platform/headless/HeadlessBackEnd.h"
#include "script/GameSystem.h"
#include "sound/SoundSystem.h"

namespace {

struct SRecorded {
  std::vector<int> voiceStates;
  int pressedLayer = 0, pressX = -1, pressY = -1;
};
SRecorded g_recorded;

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-shell-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir + "/scx");
    char cwd[4096];
    oldDir = getcwd(cwd, sizeof cwd);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    g_recorded = SRecorded{};
    ClearMessages();
    ClearMessageBoxHistory();
    ClearMessageBoxAnswers();
    InstallHeadlessBackEnd(SDateTime{});
    InstallShellServices();
  }
  void TearDown() override {
    if (ShellGame()) ShutDownAndDestroyWindow();
    exitConfirmOpen = mouseBusy = skipKeyHeld = false;
    ClearMessages();
    ClearMessageBoxAnswers();
    UseRealClock();
    CMMTimer::SetManualEvents(false);
    EXPECT_EQ(chdir(oldDir.c_str()), 0);
    std::filesystem::remove_all(dir);
  }
  void Script(const char* text) { std::ofstream(dir + "/scx/init_system.scx", std::ios::binary) << text; }
  // Handles the queue the way the message loop does; false once WM_QUIT was taken.
  bool Drain() {
    SMessage m;
    while (PeekMessage(m)) {
      if (m.id == kWmQuit) return false;
      WindowProc(m.id, m.wParam, m.lParam);
    }
    return true;
  }
  void Tick() {
    MainTimer()->SetPending();
    SendMessage(kWmTimer);
  }
  void Start(const char* script) {
    Script(script);
    ASSERT_TRUE(StartUp());
    ASSERT_TRUE(Drain());  // WM_USER continues the start script
  }
  std::string dir, oldDir;
};

}  // namespace

TEST_F(ShellFixture, TicksAdvanceNothingWhileTheExitQuestionIsOpen) {
  Start("/WAIT\r\n/WAIT [400]\r\n/SET 'w' \"1\"\r\n/KEYWAIT\r\n");
  CGameSystem* game = ShellGame();
  ASSERT_EQ(game->waitCounter, 400);
  Tick();
  EXPECT_EQ(game->waitCounter, 360);
  EXPECT_FALSE(MainTimer()->IsPending());
  exitConfirmOpen = true;
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(game->waitCounter, 360);
  EXPECT_TRUE(MainTimer()->IsPending());  // stays set: no further tick is posted
  exitConfirmOpen = false;
  Tick();
  EXPECT_EQ(game->waitCounter, 320);
}

TEST_F(ShellFixture, CancelledExitClearsPendingAndTicksGoOn) {
  Start("/WAIT\r\n/WAIT [400]\r\n/KEYWAIT\r\n");
  QueueMessageBoxAnswer(kIdCancel);
  MainTimer()->SetPending();
  SendMessage(kWmClose, 0);
  EXPECT_FALSE(exitConfirmOpen);
  EXPECT_FALSE(MainTimer()->IsPending());
  ASSERT_NE(ShellGame(), nullptr);
  Tick();
  EXPECT_EQ(ShellGame()->waitCounter, 360);
}

TEST_F(ShellFixture, CloseWithoutAskingShutsDownAndEndsTheLoop) {
  Start("/WAIT\r\n/KEYWAIT\r\n");
  SendMessage(kWmClose, 1);
  EXPECT_TRUE(MessageBoxHistory().empty());
  EXPECT_EQ(ShellGame(), nullptr);
  EXPECT_EQ(MainTimer(), nullptr);
  EXPECT_FALSE(MainWindowExists());
  EXPECT_FALSE(Drain());  // WM_DESTROY posted the quit message
  // Whatever arrives afterwards finds no engine and does nothing.
  SendMessage(kWmTimer);
  SendMessage(kWmLButtonUp, 0, MakePointLParam(5, 5));
  SendMessage(kWmKeyDown, kVkReturn, 1);
  SendMessage(kWmUser);
  EXPECT_FALSE(IsAcceptingInput());
}

TEST_F(ShellFixture, MouseInputDoesNotReenterWhileBusy) {
  Start("/WAIT\r\n/KEYWAIT\r\n/SET 'c' \"1\"\r\n/KEYWAIT\r\n");
  mouseBusy = true;
  SendMessage(kWmLButtonDown, 0, MakePointLParam(10, 10));
  SendMessage(kWmLButtonUp, 0, MakePointLParam(10, 10));
  EXPECT_EQ(ShellGame()->workMemory.GetValue("c"), nullptr);
  mouseBusy = false;
  SendMessage(kWmLButtonDown, 0, MakePointLParam(10, 10));
  SendMessage(kWmLButtonUp, 0, MakePointLParam(10, 10));
  ASSERT_NE(ShellGame()->workMemory.GetValue("c"), nullptr);
  EXPECT_FALSE(mouseBusy);
}

TEST_F(ShellFixture, ClickDuringTimedWaitIsNotSampled) {
  Start("/WAIT\r\n/WAIT [400]\r\n/KEYWAIT\r\n");
  ASSERT_FALSE(IsAcceptingInput());
  SendMessage(kWmLButtonDown, 0, MakePointLParam(10, 10));
  SendMessage(kWmLButtonUp, 0, MakePointLParam(10, 10));
  EXPECT_EQ(ShellInput().x, -1);  // never sampled
  EXPECT_EQ(ShellGame()->waitCounter, 400);
}

TEST_F(ShellFixture, ReturnPressesTheFocusedButtonAtItsPosition) {
  Start("/WAIT\r\n/KEYWAIT\r\n/KEYWAIT\r\n");
  ShellServices().focusedButton = [](CGameSystem&, int& x, int& y) {
    x = 30;
    y = 40;
    return 5;
  };
  ShellServices().pressButton = [](CGameSystem&, int layer, int x, int y) {
    g_recorded.pressedLayer = layer;
    g_recorded.pressX = x;
    g_recorded.pressY = y;
  };
  SendMessage(kWmKeyDown, kVkReturn, 1);
  EXPECT_EQ(g_recorded.pressedLayer, 5);
  EXPECT_EQ(g_recorded.pressX, 30);
  EXPECT_EQ(g_recorded.pressY, 40);
  EXPECT_EQ(ShellGame()->workMemory.GetInt("x"), 30);
  EXPECT_EQ(ShellGame()->workMemory.GetInt("y"), 40);
}

TEST_F(ShellFixture, OnlyTheVoiceChannelSetsTheVoiceFlag) {
  CAudioVirtualOutput audio;
  Start("/WAIT\r\n/SYSTEMBOOT 'sound'\r\n/KEYWAIT\r\n");
  ASSERT_NE(GetSoundSystem(), nullptr);
  ShellServices().setVoicePlaying = [](bool playing) { g_recorded.voiceStates.push_back(playing); };
  const auto stream = [](int channel) {
    return reinterpret_cast<uintptr_t>(GetSoundSystem()->Channel(channel));
  };
  SendMessage(MsgSoundState, stream(1), 0);  // the music channel: ignored
  SendMessage(MsgSoundState, 12345, 0);      // no channel at all: ignored
  SendMessage(MsgSoundState, stream(0), 0);
  SendMessage(MsgSoundState, stream(0), 1);
  SendMessage(MsgSoundState, stream(0), 0);
  SendMessage(MsgSoundState, stream(0), 2);
  EXPECT_EQ(g_recorded.voiceStates, (std::vector<int>{1, 0, 1, 0}));
  ShutDownAndDestroyWindow();  // the sound system goes before the audio device
  EXPECT_EQ(GetSoundSystem(), nullptr);
}

TEST_F(ShellFixture, DroppedPathIsCutTo126Bytes) {
  Start("/WAIT\r\n/SYSTEMBOOT 'dragdrop'\r\n/KEYWAIT\r\n");
  const std::string longName = "scx/" + std::string(150, 'a') + ".scx";
  PostDroppedFiles({longName});
  ClearMessageBoxHistory();
  ASSERT_TRUE(Drain());
  // The cut name cannot be loaded; the box names the 126 bytes that were tried.
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  EXPECT_EQ(MessageBoxHistory()[0].text, longName.substr(0, 126));
}

TEST_F(ShellFixture, StartScriptRunsUpToItsFirstWaitBeforeTheWindowExists) {
  Script("/SET 'a' \"1\"\r\n/WAIT\r\n/SET 'b' \"2\"\r\n/KEYWAIT\r\n");
  ASSERT_TRUE(StartUp());
  CGameSystem* game = ShellGame();
  EXPECT_NE(game->workMemory.GetValue("a"), nullptr);
  EXPECT_EQ(game->workMemory.GetValue("b"), nullptr);
  // No tick before WM_USER continues it.
  MainTimer()->OnTimerEvent();
  EXPECT_FALSE(HasMessage(kWmTimer));
  ASSERT_TRUE(Drain());
  EXPECT_NE(game->workMemory.GetValue("b"), nullptr);
  MainTimer()->OnTimerEvent();
  EXPECT_TRUE(HasMessage(kWmTimer));
}
