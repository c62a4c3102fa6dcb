// The readable summary of an exploration, and writing a report file whole.
#include <cstdio>

#include "explore/ExploreReport.h"
#include "platform/OutputFile.h"

namespace {

// Joins the options in the order they were chosen, each in Japanese corner brackets, so that
// spaces or a ">" inside an option cannot be taken for the separator. Two options A and B give 「A」
// > 「B」.
std::string PathText(const ChoicePath& path) {
  if (path.empty()) return "(no choice)";
  std::string out;
  for (size_t i = 0; i < path.size(); i++) out += (i ? " > " : "") + std::string("\u300c") + path[i] + "\u300d";
  return out;
}

// A scene with a label reads "file #label"; without one, only the file name remains.
std::string SceneText(const SScene& scene) { return scene.file + (scene.label.empty() ? "" : " #" + scene.label); }

// Gives one row such as "a.scx:12 [MES 7] Speaker: text". The speaker part is dropped when empty,
// and a number that is absent or computed shows as -1. An index outside the catalogue returns a
// placeholder, so callers need not check it first.
std::string LineText(const SExploreReport& report, int32_t index) {
  if (index < 0 || size_t(index) >= report.catalogue.lines.size()) return "(unknown line)";
  const SMessageLine& line = report.catalogue.lines[size_t(index)];
  std::string text = line.file + ":" + std::to_string(line.line) + " [MES " + std::to_string(line.number) + "]";
  if (!line.speaker.empty()) text += " " + line.speaker + ":";
  // Works on a copy, as the report is const; turning line feeds into spaces keeps each message on
  // a single row.
  std::string body = line.text;
  for (char& c : body)
    if (c == '\n') c = ' ';
  return text + " " + body;
}

// Wording for people, separate from the names used in the JSON report, so either can change
// without the other.
const char* KindText(EProblemKind kind) {
  switch (kind) {
    case EProblemKind::FatalError: return "fatal error";
    case EProblemKind::MessageBox: return "message box";
    case EProblemKind::Watchdog: return "no wait (watchdog)";
    case EProblemKind::MissingSound: return "sound missing";
    case EProblemKind::DamagedArchive: return "damaged archive";
  }
  return "problem";
}

}  // namespace

// Puts the exploration's extent and limits first, then endings, line coverage, and the errors with
// their total as the last row.
std::string FormatReportSummary(const SExploreReport& report) {
  std::string out = report.game + ": " + std::to_string(report.statesExplored) + " states explored";
  if (report.stateLimitReached)
    out += " (stopped at --max-states " + std::to_string(report.maxStates) + ": not every branch was played)";
  if (report.memoryLimitReached)
    out += " (stopped at --max-memory " + std::to_string(report.maxMemoryMb) +
           " MB, the memory the branches still to play took: not every branch was played)";
  out += "\n";
  if (report.deepenedAt > 0)
    out += "the bound neared after " + std::to_string(report.deepenedAt) +
           " states: from there the newest branches were played first, so that the deepest paths reached their ends\n";
  for (const SCutBranches& cut : report.cut)
    out += "not played: " + std::to_string(cut.branches) + (cut.branches == 1 ? " branch" : " branches") + " from " +
           SceneText(cut.scene) + ", the shortest " + PathText(cut.path) + "\n";

  out += std::to_string(report.endings.size()) + (report.endings.size() == 1 ? " ending\n" : " endings\n");
  for (const SEnding& ending : report.endings)
    out += "  " + ending.how + " in " + SceneText(ending.scene) + " after " + std::to_string(ending.ticks) +
           " ticks: " + PathText(ending.path) + "\n";

  size_t reached = 0;
  const size_t total = report.catalogue.lines.size();
  // The addition applies last, so the whole condition adds 0 or 1. A line without a flag counts as
  // unreached, as in the JSON report.
  for (size_t i = 0; i < total; i++) reached += i < report.reached.size() && report.reached[i];
  out += "lines: " + std::to_string(reached) + " of " + std::to_string(total) + " reached";
  // An empty catalogue compares 0 with 0 and so also reads as every line reached.
  out += reached == total ? " (every line reached)\n" : "; not reached:\n";
  for (size_t i = 0; i < total; i++)
    if (!(i < report.reached.size() && report.reached[i])) out += "  " + LineText(report, int32_t(i)) + "\n";

  // A problem whose line is 0 has no line to show, and the ":line" part is left out.
  for (const SProblem& problem : report.problems)
    out += "error: " + SceneText(problem.scene) + (problem.line ? ":" + std::to_string(problem.line) : "") + ": " +
           KindText(problem.kind) + ": " + problem.message + "; after " + PathText(problem.path) + "\n";
  for (const SMissingVoice& missing : report.missingVoices) {
    // Only the voice name needs this test, because LineText does its own for the same index.
    const bool known = missing.catalogueLine >= 0 && size_t(missing.catalogueLine) < total;
    out += "error: voice missing: " + (known ? report.catalogue.lines[size_t(missing.catalogueLine)].voice : "") +
           " for " + LineText(report, missing.catalogueLine) + "; after " + PathText(missing.path) + "\n";
  }
  for (const SOverflow& o : report.overflows)
    out += "error: text does not fit layer " + std::to_string(o.layer) + "'s area {" + std::to_string(o.area.left) +
           "," + std::to_string(o.area.top) + "," + std::to_string(o.area.right) + "," +
           std::to_string(o.area.bottom) + "} (" + std::to_string(o.textWidth) + " pixels wide, " +
           std::to_string(o.textLines) + " lines, " + std::to_string(o.linesThatFit) + " fit): " +
           LineText(report, o.catalogueLine) + "\n";
  // The same three lists decide ReportHasErrors, so this total is above zero exactly when that
  // function returns true.
  const size_t errors = report.problems.size() + report.missingVoices.size() + report.overflows.size();
  out += std::to_string(errors) + (errors == 1 ? " error\n" : " errors\n");
  return out;
}

// The reason is set only on failure; after a success the caller's string is untouched.
bool WriteTextFile(const std::string& path, const std::string& text, std::string* why) {
  std::string reason;
  if (WriteWholeFile(path, text.data(), text.size(), &reason)) return true;
  *why = "cannot write " + path + ": " + reason;
  return false;
}
