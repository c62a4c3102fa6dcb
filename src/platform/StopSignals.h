#pragma once
// The requests to stop that come from outside the process: SIGINT and SIGTERM on POSIX, Ctrl+C,
// Ctrl+Break and the console's close on Windows. While a CStopSignals lives, each calls onStop
// (from a signal handler or the console's thread: it may only set atomics); the same signal a
// second time ends the process the usual way. What was in place before comes back with its end.

class CStopSignals {
 public:
  using StopFunction = void (*)();
  explicit CStopSignals(StopFunction onStop);
  ~CStopSignals();
  CStopSignals(const CStopSignals&) = delete;
  CStopSignals& operator=(const CStopSignals&) = delete;
};
