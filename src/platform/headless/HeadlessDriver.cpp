#include "platform/headless/HeadlessDriver.h"

namespace {

bool Start(const SPlatformOptions& options) {
  UseVirtualClock(options.startTime);
  return true;
}

void Stop() { UseRealClock(); }

}  // namespace

// The built-in window (a null table) records what is asked of it and shows nothing; without a
// message-box function boxes are printed to stderr and answered from the queue or by default.
const SPlatformDriver kHeadlessDriver = {
    "headless", Start, Stop, /*window=*/nullptr, /*messageBox=*/nullptr,
    /*openAudio=*/nullptr, /*closeAudio=*/nullptr, /*manualTimer=*/true, /*acquireInstance=*/nullptr,
};
