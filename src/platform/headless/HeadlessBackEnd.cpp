#include "platform/headless/HeadlessBackEnd.h"

#include "platform/MessageBox.h"
#include "platform/Timer.h"
#include "platform/Window.h"

void InstallHeadlessBackEnd(const SDateTime& start) {
  UseVirtualClock(start);
  CMMTimer::SetManualEvents(true);
  // The built-in window records what is asked of it and shows nothing.
  SetWindowBackEnd(nullptr);
  // Without a back end, boxes are printed to stderr and answered from the queue or by default.
  SetMessageBoxBackEnd(MessageBoxBackEnd());
}
