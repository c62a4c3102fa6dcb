#pragma once
// What the explorer's driver finds, gathered into the report: each ending, problem, overflowing
// line and missing voice once (the first path that reaches it, in the order the driver plays
// the branches), each scene passage once, the lines reached, and the states already seen.

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>

#include "explore/ExploreReport.h"

class CExploreRecorder {
 public:
  // The catalogue must be in the report already: the reached flags are sized from it.
  explicit CExploreRecorder(SExploreReport& report);

  // True the first time a state key is seen (the state is counted as explored).
  bool FirstVisit(uint64_t stateKey);

  // A MES of the catalogue executed (index -1: not a catalogue line); true when no branch had
  // reached it before.
  bool LineReached(int32_t catalogueLine);
  size_t LinesReached() const { return linesReached; }

  void Ending(const SScene& scene, const std::string& how, const ChoicePath& path, int64_t ticks);
  void Problem(EProblemKind kind, const std::string& message, const SScene& scene, int32_t line,
               const ChoicePath& path, const std::string& option = std::string());
  void MissingVoice(int32_t catalogueLine, const ChoicePath& path);
  // Lines are checked once: false for a line already checked.
  bool ShouldCheckFit(int32_t catalogueLine);
  void Overflow(const SOverflow& overflow);
  void Passage(const SScene& from, const SScene& to, const std::string& option);

 private:
  SExploreReport& report;
  std::unordered_set<uint64_t> seenStates;
  size_t linesReached = 0;
  std::set<std::pair<SScene, std::string>> endings;
  std::set<std::tuple<int, std::string, SScene, int32_t>> problems;
  std::set<int32_t> voices;
  std::set<int32_t> fitChecked;
  std::set<std::tuple<SScene, SScene, std::string>> passages;
};
