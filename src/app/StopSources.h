#pragma once
// What stops a headless run from outside its script: SIGINT and SIGTERM, and the wall-clock
// timeout. Each only asks the running engine to stop (CEngine::RequestStop); the run and the
// interpreter notice the request and end in order.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/StopSignals.h"

class CEngine;

// While it lives, SIGINT and SIGTERM (Ctrl+C on Windows) ask the running engine to stop.
class CEngineStopSignals {
 public:
  CEngineStopSignals();

 private:
  CStopSignals signals;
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
