#pragma once
// The engine's clock: a millisecond tick count, local time and Sleep. A headless run switches to a
// virtual clock that stands still except when the runner advances it (40 ms before each tick).

#include <cstdint>

#include "platform/DateTime.h"

// Milliseconds since the clock started (wraps after 49.7 days, as the engine expects).
uint32_t GetTickCount();
void GetLocalTime(SDateTime& out);
// Real clock: blocks the calling thread. Virtual clock: returns at once (time moves only by ticks).
void Sleep(uint32_t ms);

// Switches to the virtual clock: tick count 0, local time `start`.
void UseVirtualClock(const SDateTime& start);
void UseRealClock();
bool IsVirtualClock();
void AdvanceVirtualClock(uint32_t ms);

// "YYYY-MM-DD HH:MM" with a real calendar date; false (out untouched) otherwise.
bool ParseLocalTime(const char* text, SDateTime& out);
