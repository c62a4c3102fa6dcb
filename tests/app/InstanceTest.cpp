#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/Instance.h"

// The first holder keeps the lock; a second asks it to show its window.
TEST(InstanceLock, SecondCopyAsksTheFirstToRaise) {
  const std::string name = "__velmora_test__" + std::to_string(getpid());
  EXPECT_FALSE(TakeRaiseRequest());
  ASSERT_EQ(AcquireInstanceLock(name.c_str()), InstanceFirst);
  EXPECT_EQ(AcquireInstanceLock(name.c_str()), InstanceOther);
  bool raised = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!raised && std::chrono::steady_clock::now() < deadline) {
    raised = TakeRaiseRequest();
    if (!raised) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(raised);
  EXPECT_FALSE(TakeRaiseRequest());  // one request, taken once
  // Another name is another lock.
  EXPECT_EQ(AcquireInstanceLock((name + "b").c_str()), InstanceFirst);
}
