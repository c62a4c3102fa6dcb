#include "platform/QuitSignal.h"

#include <csignal>

namespace {

// Written by the signal handler, read by the engine thread: a lock-free atomic is all a handler may touch.
volatile std::sig_atomic_t g_signalled = 0;

}  // namespace

void MarkQuitSignalled() { g_signalled = 1; }

bool QuitSignalled() { return g_signalled != 0; }
