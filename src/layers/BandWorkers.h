#pragma once
// A small pool of worker threads, made once, that draws the bands of one large area at the same
// time: the caller's thread takes bands too, and Run returns when every band is drawn. A pool
// of one thread starts no worker and draws every band on the caller's thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CBandWorkers {
 public:
  static constexpr int kMaxThreads = 64;
  // The pool of the engine's composition, unless VELMORA_THREADS says otherwise.
  static constexpr int kDefaultMaxThreads = 8;

  // threads in all, the caller's one included (clamped to 1..kMaxThreads).
  explicit CBandWorkers(int threads);
  ~CBandWorkers();
  CBandWorkers(const CBandWorkers&) = delete;
  CBandWorkers& operator=(const CBandWorkers&) = delete;

  int Threads() const { return int(workers.size()) + 1; }

  // Calls job(band) once for every band from 0 to bands - 1, spread over the threads.
  template <class Job>
  void Run(int bands, Job& job) {
    RunJob(bands, [](void* context, int band) { (*static_cast<Job*>(context))(band); }, &job);
  }

 private:
  using JobFunction = void (*)(void*, int);
  void RunJob(int bands, JobFunction function, void* context);
  void TakeBands();
  void WorkerLoop();

  std::vector<std::thread> workers;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable finished;
  uint64_t generation = 0;  // one more for every job
  bool stopping = false;
  int working = 0;          // workers not yet done with the current job
  JobFunction jobFunction = nullptr;
  void* jobContext = nullptr;
  int bandCount = 0;
  std::atomic<int> nextBand{0};
};

// The number of threads the composition uses: the processors this process may use, at most
// kDefaultMaxThreads; VELMORA_THREADS (1 to kMaxThreads) overrides it, and 1 draws every area
// on the engine thread alone. An unusable value is said once on stderr and ignored.
int ComposeThreadCount(const char* setting);

// The composition's pool, made the first time a large area is drawn.
CBandWorkers& ComposeWorkers();
