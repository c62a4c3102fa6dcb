// Every test of every test program runs on a platform of its own, made before its fixture and
// destroyed after it: a box answer queued, a message left in the queue or a window left open by
// one test is not there for the next.

#include <gtest/gtest.h>

#include <memory>

#include "platform/PlatformState.h"

namespace {

class CPlatformPerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { platform = std::make_unique<CPlatform>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { platform.reset(); }

  std::unique_ptr<CPlatform> platform;
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CPlatformPerTest);
  return true;
}();

}  // namespace
