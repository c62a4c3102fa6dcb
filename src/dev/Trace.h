#pragma once
// The author's trace (--dev --trace FILE): one line per executed command, with the tick, the file
// and line, the command's name and the variables and flags it changed; changes made between two
// runs of the script (the player's input, the engine's own) get a line of their own, as do the
// author's tools (reloads, the warp, a variable set on the overlay). The file is bounded: when it
// would grow past its limit it becomes FILE.1 (replacing the one before) and FILE starts again.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "script/LineIndex.h"
#include "script/SystemMemory.h"
#include "script/WorkMemory.h"

class CGameSystem;

class CDevTrace {
 public:
  static constexpr uint64_t kDefaultLimit = 4ull << 20;
  static constexpr uint64_t kMinimumLimit = 1024;

  CDevTrace() = default;
  ~CDevTrace();
  CDevTrace(const CDevTrace&) = delete;
  CDevTrace& operator=(const CDevTrace&) = delete;

  // Starts the file (replacing what it held); false when it cannot be written.
  bool Open(const std::string& path, uint64_t limit);
  bool IsOpen() const { return file != nullptr; }
  const std::string& Path() const { return path; }

  // ticks: the ticks handled so far.
  void RunStarting(const CGameSystem& game, long long ticks);
  // textSerial changes whenever the scenario's text may have (a file loaded).
  void CommandStarting(const CGameSystem& game, uint64_t textSerial);
  void CommandDone(const CGameSystem& game, long long ticks);
  void Note(long long ticks, const std::string& utf8);

 private:
  struct SMemories {
    uint8_t work[CWorkMemory::kImageSize] = {};
    uint8_t system[CSystemMemory::kImageSize] = {};
  };
  void Take(const CGameSystem& game, SMemories& into) const;
  std::string Changes(const SMemories& now) const;
  void Write(const std::string& line);

  std::FILE* file = nullptr;
  std::string path;
  uint64_t limit = kDefaultLimit;
  uint64_t written = 0;
  SMemories before;
  std::string where;                  // "FILE:LINE" of the command that runs
  std::string command;                // its name
  bool started = false;               // a memory image was taken
  std::unique_ptr<CLineIndex> lines;  // of the current text
  uint64_t linesSerial = 0;
};
