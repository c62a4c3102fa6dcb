#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>

#include "platform/StopSignals.h"

namespace {

std::atomic<CStopSignals::StopFunction> g_onStop{nullptr};
std::atomic<bool> g_asked{false};

// Runs on a thread of the console's own: a second request is left to the default handling.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      if (g_asked.exchange(true)) return FALSE;
      if (CStopSignals::StopFunction onStop = g_onStop.load()) onStop();
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

CStopSignals::CStopSignals(StopFunction onStop) {
  g_onStop.store(onStop);
  g_asked.store(false);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

CStopSignals::~CStopSignals() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  g_onStop.store(nullptr);
}
