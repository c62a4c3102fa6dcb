// The window procedure in-process, on the headless back end: the rules that a drive file
// cannot reach (a tick while the exit question is open, re-entry, messages without an engine).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../buttons/ButtonFixture.h"
#include "app/Engine.h"
#include "app/Shell.h"
#include "app/StartFolder.h"
#include "app/WindowProc.h"
#include "script/InputState.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Timer.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/headless/AudioVirtualOutput.h"
#include "platform/headless/HeadlessDriver.h"
#include "script/GameSystem.h"
#include "services/CommandsButtons.h"
#include "sound/SoundSystem.h"

namespace {

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-shell-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir + "/scx");
    char cwd[4096];
    oldDir = getcwd(cwd, sizeof cwd);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ClearMessages();
    ClearMessageBoxHistory();
    ClearMessageBoxAnswers();
    StartPlatform(kHeadlessDriver, SPlatformOptions{});
    engine = std::make_unique<CEngine>();
  }
  void TearDown() override {
    if (engine->Game()) engine->ShutDownAndDestroyWindow();
    engine.reset();
    ClearMessages();
    ClearMessageBoxAnswers();
    StopPlatform();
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
    engine->timer->SetPending();
    SendMessage(kWmTimer);
  }
  void Start(const char* script) {
    Script(script);
    ASSERT_TRUE(engine->StartUp());
    ASSERT_TRUE(Drain());  // WM_USER continues the start script
  }
  CGameSystem* Game() const { return engine->Game(); }
  std::string dir, oldDir;
  std::unique_ptr<CEngine> engine;
};

}  // namespace

TEST_F(ShellFixture, TicksAdvanceNothingWhileTheExitQuestionIsOpen) {
  Start("/WAIT\r\n/WAIT [400]\r\n/SET 'w' \"1\"\r\n/KEYWAIT\r\n");
  CGameSystem* game = engine->Game();
  ASSERT_EQ(game->waitCounter, 400);
  Tick();
  EXPECT_EQ(game->waitCounter, 360);
  EXPECT_FALSE(engine->timer.get()->IsPending());
  engine->exitConfirmOpen = true;
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(game->waitCounter, 360);
  EXPECT_TRUE(engine->timer.get()->IsPending());  // stays set: no further tick is posted
  engine->exitConfirmOpen = false;
  Tick();
  EXPECT_EQ(game->waitCounter, 320);
}

TEST_F(ShellFixture, CancelledExitClearsPendingAndTicksGoOn) {
  Start("/WAIT\r\n/WAIT [400]\r\n/KEYWAIT\r\n");
  QueueMessageBoxAnswer(kIdCancel);
  engine->timer.get()->SetPending();
  SendMessage(kWmClose, 0);
  EXPECT_FALSE(engine->exitConfirmOpen);
  EXPECT_FALSE(engine->timer.get()->IsPending());
  ASSERT_NE(engine->Game(), nullptr);
  Tick();
  EXPECT_EQ(engine->Game()->waitCounter, 360);
}

TEST_F(ShellFixture, CloseWithoutAskingShutsDownAndEndsTheLoop) {
  Start("/WAIT\r\n/KEYWAIT\r\n");
  SendMessage(kWmClose, 1);
  EXPECT_TRUE(MessageBoxHistory().empty());
  EXPECT_EQ(engine->Game(), nullptr);
  EXPECT_EQ(engine->timer.get(), nullptr);
  EXPECT_FALSE(MainWindowExists());
  EXPECT_FALSE(Drain());  // WM_DESTROY posted the quit message
  // Whatever arrives afterwards finds no engine and does nothing.
  SendMessage(kWmTimer);
  SendMessage(kWmLButtonUp, 0, MakePointLParam(5, 5));
  SendMessage(kWmKeyDown, kVkReturn, 1);
  SendMessage(kWmUser);
  EXPECT_FALSE(IsAcceptingInput(*engine));
}

TEST_F(ShellFixture, MouseInputDoesNotReenterWhileBusy) {
  Start("/WAIT\r\n/KEYWAIT\r\n/SET 'c' \"1\"\r\n/KEYWAIT\r\n");
  engine->step.mouseBusy = true;
  SendMessage(kWmLButtonDown, 0, MakePointLParam(10, 10));
  SendMessage(kWmLButtonUp, 0, MakePointLParam(10, 10));
  EXPECT_EQ(engine->Game()->workMemory.GetValue("c"), nullptr);
  engine->step.mouseBusy = false;
  SendMessage(kWmLButtonDown, 0, MakePointLParam(10, 10));
  SendMessage(kWmLButtonUp, 0, MakePointLParam(10, 10));
  ASSERT_NE(engine->Game()->workMemory.GetValue("c"), nullptr);
  EXPECT_FALSE(engine->step.mouseBusy);
}

