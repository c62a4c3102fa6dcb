#pragma once
// The engine's clock source: one periodic timer that posts WM_TIMER to the engine queue every
// 40 ms. It never queues up: while a posted tick has not been handled (`pending`), further
// callbacks only count, so a slow machine runs the engine's time more slowly instead of catching up.
// The window thread clears `pending` after each tick it handles; the interpreter sets the message
// to 0 while commands run, so no tick is posted then.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/Messages.h"

struct STimerCaps {
  uint32_t periodMin = 1;
  uint32_t periodMax = 1000000;
};

// What the platform's timer device offers (the resolution is limited to this range).
STimerCaps PlatformTimerCaps();

class CMMTimer;
using TimerCallback = void (*)(CMMTimer& timer);

class CMMTimer {
 public:
  static constexpr uint32_t kPeriodMs = 40;
  static constexpr uint32_t kResolutionMs = 10;

  CMMTimer() = default;
  ~CMMTimer();
  CMMTimer(const CMMTimer&) = delete;
  CMMTimer& operator=(const CMMTimer&) = delete;

  // Stops a running timer, clears the counters and begins the resolution (limited to caps).
  bool Setup(uint32_t resolution, const STimerCaps& caps = PlatformTimerCaps());
  // Kill, then a periodic event every delayMs calling `callback` (OnTimerEvent when null).
  // With manual events no thread is started: whoever drives the clock calls OnTimerEvent.
  void Start(uint32_t delayMs, TimerCallback callback = nullptr);
  void Kill();
  void Stop();

  // The default callback: counts and posts the message unless one is pending or the message is 0.
  void OnTimerEvent();

  void SetMessage(uint32_t message) { message_.store(message); }
  uint32_t Message() const { return message_.load(); }
  void ClearPending() { pending_.store(false); }
  void SetPending() { pending_.store(true); }
  bool IsPending() const { return pending_.load(); }
  bool IsRunning() const { return running_.load(); }
  uint32_t Ticks() const { return ticks_.load(); }
  uint32_t Resolution() const { return resolution_; }
  uint32_t EventId() const { return eventId_; }

  // Headless runs drive the timer by hand from the virtual clock.
  static void SetManualEvents(bool manual);
  static bool ManualEvents();

 private:
  void ThreadMain(uint32_t delayMs, TimerCallback callback);

  std::atomic<bool> running_{false};
  std::atomic<bool> pending_{false};
  std::atomic<uint32_t> message_{kWmTimer};
  std::atomic<uint32_t> ticks_{0};
  uint32_t eventId_ = 0;
  uint32_t resolution_ = 0;
  bool periodBegun_ = false;

  std::thread thread_;
  std::mutex stopLock_;
  std::condition_variable stopSignal_;
  bool stopRequested_ = false;
};

