/*
 * Keeps messages in order of arrival behind one mutex, so that other threads can post while the
 * engine thread reads. A post stores the message, then wakes a thread blocked in WaitMessage and
 * calls the waker if one is set. WaitMessage leaves the message in place for PeekMessage to take.
 */
#include "platform/MessageQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/PlatformState.h"

namespace {

using SQueue = CPlatform::SQueueState;

SQueue& Queue() { return CurrentPlatform().queue; }

}  // namespace

void PostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
  SQueue& q = Queue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    q.messages.push_back(SMessage{id, wParam, lParam});
  }
  q.ready.notify_one();
  // The pointer is loaded once, so a waker removed between test and call cannot turn into a null
  // call. The lock is already released, so the waker may use the queue.
  if (void (*waker)() = q.waker.load()) waker();
}

void SetPostWaker(void (*waker)()) { Queue().waker = waker; }

bool QueueEmpty() {
  SQueue& q = Queue();
  std::lock_guard<std::mutex> guard(q.lock);
  return q.messages.empty();
}

bool PeekMessage(SMessage& out) {
  SQueue& q = Queue();
  std::lock_guard<std::mutex> guard(q.lock);
  if (q.messages.empty()) {
    return false;
  }
  out = q.messages.front();
  q.messages.pop_front();
  return true;
}

bool WaitMessage(int timeoutMs) {
  SQueue& q = Queue();
  std::unique_lock<std::mutex> guard(q.lock);
  // The predicate lets an already queued message return at once and ignores spurious wake-ups.
  return q.ready.wait_for(guard, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                          [&] { return !q.messages.empty(); });
}

bool HasMessage(uint32_t id) {
  SQueue& q = Queue();
  std::lock_guard<std::mutex> guard(q.lock);
  for (const SMessage& m : q.messages) {
    if (m.id == id) {
      return true;
    }
  }
  return false;
}

int TakeMessages(uint32_t id) {
  SQueue& q = Queue();
  std::lock_guard<std::mutex> guard(q.lock);
  int taken = 0;
  for (auto it = q.messages.begin(); it != q.messages.end();) {
    if (it->id == id) {
      it = q.messages.erase(it);
      ++taken;
    } else {
      ++it;
    }
  }
  return taken;
}

void ClearMessages() {
  SQueue& q = Queue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.messages.clear();
}
