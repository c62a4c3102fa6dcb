/*
 * Parses the indexed commands of one script text in lint mode and collects what would stop a game,
 * without executing anything. Check hands the text to the scenario, which cleans its own copy, so
 * line numbers and the slashes inside forms are taken from the text as read. The scenario is
 * reused between calls, and each Check replaces its text and index.
 */
#include "script/ScriptCheck.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/Sjis.h"
#include "script/CommandIds.h"
#include "script/LineIndex.h"
#include "script/LintForms.h"
#include "script/Scenario.h"
#include "script/WorkMemory.h"

CScriptCheck::CScriptCheck() : memory(std::make_unique<CWorkMemory>()), scenario(std::make_unique<CScenario>()) {
  scenario->workMemory = memory.get();
  scenario->lintMode = true;
}

CScriptCheck::~CScriptCheck() = default;

std::vector<SScriptProblem> CScriptCheck::Check(const uint8_t* text, uint32_t length) {
  std::vector<SScriptProblem> problems;
  CScenario& s = *scenario;
  // Indexing cleans the text in place: the slashes are looked for in the text as read.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[length ? length : 1]);
  if (length) std::memcpy(copy.get(), text, length);
  s.SetScriptText("check", copy.get(), length);
  const CLineIndex lines(text, length);
  const int32_t count = s.CurrentFrame().commandCount;
  std::vector<int32_t> offsets(static_cast<size_t>(count));
  // Copied in index order, so that the command number of a slash found in a form matches i in the
  // loop below.
  for (int32_t i = 0; i < count; i++) offsets[size_t(i)] = s.CommandOffset(i);
  std::map<int32_t, char> slashes;
  for (const SSlashInForm& slash : FindSlashesInForms(copy.get(), length, offsets))
    slashes[slash.command] = slash.opener;
  for (int32_t i = 0; i < count; i++) {
    s.ParseCommand(s.CommandOffset(i), true);
    const int32_t line = lines.LineOf(s.CommandOffset(i));
    const CommandParams& p = s.params;
    if (p.commandId < 0) {
      std::string message = "unknown command /" + SjisToUtf8(s.LastCommandName());
      auto slash = slashes.find(i);
      if (slash != slashes.end())
        message += std::string(" (a / inside ") + FormDisplay(slash->second) + " starts a command)";
      problems.push_back({line, message});
      continue;
    }
    // A label of this file, named literally: the engine ends the game when it is not there.
    if ((p.commandId == kCmdJump || p.commandId == kCmdCall) && !p.string[0] && p.label[0] && p.label[0] != '$') {
      // Labels are stored cut to 15 bytes, so the reference is cut the same way; the zero-filled
      // array supplies the NUL.
      char key[16] = {};
      std::memcpy(key, p.label, std::min(std::strlen(p.label), sizeof(key) - 1));
      bool found = false;
      // Searches the same 64 entries as JumpToLabel, so a label beyond them is reported as well.
      for (int k = 0; k < CScenario::kLabelCount && !found; k++)
        found = s.Label(k).command != -1 && std::strcmp(s.Label(k).name, key) == 0;
      if (!found) problems.push_back({line, "no label #" + SjisToUtf8(p.label) + " in this file"});
    }
  }
  return problems;
}
