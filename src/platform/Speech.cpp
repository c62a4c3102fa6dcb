// The texts go to the service from a thread of their own: a service that is slow to start or
// stops answering never holds up the game. An interrupting text drops whatever still waits for
// the thread.
#include "platform/Speech.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr auto kLetGoWait = std::chrono::milliseconds(1000);

struct SUtterance {
  std::string text;
  bool interrupt = false;
};

struct SSpeechState {
  const SSpeechBackEnd* backEnd = nullptr;
  bool on = false;
  std::vector<std::string> spoken;
  // The thread that talks to the service, and what waits for it.
  std::thread worker;
  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable finished;
  std::deque<SUtterance> queue;
  bool stop = false;
  bool done = false;
};

SSpeechState& State() {
  static SSpeechState state;
  return state;
}

void Work(const SSpeechBackEnd* backEnd) {
  SSpeechState& s = State();
  const bool open = backEnd->open && backEnd->open();
  for (;;) {
    SUtterance next;
    {
      std::unique_lock<std::mutex> guard(s.lock);
      s.wake.wait(guard, [&] { return s.stop || !s.queue.empty(); });
      if (s.stop) break;
      next = std::move(s.queue.front());
      s.queue.pop_front();
    }
    if (open && backEnd->speak) backEnd->speak(next.text, next.interrupt);
  }
  if (open && backEnd->close) backEnd->close();
  std::lock_guard<std::mutex> guard(s.lock);
  s.done = true;
  s.finished.notify_all();
}

void Send(const std::string& text, bool interrupt) {
  SSpeechState& s = State();
  if (!s.worker.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (interrupt) s.queue.clear();
    s.queue.push_back({text, interrupt});
  }
  s.wake.notify_one();
}

}  // namespace

void SetSpeechBackEnd(const SSpeechBackEnd* backEnd) {
  SSpeechState& s = State();
  if (s.backEnd == backEnd) return;
  CloseSpeech();
  s.backEnd = backEnd;
}

bool SetSpeaking(bool on) {
  SSpeechState& s = State();
  if (!on) {
    if (s.on) Send("", true);  // whatever is being said stops with it
    s.on = false;
    return true;
  }
  s.on = true;
  if (!s.worker.joinable() && s.backEnd) {
    s.stop = false;
    s.done = false;
    s.worker = std::thread(Work, s.backEnd);
  }
  return s.worker.joinable();
}

bool Speaking() { return State().on; }

const std::vector<std::string>& SpokenHistory() { return State().spoken; }

void Speak(const std::string& utf8, bool interrupt) {
  SSpeechState& s = State();
  if (!s.on || utf8.empty()) return;
  s.spoken.push_back(utf8);
  Send(utf8, interrupt);
}

void CloseSpeech() {
  SSpeechState& s = State();
  if (!s.worker.joinable()) return;
  std::unique_lock<std::mutex> guard(s.lock);
  s.stop = true;
  s.queue.clear();
  s.wake.notify_all();
  // A service that does not answer keeps its thread: the process goes on (or ends) without it.
  if (s.finished.wait_for(guard, kLetGoWait, [&] { return s.done; })) {
    guard.unlock();
    s.worker.join();
  } else {
    guard.unlock();
    s.worker.detach();
  }
}
