#pragma once
// What stops a headless run from outside its script: SIGINT and SIGTERM, and the wall-clock
// timeout. Each only asks the running engine to stop (CEngine::RequestStop); the run and the
// interpreter notice the request and end in order.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <signal.h>
#include <thread>

class CEngine;

// While it lives, SIGINT and SIGTERM ask the running engine to stop; the same signal a second
// time ends the process the usual way. The handlers in place before come back with its end.
class CStopSignals {
 public:
  CStopSignals();
  ~CStopSignals();
  CStopSignals(const CStopSignals&) = delete;
  CStopSignals& operator=(const CStopSignals&) = delete;

 private:
  struct sigaction previousInt {};
  struct sigaction previousTerm {};
};

// Asks the engine to stop once the given wall-clock time has passed, unless it ends first.
class CStopTimer {
 public:
  CStopTimer(CEngine& engine, double seconds);
  ~CStopTimer();
  CStopTimer(const CStopTimer&) = delete;
  CStopTimer& operator=(const CStopTimer&) = delete;

 private:
  void Watch(CEngine& engine, std::chrono::steady_clock::time_point deadline);

  std::mutex mutex;
  std::condition_variable wake;
  bool cancelled = false;
  std::thread watcher;  // last: it starts once the rest exists
};
