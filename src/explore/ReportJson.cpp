// The report of an exploration as JSON.
#include "explore/ExploreReport.h"
#include "explore/JsonWriter.h"

namespace {

// These words are values in the JSON output, so changing one changes what readers of the report
// see. The switch has no default label, which lets a compiler warn about an enumerator without a
// case; a value outside the enumeration ends as "unknown".
const char* KindName(EProblemKind kind) {
  switch (kind) {
    case EProblemKind::FatalError: return "fatal";
    case EProblemKind::MessageBox: return "messageBox";
    case EProblemKind::Watchdog: return "watchdog";
    case EProblemKind::MissingSound: return "missingSound";
    case EProblemKind::DamagedArchive: return "damagedArchive";
  }
  return "unknown";
}

// Adds two members to the object the caller has already opened. That object must not write "file"
// or "label" itself, or the key would appear twice.
void WriteScene(CJsonWriter& json, const SScene& scene) {
  json.Key("file");
  json.String(scene.file);
  json.Key("label");
  json.String(scene.label);
}

// The fields that name a catalogue line: file, line, MES number.
void WriteLineRef(CJsonWriter& json, const SExploreReport& report, int32_t index) {
  const bool known = index >= 0 && size_t(index) < report.catalogue.lines.size();
  const SMessageLine empty;
  const SMessageLine& line = known ? report.catalogue.lines[size_t(index)] : empty;
  json.Key("file");
  json.String(line.file);
  json.Key("line");
  json.Number(line.line);
  json.Key("mes");
  json.Number(line.number);
}

bool Reached(const SExploreReport& report, size_t i) { return i < report.reached.size() && report.reached[i]; }

}  // namespace

// Hitting a state or memory limit, cut branches and unreached lines do not count as errors here.
bool ReportHasErrors(const SExploreReport& report) {
  return !report.problems.empty() || !report.missingVoices.empty() || !report.overflows.empty();
}

// Writes the members in a fixed order. The lists of endings, lines, problems, missing voices and
// overflows appear even when empty, as "[]", while the memory limit, "deepenedAt" and "cut" are
// left out when they have nothing to tell.
std::string FormatReportJson(const SExploreReport& report) {
  CJsonWriter json;
  json.BeginObject();
  json.Key("game");
  json.String(report.game);
  json.Key("states");
  json.Number(report.statesExplored);
  json.Key("maxStates");
  json.Number(report.maxStates);
  json.Key("stateLimitReached");
  json.Bool(report.stateLimitReached);
  // Said only when it stopped the exploration: other reports stay as they always were.
  if (report.memoryLimitReached) {
    json.Key("maxMemory");
    json.Number(report.maxMemoryMb);
    json.Key("memoryLimitReached");
    json.Bool(true);
  }
  // Zero stands for an exploration that never changed its order, and then the key is absent.
  if (report.deepenedAt > 0) {
    json.Key("deepenedAt");
    json.Number(report.deepenedAt);
  }
  if (!report.cut.empty()) {
    json.Key("cut");
    json.BeginArray();
    for (const SCutBranches& cut : report.cut) {
      json.BeginObject();
      WriteScene(json, cut.scene);
      json.Key("branches");
      json.Number(cut.branches);
      json.Key("choices");
      // The choices go on one line, so a long path does not stretch the report by a line per
      // choice.
      json.StringArray(cut.path);
      json.EndObject();
    }
    json.EndArray();
  }
  json.Key("errors");
  json.Bool(ReportHasErrors(report));

  json.Key("endings");
  json.BeginArray();
  for (const SEnding& ending : report.endings) {
    json.BeginObject();
    WriteScene(json, ending.scene);
    json.Key("how");
    json.String(ending.how);
    json.Key("ticks");
    json.Number(ending.ticks);
    json.Key("choices");
    json.StringArray(ending.path);
    json.EndObject();
  }
  json.EndArray();

  size_t reachedCount = 0;
  // Each flag adds 0 or 1. The count needs its own pass because "linesReached" is written ahead of
  // the lines themselves.
  for (size_t i = 0; i < report.catalogue.lines.size(); i++) reachedCount += Reached(report, i);
  json.Key("linesTotal");
  json.Number(int64_t(report.catalogue.lines.size()));
  json.Key("linesReached");
  json.Number(int64_t(reachedCount));
  json.Key("lines");
  json.BeginArray();
  for (size_t i = 0; i < report.catalogue.lines.size(); i++) {
    const SMessageLine& line = report.catalogue.lines[i];
    json.BeginObject();
    json.Key("file");
    json.String(line.file);
    json.Key("line");
    json.Number(line.line);
    json.Key("mes");
    json.Number(line.number);
    // With a computed number "mes" is -1, the same as with no number at all; this extra key tells
    // the two apart.
    if (!line.numberExpression.empty()) {
      json.Key("mesExpression");
      json.String(line.numberExpression);
    }
    json.Key("speaker");
    json.String(line.speaker);
    json.Key("voice");
    json.String(line.voice);
    json.Key("text");
    json.String(line.text);
    json.Key("reached");
    json.Bool(Reached(report, i));
    json.EndObject();
  }
  json.EndArray();

  json.Key("problems");
  json.BeginArray();
  for (const SProblem& problem : report.problems) {
    json.BeginObject();
    json.Key("kind");
    json.String(KindName(problem.kind));
    json.Key("message");
    json.String(problem.message);
    WriteScene(json, problem.scene);
    json.Key("line");
    json.Number(problem.line);
    json.Key("choices");
    json.StringArray(problem.path);
    json.EndObject();
  }
  json.EndArray();

  json.Key("missingVoices");
  json.BeginArray();
  for (const SMissingVoice& missing : report.missingVoices) {
    json.BeginObject();
    WriteLineRef(json, report, missing.catalogueLine);
    json.Key("voice");
    // WriteLineRef keeps its lookup to itself, so the same bounds test is repeated for the voice.
    // An unknown line gives an empty voice rather than a read outside the catalogue.
    const bool known = missing.catalogueLine >= 0 && size_t(missing.catalogueLine) < report.catalogue.lines.size();
    json.String(known ? report.catalogue.lines[size_t(missing.catalogueLine)].voice : "");
    json.Key("choices");
    json.StringArray(missing.path);
    json.EndObject();
  }
  json.EndArray();

  json.Key("overflows");
  json.BeginArray();
  for (const SOverflow& overflow : report.overflows) {
    json.BeginObject();
    WriteLineRef(json, report, overflow.catalogueLine);
    json.Key("layer");
    json.Number(overflow.layer);
    json.Key("area");
    json.BeginArray();
    // The edges come in the order left, top, right, bottom: positions, not a width and a height.
    for (int32_t v : {overflow.area.left, overflow.area.top, overflow.area.right, overflow.area.bottom}) json.Number(v);
    json.EndArray();
    json.Key("textWidth");
    json.Number(overflow.textWidth);
    json.Key("textLines");
    json.Number(overflow.textLines);
    json.Key("linesThatFit");
    json.Number(overflow.linesThatFit);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  return json.Finish();
}
