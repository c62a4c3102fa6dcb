/*
 * Replaces script text while the game runs and carries the command positions over into the new
 * text. Attach hooks the scenario: texts load through source, a frame being left stores its labels
 * and place in a memo, and a frame returned to is compared with that memo. The current frame is
 * handled in AtWait, which reads the file, checks it for faults and only then loads it. Both ways
 * use MoveCommand with the old and new labels, so the old ones must be taken before the text is
 * replaced.
 */
#include "dev/LiveReload.h"

#include <algorithm>

#include "platform/Sjis.h"
#include "resources/PathMap.h"
#include "script/Scenario.h"
#include "script/StringMap.h"

namespace {

// Gives 0 for no line when the index is outside the frame: with 10 commands, 0 to 9 have a line,
// while -1 and 10 give 0.
int32_t LineOfCommand(const CScenario& s, int32_t command) {
  if (command < 0 || command >= s.CurrentFrame().commandCount) return 0;
  return s.LineOfOffset(s.CommandOffset(command));
}

std::string Where(const SPlaceInfo& p) {
  return PlaceText(p.place) + (p.line > 0 ? ", line " + std::to_string(p.line) : "");
}

// A disk path as the watcher gives it and a script's name as the engine maps it, compared the
// way the engine matches names on disk (ASCII case ignored).
bool SameDiskFile(const std::string& changed, const std::string& mapped) {
  // Works on copies: "./data/A.scx" loses its "./" and "data\a.scx" gets a forward slash, so the
  // two match.
  std::string a = changed, b = mapped;
  for (std::string* s : {&a, &b}) {
    if (s->rfind("./", 0) == 0) s->erase(0, 2);
    for (char& c : *s)
      if (c == '\\') c = '/';
  }
  return EqualsIgnoringAsciiCase(a, b);
}

}  // namespace

SPlaceInfo CurrentPlace(const CScenario& s) {
  SPlaceInfo info;
  // With no frame on the stack there is no current frame to read, and the defaults are returned.
  if (s.FrameIndex() < 0) return info;
  const ScriptFrame& f = s.CurrentFrame();
  info.file = f.fileName;
  info.command = f.command;
  info.place = PlaceOf(LabelsOf(s), f.command);
  info.line = LineOfCommand(s, f.command);
  return info;
}

CLiveReload::CLiveReload(std::FILE* output) : out(output) {}

void CLiveReload::Attach(CScenario& scenario, const CStringMap* aliases) {
  source.SetAliases(aliases);
  if (!watcher.Start(".", ".scx")) Say("the game folder cannot be watched: F5 or Shift+R reloads by hand");
  // The hooks capture this object, which must therefore live as long as the scenario may call
  // them.
  scenario.hooks.loadText = [this](const char* path, uint32_t* length, uint32_t limit) {
    return source.Load(path, length, limit);
  };
  scenario.hooks.leavingFrame = [this](const CScenario& s) { Leaving(s); };
  scenario.hooks.returnedToFrame = [this](CScenario& s, int32_t command) { return Returned(s, command); };
  scenario.hooks.stackReplaced = [this](const CScenario&) {
    // The memos describe frames that are gone; a later return to the same index must not be moved
    // by their labels.
    for (SFrameMemo& memo : memos) memo.valid = false;
    pending.clear();
  };
}

void CLiveReload::Say(const std::string& utf8) {
  if (out) std::fprintf(out, "velmora: %s\n", utf8.c_str());
  // Queued as well as printed, until TakeNotes empties the queue for the trace.
  notes.push_back(utf8);
}

std::vector<std::string> CLiveReload::TakeNotes() {
  std::vector<std::string> taken;
  taken.swap(notes);
  return taken;
}

// Has to run while the frame is still current, because its labels and line are read from the
// loaded text. The stored version later tells Returned whether that text has changed.
void CLiveReload::Leaving(const CScenario& s) {
  const int index = s.FrameIndex();
  if (index < 0 || index >= CScenario::kFrameCount) return;
  const ScriptFrame& f = s.CurrentFrame();
  SFrameMemo& memo = memos[size_t(index)];
  memo.valid = true;
  memo.file = f.fileName;
  memo.version = source.LoadedVersion();
  memo.labels = LabelsOf(s);
  memo.command = f.command;
  memo.line = LineOfCommand(s, f.command);
}

bool CLiveReload::LeftPlace(int frame, SPlaceInfo* info) const {
  if (frame < 0 || frame >= CScenario::kFrameCount || !memos[size_t(frame)].valid) return false;
  const SFrameMemo& memo = memos[size_t(frame)];
  info->file = memo.file;
  info->command = memo.command;
  info->line = memo.line;
  info->place = PlaceOf(memo.labels, memo.command);
  return true;
}

