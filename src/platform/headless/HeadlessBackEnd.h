#pragma once
// The headless back end: no window and no audio device, the virtual clock, a timer driven by
// hand, message boxes answered at once from the answer queue (or by default) and recorded.

#include "platform/Clock.h"

void InstallHeadlessBackEnd(const SDateTime& start);
