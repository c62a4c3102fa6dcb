#include <signal.h>

#include <atomic>

#include "platform/StopSignals.h"

namespace {

std::atomic<CStopSignals::StopFunction> g_onStop{nullptr};
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

void OnStopSignal(int) {
  if (CStopSignals::StopFunction onStop = g_onStop.load()) onStop();
}

}  // namespace

CStopSignals::CStopSignals(StopFunction onStop) {
  g_onStop.store(onStop);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Calls the sound threads or the run are in go on; a second signal is not caught.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  // A signal ignored by whoever started the process (a shell's background job) stays ignored.
  sigaction(SIGINT, nullptr, &g_previousInt);
  sigaction(SIGTERM, nullptr, &g_previousTerm);
  if (g_previousInt.sa_handler != SIG_IGN) sigaction(SIGINT, &action, nullptr);
  if (g_previousTerm.sa_handler != SIG_IGN) sigaction(SIGTERM, &action, nullptr);
}

CStopSignals::~CStopSignals() {
  sigaction(SIGINT, &g_previousInt, nullptr);
  sigaction(SIGTERM, &g_previousTerm, nullptr);
  g_onStop.store(nullptr);
}