TEST_F(ShellFixture, ClickDuringTimedWaitIsNotSampled) {
  Start("/WAIT\r\n/WAIT [400]\r\n/KEYWAIT\r\n");
  ASSERT_FALSE(IsAcceptingInput(*engine));
  SendMessage(kWmLButtonDown, 0, MakePointLParam(10, 10));
  SendMessage(kWmLButtonUp, 0, MakePointLParam(10, 10));
  EXPECT_EQ(Game()->input.x, -1);  // never sampled
  EXPECT_EQ(engine->Game()->waitCounter, 400);
}

TEST_F(ShellFixture, ReturnPressesTheFocusedButtonAtItsPosition) {
  Start("/WAIT\r\n/KEYWAIT\r\n/KEYWAIT\r\n");
  MakeTestButton(*Game()->layers[5], 30, 40, 100, 40);
  ASSERT_TRUE(FocusButton(*Game(), 5));
  SendMessage(kWmKeyDown, kVkReturn, 1);
  // The press and the click land on the button's corner: the click names it.
  EXPECT_EQ(Game()->workMemory.GetInt("exec"), 5);
  EXPECT_EQ(Game()->workMemory.GetInt("x"), 30);
  EXPECT_EQ(Game()->workMemory.GetInt("y"), 40);
}

TEST_F(ShellFixture, OnlyTheVoiceChannelSetsTheVoiceFlag) {
  CAudioVirtualOutput audio;
  Start("/WAIT\r\n/SYSTEMBOOT 'sound'\r\n/KEYWAIT\r\n");
  ASSERT_NE(Game()->sound.get(), nullptr);
  CSoundSystem* sound = Game()->sound.get();
  const bool& playing = Game()->backlog->window.voicePlaying;
  const auto stream = [sound](int channel) { return reinterpret_cast<uintptr_t>(sound->Channel(channel)); };
  std::vector<int> states;
  const auto send = [&](uintptr_t s, intptr_t state) {
    SendMessage(MsgSoundState, s, state);
    states.push_back(playing);
  };
  send(stream(0), 0);
  send(stream(1), 1);  // the music channel: ignored
  send(12345, 1);      // no channel at all: ignored
  send(stream(0), 1);
  send(stream(0), 0);
  send(stream(0), 2);
  EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 0, 1, 0}));
  engine->ShutDownAndDestroyWindow();  // the sound system goes before the audio device
  EXPECT_EQ(engine->Game(), nullptr);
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
  ASSERT_TRUE(engine->StartUp());
  CGameSystem* game = engine->Game();
  EXPECT_NE(game->workMemory.GetValue("a"), nullptr);
  EXPECT_EQ(game->workMemory.GetValue("b"), nullptr);
  // No tick before WM_USER continues it.
  engine->timer.get()->OnTimerEvent();
  EXPECT_FALSE(HasMessage(kWmTimer));
  ASSERT_TRUE(Drain());
  EXPECT_NE(game->workMemory.GetValue("b"), nullptr);
  engine->timer.get()->OnTimerEvent();
  EXPECT_TRUE(HasMessage(kWmTimer));
}

// Started without a game folder: the current folder when it holds a game, else the program's own
// folder when that one does, said; the game is found as the engine finds it, in any case.
TEST(DefaultGameFolder, TheCurrentFolderThenTheProgramsOwn) {
  char pattern[] = "/tmp/velmora-start-XXXXXX";
  const std::string root = mkdtemp(pattern);
  const std::string none = root + "/none", archive = root + "/archive", loose = root + "/loose";
  for (const std::string& d : {none, archive, loose + "/SCX"}) std::filesystem::create_directories(d);
  std::ofstream(archive + "/SCX.ARC", std::ios::binary) << "ARCX";
  std::ofstream(loose + "/SCX/Init_System.scx", std::ios::binary) << "/END\r\n";
  struct Case {
    std::string current, program, expected;
  } cases[] = {
      {archive, loose, ""},      // a game where it was started
      {none, archive, archive},  // none there: the program's
      {none, loose, loose},
      {none, none, ""},          // none anywhere: the current folder, whose box says so
      {none, "", ""},            // the program's folder unknown
      {archive, archive, ""},
  };
  for (const Case& c : cases) {
    std::string note;
    EXPECT_EQ(DefaultGameFolder(c.current, c.program, &note), c.expected) << c.current << " " << c.program;
    if (c.expected.empty()) {
      EXPECT_TRUE(note.empty()) << note;
    } else {
      EXPECT_NE(note.find(c.expected), std::string::npos) << note;
      EXPECT_NE(note.find(c.current), std::string::npos) << note;
    }
  }
  std::filesystem::remove_all(root);
}
