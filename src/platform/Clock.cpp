/*
 * Provides ticks, local date and time, and sleeping from either the system clocks or a virtual
 * clock that moves only through AdvanceVirtualClock. UseVirtualClock stores the starting day and
 * time of day and zeroes the elapsed count; GetTickCount and GetLocalTime then work from those
 * values. The state belongs to the current platform and is guarded by its mutex, which is not
 * recursive, so code holding it must not call these functions. ParseLocalTime stands apart and
 * turns text into a date without touching the state.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/PlatformState.h"

namespace {

using SClockState = CPlatform::SClockState;

SClockState& State() { return CurrentPlatform().clock; }

// Real ticks count from here on a steady clock, so changing the system time does not make them
// jump.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March, which puts the leap day last; January and February therefore belong to
  // the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, again with years that start in March.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days before dividing: the last day of an era, 146096,
  // becomes 145999 and gives year 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The month must be 1 to 12, since it indexes the table.
  return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

uint32_t GetTickCount() {
  SClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.virtualClock) return static_cast<uint32_t>(s.virtualMs);
  const auto elapsed = std::chrono::steady_clock::now() - kProcessStart;
  // The 32-bit count wraps after about 49.7 days, so intervals should be taken as unsigned
  // differences.
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void GetLocalTime(SDateTime& out) {
  SClockState& s = State();
  std::unique_lock<std::mutex> guard(s.lock);
  if (s.virtualClock) {
    // The sum may pass midnight: a start at 23:59 plus 120000 ms is 86460000, which gives the next
    // day at 00:01.
    const int64_t total = s.startMsOfDay + static_cast<int64_t>(s.virtualMs);
    const int64_t days = s.startDays + total / 86400000;
    const int64_t ms = total % 86400000;
    CivilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(ms / 3600000);
    out.minute = static_cast<int>(ms / 60000 % 60);
    out.second = static_cast<int>(ms / 1000 % 60);
    out.milliseconds = static_cast<int>(ms % 1000);
    out.dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    return;
  }
  // The system clock needs none of the shared state, so the lock is not held during the calls
  // below.
  guard.unlock();
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  out.milliseconds = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  out.dayOfWeek = tm.tm_wday;
}

void Sleep(uint32_t ms) {
  // Virtual time does not move here either; a loop that waits for a later tick needs
  // AdvanceVirtualClock to be called.
  if (IsVirtualClock()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void UseVirtualClock(const SDateTime& start) {
  SClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.virtualClock = true;
  s.virtualMs = 0;
  s.startDays = DaysFromCivil(start.year, static_cast<unsigned>(start.month),
                              static_cast<unsigned>(start.day));
  // The milliseconds of `start` are not used, so virtual time begins on a whole second: 13:30:05
  // gives 48605000.
  s.startMsOfDay = ((start.hour * 60 + start.minute) * 60 + start.second) * 1000LL;
}

void UseRealClock() {
  SClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.virtualClock = false;
}

bool IsVirtualClock() {
  SClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.virtualClock;
}

void AdvanceVirtualClock(uint32_t ms) {
  SClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.virtualMs += ms;
}

bool ParseLocalTime(const char* text, SDateTime& out) {
  if (!text) return false;
  // Exactly the digits and separators of "YYYY-MM-DD HH:MM" (sscanf alone would take signs and blanks).
  static const char kPattern[] = "dddd-dd-dd dd:dd";
  // A text that is too short fails at its terminator, so nothing beyond it is read.
  for (int i = 0; i < 16; ++i) {
    const char c = text[i];
    if (kPattern[i] == 'd' ? (c < '0' || c > '9') : c != kPattern[i]) return false;
  }
  if (text[16] != '\0') return false;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, used = 0;
  if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d%n", &y, &mo, &d, &h, &mi, &used) != 5) return false;
  if (text[used] != '\0') return false;
  // The month is checked before DaysInMonth uses it as an index, so this order matters. 2024-02-29
  // passes and 2023-02-29 does not.
  if (y < 1601 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 ||
      h > 23 || mi < 0 || mi > 59) {
    return false;
  }
  SDateTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = 0;
  t.milliseconds = 0;
  t.dayOfWeek = static_cast<int>(((DaysFromCivil(y, mo, d) % 7) + 7 + 4) % 7);
  // `out` is written only here, so a rejected text leaves the caller's value unchanged.
  out = t;
  return true;
}