// Runs once the frame's text has been loaded again, and gives the command to go on from: the one
// passed in when nothing has moved, otherwise its place in the new text.
int32_t CLiveReload::Returned(CScenario& s, int32_t command) {
  const int index = s.FrameIndex();
  if (index < 0 || index >= CScenario::kFrameCount) return command;
  // A memo serves one return. It is copied first because its slot is marked unused at once, while
  // the labels are still needed below.
  SFrameMemo memo = memos[size_t(index)];
  memos[size_t(index)].valid = false;
  ScriptFrame& f = s.CurrentFrame();
  // The file has just been read, so it no longer waits, whether or not its text differs.
  pending.erase(std::remove(pending.begin(), pending.end(), std::string(f.fileName)), pending.end());
  SayFaults();
  // Only a frame left through a call seen here, coming back to another text, has moved.
  if (!memo.valid || memo.file != f.fileName || memo.command != command || memo.version == source.LoadedVersion())
    return command;
  const SLabelTable now = LabelsOf(s);
  const SMovedCommand moved = MoveCommand(memo.labels, command, now, f.commandCount);
  // The return stack holds command indices of the old text too; left alone, a later return within
  // the script would land on the wrong command.
  for (int32_t r = 0; r < f.returnCount; ++r)
    f.returnStack[r] = MoveCommand(memo.labels, f.returnStack[r], now, f.commandCount).command;
  last = SReloadInfo();
  last.happened = true;
  last.onReturn = true;
  // The old place comes from the memo, as the frame now holds the new text.
  last.from = {memo.file, PlaceOf(memo.labels, command), memo.line, command};
  last.to = {memo.file, PlaceOf(now, moved.command), LineOfCommand(s, moved.command), moved.command};
  last.nearest = moved.nearest;
  last.note = moved.note;
  ++reloads;
  Say("read " + SjisToUtf8(memo.file) + " again on return: " + Where(last.from) + " -> " + Where(last.to) +
      (moved.nearest ? " (the nearest: " + moved.note + ")" : ""));
  return moved.command;
}

void CLiveReload::SayFaults() {
  const auto& faults = source.Faults();
  for (const auto& [key, fault] : faults) {
    auto told = said.find(key);
    // The same fault is told once, although this runs at each wait; an edit that changes the fault
    // is told again.
    if (told != said.end() && told->second == fault) continue;
    said[key] = fault;
    Say(SjisToUtf8(fault.file) + ":" + std::to_string(fault.line) + ": " + fault.message +
        "; the text before the edit goes on running");
  }
  // Tells which faults have gone. Erasing gives the next entry, so only a kept entry advances the
  // iterator itself.
  for (auto it = said.begin(); it != said.end();) {
    if (faults.count(it->first)) {
      ++it;
      continue;
    }
    Say(SjisToUtf8(it->second.file) + " has no fault any more");
    it = said.erase(it);
  }
}

void CLiveReload::NoteChanges(const CScenario& s, const std::vector<std::string>& changed) {
  // The frames below the current one: their files are read again only when returned to.
  for (int i = 0; i < s.FrameIndex(); ++i) {
    const std::string file = s.Frame(i).fileName;
    // The current file is left out because AtWait goes on to reload it directly.
    if (file.empty() || file == s.CurrentFrame().fileName) continue;
    const std::string mapped = MapPathToDisk(file.c_str());
    bool hit = false;
    for (const std::string& path : changed) hit = hit || SameDiskFile(path, mapped);
    // A file already pending is not announced again, whether it was saved twice or is used by two
    // frames.
    if (!hit || std::find(pending.begin(), pending.end(), file) != pending.end()) continue;
    pending.push_back(file);
    Say(SjisToUtf8(file) + " changed: it is read again when it is returned to");
  }
}

bool CLiveReload::AtWait(CScenario& s, bool force) {
  // Taking the changes empties the watcher's list. A change to any watched file leads to the check
  // of the current one below, where the content decides whether there is something to reload.
  const std::vector<std::string> changed = watcher.TakeChanges();
  if (!changed.empty()) NoteChanges(s, changed);
  SayFaults();
  if (changed.empty() && !force) return false;
  if (s.FrameIndex() < 0 || !s.CurrentFrame().fileName[0]) return false;
  const std::string file = s.CurrentFrame().fileName;
  std::vector<uint8_t> now;
  if (!source.ReadNow(file.c_str(), now, CScenario::kMaxScriptLength)) {
    if (force) Say(SjisToUtf8(file) + " cannot be read: the text that runs goes on");
    return false;
  }
  const std::vector<uint8_t>* running = source.Kept(file.c_str());
  // Equal bytes are not enough: the kept text must also be the version loaded now.
  if (running && *running == now && source.KeptVersion(file.c_str()) == source.LoadedVersion()) {
    // An edit taken back to the running text ends its fault, and SayFaults then announces that.
    source.ClearFault(file.c_str());
    SayFaults();
    if (force) Say(SjisToUtf8(file) + " is as it runs: nothing to reload");
    return false;
  }
  SScriptFault fault;
  // Checked before anything is replaced, so a faulty edit leaves the running text and its position
  // untouched.
  if (source.FindFault(file.c_str(), now, &fault)) {
    source.NoteFault(file.c_str(), fault);
    SayFaults();
    return false;
  }
  // Labels and place of the old text, taken now because LoadFrameFile replaces what they are read
  // from.
  const SLabelTable old = LabelsOf(s);
  const SPlaceInfo from = CurrentPlace(s);
  if (!s.LoadFrameFile(file.c_str())) return false;
  ScriptFrame& f = s.CurrentFrame();
  const SLabelTable labels = LabelsOf(s);
  const SMovedCommand moved = MoveCommand(old, from.command, labels, f.commandCount);
  // Pending returns within this script are moved by the same label tables as the current command.
  for (int32_t r = 0; r < f.returnCount; ++r)
    f.returnStack[r] = MoveCommand(old, f.returnStack[r], labels, f.commandCount).command;
  // The jump comes before the report, since CurrentPlace reads the new place from the frame.
  s.GotoCommand(moved.command);
  SayFaults();
  last = SReloadInfo();
  last.happened = true;
  last.from = from;
  last.to = CurrentPlace(s);
  last.nearest = moved.nearest;
  last.note = moved.note;
  ++reloads;
  Say("reloaded " + SjisToUtf8(file) + ": " + Where(last.from) + " -> " + Where(last.to) +
      (moved.nearest ? " (the nearest: " + moved.note + ")" : ""));
  return true;
}
