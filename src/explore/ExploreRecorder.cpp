/*
 * Collects findings into the report and drops repeats. Most kinds have a set of keys beside the
 * report's vector: only a key that insert finds new is appended, so the first path stays and the
 * vectors keep the order of the calls. Overflow appends without such a test and relies on the
 * caller asking ShouldCheckFit first.
 */
#include "explore/ExploreRecorder.h"

CExploreRecorder::CExploreRecorder(SExploreReport& out) : report(out) {
  report.reached.assign(report.catalogue.lines.size(), false);
}

bool CExploreRecorder::FirstVisit(uint64_t stateKey) {
  if (!seenStates.insert(stateKey).second) return false;
  ++report.statesExplored;
  return true;
}

bool CExploreRecorder::LineReached(int32_t catalogueLine) {
  // Index -1 and anything past the catalogue count as not new and leave the counter alone.
  if (catalogueLine < 0 || size_t(catalogueLine) >= report.reached.size()) return false;
  if (report.reached[size_t(catalogueLine)]) return false;
  report.reached[size_t(catalogueLine)] = true;
  ++linesReached;
  return true;
}

void CExploreRecorder::Ending(const SScene& scene, const std::string& how, const ChoicePath& path, int64_t ticks) {
  // Path and ticks are not in the key, so the same ending reached by another route is a repeat.
  if (!endings.insert({scene, how}).second) return;
  report.endings.push_back(SEnding{scene, how, path, ticks});
}

void CExploreRecorder::Problem(EProblemKind kind, const std::string& message, const SScene& scene, int32_t line,
                               const ChoicePath& path, const std::string& option) {
  // The same message at another line or scene is a problem of its own; another path or option is
  // not.
  if (!problems.insert({int(kind), message, scene, line}).second) return;
  report.problems.push_back(SProblem{kind, message, scene, line, path, option});
}

void CExploreRecorder::MissingVoice(int32_t catalogueLine, const ChoicePath& path) {
  if (!voices.insert(catalogueLine).second) return;
  report.missingVoices.push_back(SMissingVoice{catalogueLine, path});
}

bool CExploreRecorder::ShouldCheckFit(int32_t catalogueLine) { return fitChecked.insert(catalogueLine).second; }

void CExploreRecorder::Overflow(const SOverflow& overflow) { report.overflows.push_back(overflow); }

void CExploreRecorder::Passage(const SScene& from, const SScene& to, const std::string& option) {
  if (!passages.insert({from, to, option}).second) return;
  report.edges.push_back(SSceneEdge{from, to, option});
}
