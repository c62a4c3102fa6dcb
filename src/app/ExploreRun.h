#pragma once
// velmora --explore: plays every branch of a game headless, on an engine of its own, and fills
// the report with what the branches reached.

#include <cstdint>
#include <string>

#include "explore/ExploreReport.h"
#include "platform/Clock.h"

class CReport;

struct SExploreOptions {
  bool nameGiven = false;
  std::string name;                      // --explore-name (UTF-8): the text a name dialog or entry box gets
  int64_t quietTicks = 5000;             // --explore-ticks: a branch ends after this many ticks without a line
  int64_t maxStates = 100000;            // --max-states: the bound of the whole exploration; 0 = none
  bool depthFirst = false;               // --explore-order depth: the newest branch first (breadth: the oldest,
                                         // until a bound nears)
  int64_t maxMemoryMb = 1024;            // --max-memory: the bound of what the explorer keeps; 0 = none
  int64_t commandsWithoutWait = 100000;  // a run of the interpreter this long is a script loop without a wait
  double secondsWithoutWait = 60;        // --max-run-time: so is one that takes this long (0 = no bound)
  SDateTime startTime;                   // the local time the game sees
  CReport* progress = nullptr;           // told a progress line at most once a second (null: none)
};

// Explores the game in gameDir into report, whose catalogue must be built already. The game's
// files are only read: no save, system data file or program is written or started.
void ExploreGame(const char* gameDir, const SExploreOptions& options, SExploreReport* report);
