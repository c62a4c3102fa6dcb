/*
 * Checks how CMMTimer and the message queue keep ticks from piling up. Each timer event is
 * counted, but it posts kWmTimer only if a message is set and no earlier tick is pending;
 * ClearPending then allows the next one. The fixture's tests fire events by hand, while the last
 * test runs the real timer thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/MessageQueue.h"
#include "platform/Timer.h"

namespace {

// Empties the queue, dropping messages with other ids too, so a later call counts only what was
// posted since. It does not clear the timer's pending flag.
int CountQueued(uint32_t id) {
  int n = 0;
  SMessage m;
  while (PeekMessage(m)) n += m.id == id;
  return n;
}

class TimerHandshake : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMessages();
    // Switched on before Start, so that ticks come only from the tests' own OnTimerEvent calls.
    CMMTimer::SetManualEvents(true);
    timer.Setup(CMMTimer::kResolutionMs);
    timer.Start(CMMTimer::kPeriodMs);
  }
  void TearDown() override {
    timer.Stop();
    CMMTimer::SetManualEvents(false);
    ClearMessages();
  }
  CMMTimer timer;
};

}  // namespace

TEST_F(TimerHandshake, AtMostOneTickWaitsUntilItIsHandled) {
  for (int i = 0; i < 5; ++i) timer.OnTimerEvent();
  EXPECT_EQ(timer.Ticks(), 5u);
  EXPECT_TRUE(timer.IsPending());
  EXPECT_EQ(CountQueued(kWmTimer), 1);
  // The message has been taken from the queue but the flag is still set, so this event is counted
  // and posts nothing.
  timer.OnTimerEvent();
  EXPECT_EQ(CountQueued(kWmTimer), 0);  // still pending: not handled yet
  timer.ClearPending();
  timer.OnTimerEvent();
  EXPECT_EQ(CountQueued(kWmTimer), 1);
}

TEST_F(TimerHandshake, NothingIsPostedWhileCommandsRun) {
  // Message 0 holds back posting and leaves the pending flag clear, so the first event after
  // kWmTimer is set again posts at once.
  timer.SetMessage(0);
  for (int i = 0; i < 3; ++i) timer.OnTimerEvent();
  EXPECT_EQ(timer.Ticks(), 3u);
  EXPECT_FALSE(timer.IsPending());
  EXPECT_EQ(CountQueued(kWmTimer), 0);
  timer.SetMessage(kWmTimer);
  timer.OnTimerEvent();
  EXPECT_EQ(CountQueued(kWmTimer), 1);
}

TEST_F(TimerHandshake, StartResetsTheCountAndStopEndsCallbacks) {
  timer.OnTimerEvent();
  EXPECT_EQ(CountQueued(kWmTimer), 1);
  timer.ClearPending();
  timer.Start(CMMTimer::kPeriodMs);
  EXPECT_EQ(timer.Ticks(), 0u);
  EXPECT_NE(timer.EventId(), 0u);
  timer.Kill();
  EXPECT_EQ(timer.EventId(), 0u);
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
  // An event that arrives after Stop is neither counted nor posted.
  timer.OnTimerEvent();
  EXPECT_EQ(timer.Ticks(), 0u);
  EXPECT_EQ(CountQueued(kWmTimer), 0);
}

TEST(TimerResolution, LimitedToTheDeviceRange) {
  struct Case {
    // A request of 10 is raised to a minimum of 15, kept within 1 to 1000, and lowered to a
    // maximum of 5.
    uint32_t requested, min, max, begun;
  } cases[] = {{10, 15, 1000, 15}, {10, 1, 1000, 10}, {10, 1, 5, 5}};
  for (const Case& c : cases) {
    CMMTimer timer;
    EXPECT_TRUE(timer.Setup(c.requested, STimerCaps{c.min, c.max}));
    EXPECT_EQ(timer.Resolution(), c.begun);
    EXPECT_FALSE(timer.IsPending());
  }
}

// The real timer thread against a busy window: it keeps counting, but never queues up.
TEST(TimerThread, BusyWindowSeesOneTickWaiting) {
  ClearMessages();
  CMMTimer::SetManualEvents(false);
  CMMTimer timer;
  timer.Setup(CMMTimer::kResolutionMs);
  timer.Start(5);  // a short period keeps the test quick
  // Shared by both waiting loops, so a thread that never ticks fails the test instead of hanging
  // it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (timer.Ticks() < 6 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GE(timer.Ticks(), 6u);
  // Six or more ticks have left one message, because nothing cleared the flag. This call also
  // removes it, so the one counted at the end was posted after ClearPending.
  EXPECT_EQ(CountQueued(kWmTimer), 1);
  timer.ClearPending();
  const uint32_t before = timer.Ticks();
  while (!timer.IsPending() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(timer.Ticks(), before);
  timer.Stop();
  const uint32_t stopped = timer.Ticks();
  // Four periods of 5 ms: a thread still running after Stop would have time to raise the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(timer.Ticks(), stopped);
  EXPECT_EQ(CountQueued(kWmTimer), 1);
}
