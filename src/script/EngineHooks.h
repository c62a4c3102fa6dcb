#pragma once
// The services of other subsystems that the interpreter calls. The subsystem that owns a
// service installs it when that service comes to exist (the timer, the sound system, the
// snapshot slots ...); an empty hook means the service is not there, and the interpreter
// goes on without it, as it does before the main window exists.

#include <cstdint>
#include <functional>

class CGameSystem;

struct SLocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};

struct SEngineHooks {
  // End of a message, key or choice wait in the story: read mark, voice, hit regions.
  std::function<void(CGameSystem& game)> endInputWait;
  // The timer's message while commands run (0) and after (WM_TIMER); empty while no timer.
  std::function<void(uint32_t message)> setTimerMessage;
  // A message sent (handled at once) to the main window; empty: it is posted to the queue.
  std::function<void(uint32_t id, uintptr_t wParam)> sendToMainWindow;
  // Stands in for the sound subsystem's commands (ids 78 to 96); true when handled.
  std::function<bool(int32_t id, int32_t channel, const char* file, int32_t number, int32_t x, int32_t y)>
      soundCommand;
  // SYSTEMBOOT: 'sound' (stands in for the sound system's start), 'screen', 'dragdrop'.
  std::function<void()> createSoundSystem;
  std::function<void()> createDisplay;
  std::function<void()> acceptDroppedFiles;
  // KEYWAIT: hit region 1 of the input state becomes the whole screen.
  std::function<void(CGameSystem& game)> registerScreenRegion;
  // The 144-byte state block of snapshot slot n, or null for an empty slot.
  std::function<const uint8_t*(int32_t slot)> snapshotStateBlock;
  std::function<int32_t()> windowsVersionCode;  // 0 when not known
  std::function<int32_t()> directXMajor;        // 0 when not present
  std::function<uint32_t()> tickCount;          // milliseconds; a steady clock when empty
  std::function<SLocalTime()> localTime;        // the system's local time when empty
};

SEngineHooks& EngineHooks();

uint32_t EngineTickCount();
SLocalTime EngineLocalTime();
