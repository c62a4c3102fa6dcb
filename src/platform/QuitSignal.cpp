#include "platform/QuitSignal.h"

#include <csignal>

namespace {

// Written by the signal handler, read by the engine thread: a lock-free atomic is all a handler may touch.
volatile std::sig_atomic_t g_signalled = 0;

extern "C" void OnQuitSignal(int) { g_signalled = 1; }

}  // namespace

void InstallQuitSignals() {
  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);
}

bool QuitSignalled() { return g_signalled != 0; }
