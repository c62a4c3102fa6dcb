/*
 * Parses a warp target, tells when the running game can be left for it, and moves the script
 * there. The order is Due, Resolve, Apply: Resolve stores the command index that Apply goes to,
 * and either a failed Resolve or Apply sets done, after which Due stays false. Places are looked
 * up in a separate CScenario built from the text, so the game's own scenario is not touched before
 * Apply.
 */
#include "dev/Warp.h"

#include <cstring>
#include <memory>
#include <vector>

#include "dev/ScriptPlace.h"
#include "dev/ScriptSource.h"
#include "platform/Sjis.h"
#include "script/GameSystem.h"
#include "script/LineIndex.h"
#include "script/Scenario.h"

namespace {

// Takes '/' and '\' as the same and ignores the case of ASCII letters; the names match only if
// both end at the same position.
bool SameScriptName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a == '/' ? '\\' : *a, y = *b == '/' ? '\\' : *b;
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
    if (!x) return true;
  }
}

// An index of a text without running it (labels, command offsets, the cleaned text).
std::unique_ptr<CScenario> IndexOf(const std::vector<uint8_t>& text) {
  auto s = std::make_unique<CScenario>();
  s->lintMode = true;
  s->SetScriptText("warp", text.data(), text.size());
  return s;
}

}  // namespace

bool ParseWarpTarget(const std::string& text, SWarpTarget& out, std::string& error) {
  out = SWarpTarget();
  const size_t hash = text.rfind('#');
  const size_t colon = text.rfind(':');
  std::string file;
  if (hash != std::string::npos && (colon == std::string::npos || hash > colon)) {
    file = text.substr(0, hash);
    std::string label = text.substr(hash + 1);
    // Done while the text is still UTF-8, where every byte of a multi-byte character is 0x80 or
    // above. After the conversion, a Shift-JIS second byte could be mistaken for a letter.
    for (char& c : label)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    out.label = Utf8ToSjis(label);
    if (out.label.empty() || out.label.size() > 15) {
      error = "--warp needs a label of 1 to 15 bytes after '#', not '" + text + "'";
      return false;
    }
  } else if (colon != std::string::npos) {
    file = text.substr(0, colon);
    const std::string number = text.substr(colon + 1);
    // Nine digits at most keep the value within an int, and the checks below call stoi only when
    // all characters are digits.
    bool digits = !number.empty() && number.size() <= 9;
    for (char c : number) digits = digits && c >= '0' && c <= '9';
    if (!digits || std::stoi(number) < 1) {
      error = "--warp needs a line number from 1 after ':', not '" + text + "'";
      return false;
    }
    out.line = std::stoi(number);
  } else {
    error = "--warp needs FILE:LINE or FILE#LABEL, not '" + text + "'";
    return false;
  }
  for (char& c : file)
    if (c == '/') c = '\\';
  out.file = Utf8ToSjis(file);
  if (out.file.empty() || out.file.size() > CScenario::kMaxPathLength) {
    error = "--warp needs a script file name of 1 to 63 bytes, not '" + text + "'";
    return false;
  }
  return true;
}

int32_t CommandAtLine(const unsigned char* text, unsigned length, int line) {
  const std::vector<uint8_t> copy(text, text + length);
  const std::unique_ptr<CScenario> s = IndexOf(copy);
  const int32_t count = s->CurrentFrame().commandCount;
  const CLineIndex lines(text, length);
  // Whether a character of command i (its parameters or its text) stands on the line.
  auto hasTextOn = [&](int32_t i) {
    // Walks from the command's start to the next command's, counting CRs to know the line. Zero
    // bytes in the cleaned text do not count as text.
    const uint8_t* cleaned = s->ScriptText();
    const int32_t end = i + 1 < count ? s->CommandOffset(i + 1) : int32_t(length);
    int32_t current = lines.LineOf(s->CommandOffset(i));
    for (int32_t p = s->CommandOffset(i); p < end && current <= line; ++p) {
      if (cleaned[p] == 0x0D)
        ++current;
      else if (current == line && cleaned[p] != 0)
        return true;
    }
    return false;
  };
  for (int32_t i = 0; i < count; ++i) {
    const int32_t start = lines.LineOf(s->CommandOffset(i));
    if (start == line) return i;
    if (start > line) return i > 0 && hasTextOn(i - 1) ? i - 1 : i;
  }
  // No command starts at or after the line, so only the last command's own text can still cover
  // it.
  return count > 0 && hasTextOn(count - 1) ? count - 1 : -1;
}

