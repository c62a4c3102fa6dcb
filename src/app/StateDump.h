#pragma once
// The JSON state dump of headless runs (UTF-8; every text from engine state converted from
// Shift-JIS).

#include <string>

struct SDumpStatus {
  long long ticks = 0;
  bool closed = false;
  bool ended = false;  // the run is over: exitCode is known
  int exitCode = 0;
};

// The engine's part of the dump (waitKind to slots) as it is now.
std::string EngineStateJson();
// Called just before the engine is destroyed: later dumps show the state it ended in.
void KeepEngineStateForDump();

std::string StateDumpJson(const SDumpStatus& status);
// Writes the dump to path (replacing the file); false when it cannot be written.
bool WriteStateDump(const std::string& path, const SDumpStatus& status);
