/*
 * Runs one job at a time: RunJob publishes it under the mutex, then the caller and the woken
 * workers draw band numbers from a shared counter until it passes the band count. Each worker
 * joins a generation once and checks out through the working count. RunJob returns only when that
 * count is zero, so the job's fields and the caller's context outlive their use. A job must
 * therefore not start another on the same pool.
 */
#include "layers/BandWorkers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Processors.h"

CBandWorkers::CBandWorkers(int threads) {
  const int count = std::clamp(threads, 1, kMaxThreads);
  workers.reserve(size_t(count - 1));
  for (int i = 1; i < count; ++i) workers.emplace_back([this] { WorkerLoop(); });
}

CBandWorkers::~CBandWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Set under the lock, so a worker between testing the condition and going to sleep cannot miss
    // the wake-up.
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void CBandWorkers::RunJob(int bands, JobFunction function, void* context) {
  if (bands <= 0) return;
  if (workers.empty() || bands == 1) {
    for (int band = 0; band < bands; ++band) function(context, band);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    jobFunction = function;
    jobContext = context;
    bandCount = bands;
    nextBand.store(0, std::memory_order_relaxed);
    // Workers that find no band left are counted too; otherwise a late one could read the fields
    // of the next job.
    working = int(workers.size());
    ++generation;
  }
  wake.notify_all();
  TakeBands();
  std::unique_lock<std::mutex> lock(mutex);
  finished.wait(lock, [this] { return working == 0; });
}

void CBandWorkers::TakeBands() {
  // With 3 bands and two threads, 0, 1 and 2 are handed out once, and each thread stops on a
  // number of 3 or more.
  for (int band = nextBand.fetch_add(1, std::memory_order_relaxed); band < bandCount;
       band = nextBand.fetch_add(1, std::memory_order_relaxed))
    jobFunction(jobContext, band);
}

void CBandWorkers::WorkerLoop() {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex);
  while (true) {
    wake.wait(lock, [&] { return stopping || generation != seen; });
    if (stopping) return;
    seen = generation;
    lock.unlock();
    TakeBands();
    lock.lock();
    if (--working == 0) finished.notify_one();
  }
}

int ComposeThreadCount(const char* setting) {
  const int machine = std::min(UsableProcessors(), CBandWorkers::kDefaultMaxThreads);
  if (!setting || !*setting) return std::max(machine, 1);
  char* end = nullptr;
  const long wanted = std::strtol(setting, &end, 10);
  // The end test refuses "4x", and the range test refuses 0 and 65.
  if (*end == 0 && wanted >= 1 && wanted <= CBandWorkers::kMaxThreads) return int(wanted);
  std::fprintf(stderr, "velmora: VELMORA_THREADS=%s is not a number of threads from 1 to %d; the screen is drawn with %d\n",
               setting, CBandWorkers::kMaxThreads, std::max(machine, 1));
  return std::max(machine, 1);
}

CBandWorkers& ComposeWorkers() {
#ifdef __EMSCRIPTEN__
  // The browser runs the program's exit on the page's thread, which must never wait: the pool is
  // left for the end of the page's runtime, which ends its threads, instead of being joined there.
  static CBandWorkers* const workers = new CBandWorkers(ComposeThreadCount(std::getenv("VELMORA_THREADS")));
  return *workers;
#else
  static CBandWorkers workers(ComposeThreadCount(std::getenv("VELMORA_THREADS")));
  return workers;
#endif
}
