// The texts go to the service from a thread of their own: a service that is slow to start or
// stops answering never holds up the game. An interrupting text drops whatever still waits for
// the thread.
#include "platform/Speech.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <memory>
#include <thread>

#include "platform/PlatformState.h"

namespace {

constexpr auto kLetGoWait = std::chrono::milliseconds(1000);

struct SUtterance {
  std::string text;
  bool interrupt = false;
};

// What the engine thread and the thread that talks to the service share. The thread holds it too:
// a service that does not answer keeps its thread, and what the thread uses, after the platform
// let go of it.
struct SSpeechChannel {
  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable finished;
  std::deque<SUtterance> queue;
  bool stop = false;
  bool done = false;
};

void Work(const SSpeechBackEnd* backEnd, std::shared_ptr<SSpeechChannel> channel) {
  SSpeechChannel& s = *channel;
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

}  // namespace

// The speech service's state, the platform's.
struct SSpeechState {
  ~SSpeechState() { Close(); }

  void Send(const std::string& text, bool interrupt) {
    if (!worker.joinable()) return;
    {
      std::lock_guard<std::mutex> guard(channel->lock);
      if (interrupt) channel->queue.clear();
      channel->queue.push_back({text, interrupt});
    }
    channel->wake.notify_one();
  }

  void Close() {
    if (!worker.joinable()) return;
    std::unique_lock<std::mutex> guard(channel->lock);
    channel->stop = true;
    channel->queue.clear();
    channel->wake.notify_all();
    // A service that does not answer keeps its thread: the process goes on (or ends) without it.
    if (channel->finished.wait_for(guard, kLetGoWait, [&] { return channel->done; })) {
      guard.unlock();
      worker.join();
    } else {
      guard.unlock();
      worker.detach();
    }
  }

  const SSpeechBackEnd* backEnd = nullptr;
  bool on = false;
  std::vector<std::string> spoken;
  // The thread that talks to the service, and what it shares with the engine thread.
  std::thread worker;
  std::shared_ptr<SSpeechChannel> channel;
};

namespace {

SSpeechState& State() {
  std::shared_ptr<SSpeechState>& speech = CurrentPlatform().speech;
  if (!speech) speech = std::make_shared<SSpeechState>();
  return *speech;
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
    if (s.on) s.Send("", true);  // whatever is being said stops with it
    s.on = false;
    return true;
  }
  s.on = true;
  if (!s.worker.joinable() && s.backEnd) {
    s.channel = std::make_shared<SSpeechChannel>();
    s.worker = std::thread(Work, s.backEnd, s.channel);
  }
  return s.worker.joinable();
}

bool Speaking() { return State().on; }

const std::vector<std::string>& SpokenHistory() { return State().spoken; }

void Speak(const std::string& utf8, bool interrupt) {
  SSpeechState& s = State();
  if (!s.on || utf8.empty()) return;
  s.spoken.push_back(utf8);
  s.Send(utf8, interrupt);
}

void CloseSpeech() { State().Close(); }
