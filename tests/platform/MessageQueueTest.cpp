/*
 * Checks the process-wide message queue: posts from several threads, waiting with a timeout, and
 * looking for a message by id. Each test empties the queue first, as messages outlive the test
 * that posted them.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/MessageQueue.h"

TEST(MessageQueue, KeepsOrderAcrossThreads) {
  ClearMessages();
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([t] {
      for (int i = 0; i < 1000; ++i) PostMessage(MsgSoundState, t, i);
    });
  }
  for (auto& p : posters) p.join();
  int last[4] = {-1, -1, -1, -1};
  int count = 0;
  SMessage m;
  while (PeekMessage(m)) {
    ASSERT_EQ(m.id, MsgSoundState);
    ASSERT_LT(m.wParam, 4u);
    // Threads may interleave freely; only the order within one poster is fixed, so each has its
    // own counter.
    EXPECT_EQ(m.lParam, last[m.wParam] + 1);  // each poster's messages arrive in its order
    last[m.wParam] = static_cast<int>(m.lParam);
    ++count;
  }
  EXPECT_EQ(count, 4000);
}

TEST(MessageQueue, WaitWakesOnPostAndTimesOut) {
  ClearMessages();
  EXPECT_FALSE(WaitMessage(1));
  std::thread poster([] { PostMessage(kWmTimer); });
  EXPECT_TRUE(WaitMessage(5000));
  poster.join();
  EXPECT_TRUE(HasMessage(kWmTimer));
  EXPECT_FALSE(HasMessage(kWmUser));
  ClearMessages();
  EXPECT_FALSE(HasMessage(kWmTimer));
}
