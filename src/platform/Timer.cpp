/*
 * Produces a periodic tick, from a worker thread or, with manual events, from whoever calls
 * OnTimerEvent. By default a tick ends as a message on the queue, with the pending flag holding
 * back further ones. Starting and stopping both go through Kill, which joins the old worker, so
 * one timer never has two.
 */
#include "platform/Timer.h"

#include <algorithm>
#include <chrono>

#include "platform/MessageQueue.h"
#include "platform/PlatformState.h"

STimerCaps PlatformTimerCaps() { return STimerCaps{}; }

CMMTimer::~CMMTimer() { Stop(); }

bool CMMTimer::Setup(uint32_t resolution, const STimerCaps& caps) {
  Stop();
  eventId_ = 0;
  resolution_ = 0;
  ticks_.store(0);
  pending_.store(false);
  resolution_ = std::clamp(resolution, caps.periodMin, caps.periodMax);
  // The periodic thread sleeps to absolute deadlines, so beginning a period is bookkeeping only.
  periodBegun_ = true;
  return true;
}

void CMMTimer::Start(uint32_t delayMs, TimerCallback callback) {
  Kill();
  eventId_ = CurrentPlatform().timer.nextEventId++;
  ticks_.store(0);
  running_.store(true);
  if (!ManualEvents()) {
    stopRequested_ = false;
    thread_ = std::thread(&CMMTimer::ThreadMain, this, delayMs == 0 ? 1 : delayMs, callback);
  }
}

// Id 0 means nothing is started, so a repeated call returns at once. The join waits for a running
// callback, so a callback must not call this: a thread cannot join itself.
void CMMTimer::Kill() {
  if (eventId_ == 0) return;
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> guard(stopLock_);
      stopRequested_ = true;
    }
    stopSignal_.notify_all();
    thread_.join();
  }
  eventId_ = 0;
}

void CMMTimer::Stop() {
  if (running_.load()) {
    Kill();
    running_.store(false);
  }
  periodBegun_ = false;
}

void CMMTimer::OnTimerEvent() {
  if (!running_.load()) return;
  ticks_.fetch_add(1);
  const uint32_t message = message_.load();
  if (message == 0) return;
  bool expected = false;
  // Only the caller that flips pending from false to true posts: at most one tick waits.
  if (pending_.compare_exchange_strong(expected, true)) PostMessage(message, 0, 0);
}

void CMMTimer::ThreadMain(uint32_t delayMs, TimerCallback callback) {
  auto next = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> guard(stopLock_);
  for (;;) {
    next += std::chrono::milliseconds(delayMs);
    if (stopSignal_.wait_until(guard, next, [this] { return stopRequested_; })) return;
    // A late wake-up (a suspended machine) does not produce a burst of callbacks.
    const auto now = std::chrono::steady_clock::now();
    // With a 40 ms delay, waking at 1100 for deadline 1000 makes the next one 1140; waking at 1030
    // keeps 1040.
    if (now - next > std::chrono::milliseconds(delayMs)) next = now;
    // Unlocked during the callback, so Kill can set the stop flag meanwhile and the next wait sees
    // it.
    guard.unlock();
    if (callback) {
      callback(*this);
    } else {
      OnTimerEvent();
    }
    guard.lock();
  }
}

void CMMTimer::SetManualEvents(bool manual) { CurrentPlatform().timer.manualEvents.store(manual); }
bool CMMTimer::ManualEvents() { return CurrentPlatform().timer.manualEvents.load(); }


