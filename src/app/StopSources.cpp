/*
 * A signal callback and a watcher thread each turn an outside event into a CEngine::RequestStop
 * call with its own reason. The timer's thread keeps a reference to the engine, so the timer must
 * be destroyed first.
 */
#include "app/StopSources.h"

#include <atomic>

#include "app/Engine.h"

namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<CEngine*>::is_always_lock_free,
              "the signal handler touches only lock-free atomics");

// Only sets the engine's atomic stop request: everything else happens on the main thread.
void OnStopSignal() {
  if (CEngine* engine = RunningEngine()) engine->RequestStop(CEngine::StopRequestSignal);
}

}  // namespace

CEngineStopSignals::CEngineStopSignals() : signals(OnStopSignal) {}

CStopTimer::CStopTimer(CEngine& engine, double seconds) {
  // The steady clock keeps a change of the system time from moving the deadline.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  watcher = std::thread([this, &engine, deadline] { Watch(engine, deadline); });
}

CStopTimer::~CStopTimer() {
  {
    // Set under the mutex, or the watcher could miss the wake between its test and its sleep.
    std::lock_guard<std::mutex> lock(mutex);
    cancelled = true;
  }
  wake.notify_all();
  watcher.join();
}

void CStopTimer::Watch(CEngine& engine, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex);
  if (!wake.wait_until(lock, deadline, [this] { return cancelled; })) {
    engine.RequestStop(CEngine::StopRequestTimeout);
  }
}
