#pragma once
// What the engine object reaches above the script library: the timer, the main window, the
// display controller, drag and drop, the movie player, and the machine's clock and version.
// The application fills the table once and hands it to the engine when it makes it; an empty
// entry means the service is not there (a test engine, or before the window exists), and the
// engine goes on without it.

#include <cstdint>
#include <functional>

#include "platform/DateTime.h"

class CGameSystem;
class CReport;

struct SEngineServices {
  // The timer's message while commands run (0) and after (WM_TIMER).
  std::function<void(uint32_t message)> setTimerMessage;
  // A message sent (handled at once) to the main window; empty: it is posted to the queue.
  std::function<void(uint32_t id, uintptr_t wParam)> sendToMainWindow;
  // SYSTEMBOOT 'screen' and 'dragdrop'.
  std::function<void()> createDisplay;
  std::function<void()> acceptDroppedFiles;
  // SCREENMODE n: the display controller's switch; the new "full" value, or -1 for none.
  std::function<int(int32_t n)> screenMode;
  // MOVIE: the player made for the file and started (replacing a playing movie).
  std::function<void(const char* fileName)> startMovie;
  std::function<int32_t()> windowsVersionCode;  // 0 when not known
  std::function<int32_t()> directXMajor;        // 0 when not present
  std::function<uint32_t()> tickCount;          // milliseconds; a steady clock when empty
  std::function<SDateTime()> localTime;        // the machine's local time when empty
  // Told of every command about to run, its parameters parsed (the explorer follows the story
  // through it); it may throw to stop the run.
  std::function<void(CGameSystem& game)> commandStarting;
  // Told when a run of commands begins (before the first is parsed) and when each command has
  // been executed, with its result (the author's trace follows what each command changed).
  std::function<void(CGameSystem& game)> runStarting;
  std::function<void(CGameSystem& game, int waitKind)> commandDone;
  // Asked every kQuitPollCommands commands while a script runs: true stops the run at once (the
  // engine is shutting down: a quit signal, or the player closed the window during a long run).
  std::function<bool()> quitRequested;
  // Who tells the player and the terminal what went wrong (it outlives the game); null: the
  // game's own, the terminal and the platform's box.
  CReport* report = nullptr;
};

constexpr int kQuitPollCommands = 4096;