CWarp::CWarp(const SWarpTarget& warpTarget, const std::string& start) : target(warpTarget), startScript(start) {}

std::string CWarp::TargetText() const {
  return SjisToUtf8(target.file) +
         (target.label.empty() ? ":" + std::to_string(target.line) : "#" + SjisToUtf8(target.label));
}

bool CWarp::Due(const CGameSystem& game) const {
  // While the script is running it has not come to a wait yet, so the warp holds off.
  if (done || game.IsRunning()) return false;
  const CScenario& s = *game.scenario;
  // A call made by the start script or a change to another file counts as leaving the setup,
  // whatever the game waits for.
  if (s.FrameIndex() != 0 || !SameScriptName(s.CurrentFrame().fileName, startScript.c_str())) return true;
  switch (game.waitKind) {
    case kWaitMessage:
    case kWaitClickOrTime:
    case kWaitChoice:
    case kWaitMovie:
    case kWaitScriptEnd:
    case kWaitNone:
      return true;
    default:
      return false;  // timed waits and effects of the setup run through
  }
}

bool CWarp::Resolve(CDevScriptSource& source, std::string& message) {
  std::vector<uint8_t> text;
  command = -1;
  if (!source.ReadNow(target.file.c_str(), text, CScenario::kMaxScriptLength)) {
    error = "cannot read " + SjisToUtf8(target.file);
  } else if (!target.label.empty()) {
    const std::unique_ptr<CScenario> index = IndexOf(text);
    // Unused label entries have command -1 and are passed over; the search ends at the first entry
    // with the wanted name.
    for (int i = 0; i < CScenario::kLabelCount && command < 0; ++i) {
      const LabelEntry& label = index->Label(i);
      if (label.command != -1 && target.label == label.name) command = label.command;
    }
    if (command < 0) error = "no label #" + SjisToUtf8(target.label) + " in " + SjisToUtf8(target.file);
  } else {
    command = CommandAtLine(text.data(), unsigned(text.size()), target.line);
    if (command < 0)
      error = "no command at or after line " + std::to_string(target.line) + " of " + SjisToUtf8(target.file);
  }
  if (error.empty()) return true;
  // Ends the warp for good: Pending and Due turn false, and the error left set keeps Succeeded
  // false.
  done = true;
  message = "--warp " + TargetText() + ": " + error + "; the game goes on from its start";
  return false;
}

void CWarp::Apply(CGameSystem& game, std::string& message) {
  done = true;
  CScenario& s = *game.scenario;
  // As JUMP "file" with a label: a new main script, then the command before the place parsed.
  s.LoadMainScript(target.file.c_str());
  // Resolve counted commands in the file as it is on disk, but CDevScriptSource::Load may hand out
  // a kept text instead. If the loaded text is shorter, the place becomes its end.
  if (command > s.CurrentFrame().commandCount) command = s.CurrentFrame().commandCount;
  s.GotoCommand(command - 1);
  const SScriptPlace place = PlaceOf(LabelsOf(s), command);
  // A place at the end has no command and so no offset to look up; the 0 leaves the line out of
  // the message.
  const int32_t line = command < s.CurrentFrame().commandCount ? s.LineOfOffset(s.CommandOffset(command)) : 0;
  message = "warp to " + TargetText() + ": " + PlaceText(place) + (line ? ", line " + std::to_string(line) : "");
}
