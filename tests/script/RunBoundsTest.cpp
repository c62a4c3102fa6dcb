// The interpreter's bounds on a script that never waits: a number of commands without a wait,
// and a stop asked from another thread. Either leaves the script at the command it was about to
// execute and runs nothing more.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "TestEngine.h"
#include "TestUtil.h"
#include "platform/MessageQueue.h"
#include "script/CommandIds.h"
#include "script/GameSystem.h"

namespace {

const char kLoop[] = "/SET 'a' \"1\"\r\n#L\r\n/JUMP @L\r\n";

class RunBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearMessages(); }

  void Load(const std::string& script) {
    dir.Write("main.scx", script);
    ASSERT_TRUE(engine.game->LoadMainScript("main.scx"));
  }
  CGameSystem& Game() { return *engine.game; }
  int32_t Command() { return Game().scenario->CurrentFrame().command; }

  CGameDir dir;
  CFatalGuard guard;
  CTestEngine engine;
};

TEST_F(RunBoundsTest, TheCommandBoundStopsALoopAtTheCommandItWouldRunNext) {
  Load(kLoop);
  Game().bounds.maxCommands = 1000;
  EXPECT_EQ(Game().RunScript(), kWaitRun);
  EXPECT_TRUE(Game().Stopped());
  EXPECT_TRUE(Game().StoppedByCommandBound());
  EXPECT_STREQ(Game().workMemory.GetValue("a"), "1");
  EXPECT_EQ(Command(), 1);  // the JUMP
  EXPECT_EQ(Game().Params().commandId, kCmdJump);
  EXPECT_FALSE(Game().IsRunning());
  // Stopped for good: a later run executes nothing.
  Game().workMemory.Assign("a", "0");
  Game().RunScript();
  EXPECT_STREQ(Game().workMemory.GetValue("a"), "0");
  EXPECT_EQ(Command(), 1);
}

TEST_F(RunBoundsTest, EveryWaitStartsTheCountAfresh) {
  // Three commands a round, the last of them a wait.
  Load("#L\r\n/SET 'a' \"1\"\r\n/KEYWAIT\r\n/JUMP @L\r\n");
  Game().bounds.maxCommands = 3;
  for (int round = 0; round < 5; ++round) {
    EXPECT_EQ(Game().RunScript(), kWaitClickOrTime) << round;
    EXPECT_FALSE(Game().Stopped()) << round;
  }
  Game().bounds.maxCommands = 2;
  Game().RunScript();  // JUMP, SET, and the KEYWAIT is one too many
  EXPECT_TRUE(Game().StoppedByCommandBound());
  EXPECT_EQ(Game().Params().commandId, kCmdKeywait);
}

TEST_F(RunBoundsTest, AStopRequestFromAnotherThreadEndsALoopWithoutABound) {
  Load(kLoop);
  std::atomic<int> request{0};
  Game().bounds.stopRequest = &request;
  std::thread stopper([&request] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    request.store(1);
  });
  Game().RunScript();
  stopper.join();
  EXPECT_TRUE(Game().Stopped());
  EXPECT_FALSE(Game().StoppedByCommandBound());
  EXPECT_EQ(Game().Params().commandId, kCmdJump);
}

TEST_F(RunBoundsTest, ARequestMadeBeforeTheRunLetsNoCommandRun) {
  Load(kLoop);
  std::atomic<int> request{2};
  Game().bounds.stopRequest = &request;
  Game().RunScript();
  EXPECT_TRUE(Game().Stopped());
  EXPECT_EQ(Game().workMemory.GetValue("a"), nullptr);
}

}  // namespace
