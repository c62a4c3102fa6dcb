/*
 * Holds the one hook table of the process and reads the clocks, preferring an installed hook to
 * the system's own.
 */
#include "script/EngineHooks.h"

#include <chrono>
#include <ctime>

SEngineHooks& EngineHooks() {
  static SEngineHooks hooks;
  return hooks;
}

uint32_t EngineTickCount() {
  if (EngineHooks().tickCount) return EngineHooks().tickCount();
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The cut to 32 bits wraps after about 49.7 days; unsigned differences stay right across it.
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

SLocalTime EngineLocalTime() {
  if (EngineHooks().localTime) return EngineHooks().localTime();
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  localtime_r(&now, &tm);
  SLocalTime t;
  // std::tm counts years from 1900 and months from 0.
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  return t;
}
