#pragma once
// The JSON state dump of headless runs (UTF-8; every text from engine state converted from
// Shift-JIS).

#include <string>

class CEngine;
class CGameSystem;

struct SDumpStatus {
  long long ticks = 0;
  bool closed = false;
  bool ended = false;  // the run is over: exitCode is known
  int exitCode = 0;
  const char* stop = nullptr;  // why the run ended ("end", "ticks", ...); null while it goes on
};

// The engine's part of the dump (waitKind to slots) of a game (null: none exists).
std::string EngineStateJson(const CGameSystem* game);

std::string StateDumpJson(const CEngine& engine, const SDumpStatus& status);
// Writes the dump to path (replacing the file, or straight into a device or stream); false, with
// why (when given) set to the system's words, when it cannot be written.
bool WriteStateDump(const CEngine& engine, const std::string& path, const SDumpStatus& status,
                    std::string* why = nullptr);
