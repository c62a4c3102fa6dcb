#pragma once
// The headless back end: no window and no audio device of its own (the run drives a virtual
// output), the virtual clock, a timer driven by hand, message boxes answered at once from the
// answer queue (or by default) and recorded, no single-instance lock.

#include "platform/Platform.h"

extern const SPlatformDriver kHeadlessDriver;
