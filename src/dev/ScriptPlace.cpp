/*
 * Describes a command as a label and a count after it, and finds that place again in a changed
 * text. LabelsOf copies the label table of a scenario, PlaceOf turns a command number into a
 * place, and MoveCommand carries the number from the old table to the new one. The old table must
 * be copied before the new text replaces it. PlaceText writes a place for the author.
 */
#include "dev/ScriptPlace.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Sjis.h"

namespace {

// The first entry of a name, as a jump finds it; null when there is none.
const LabelEntry* FindLabel(const SLabelTable& labels, const char* name) {
  // Entries with command -1 are unused. Of two labels with the same name the first in the table
  // counts.
  for (const LabelEntry& label : labels)
    if (label.command != -1 && std::strcmp(label.name, name) == 0) return &label;
  return nullptr;
}

// Where the section that begins at command first ends: the next label after it, or the end.
int32_t SectionEnd(const SLabelTable& labels, int32_t first, int32_t count) {
  int32_t end = count;
  // The table need not be sorted. With labels at 10 and 25 in 40 commands, the section from 10
  // ends at 25 and that from 25 at 40; first -1 gives the part before every label.
  for (const LabelEntry& label : labels)
    if (label.command != -1 && label.command > first) end = std::min(end, label.command);
  return end;
}

}  // namespace

SLabelTable LabelsOf(const CScenario& scenario) {
  SLabelTable table;
  for (int i = 0; i < CScenario::kLabelCount; ++i) table[size_t(i)] = scenario.Label(i);
  return table;
}

SScriptPlace PlaceOf(const SLabelTable& labels, int32_t command) {
  SScriptPlace place;
  int32_t base = 0;
  for (const LabelEntry& label : labels) {
    // Keeps the highest label not past the command; at the same command the later entry wins. With
    // a at 10 and b at 25, command 27 is b +2.
    if (label.command == -1 || label.command > command || label.command < base) continue;
    base = label.command;
    place.label = label.name;
  }
  place.afterLabel = command - base;
  return place;
}

SMovedCommand MoveCommand(const SLabelTable& oldLabels, int32_t command, const SLabelTable& newLabels,
                          int32_t newCount) {
  SMovedCommand moved;
  if (command < 0 || newCount <= 0) {
    // An empty text has no command to stand at, which gives -1; a negative command is handed back
    // unchanged.
    moved.command = newCount <= 0 ? -1 : command;
    return moved;
  }
  const SScriptPlace place = PlaceOf(oldLabels, command);
  int32_t target = command;  // counted from the start of the file unless a label is found
  bool found = false;
  if (!place.label.empty()) {
    if (const LabelEntry* same = FindLabel(newLabels, place.label.c_str())) {
      found = true;
      // b +2 with b now at 30 gives 32. If the next label is at 31, the section's last command,
      // 30, is taken.
      target = same->command + place.afterLabel;
      const int32_t end = SectionEnd(newLabels, same->command, newCount);
      if (target >= end) {
        target = std::max(same->command, end - 1);
        moved.nearest = true;
        moved.note = "#" + SjisToUtf8(place.label) + " has fewer commands now: its last one";
      }
    } else {
      // The labels written before it, nearest first.
      std::vector<const LabelEntry*> earlier;
      for (const LabelEntry& label : oldLabels)
        if (label.command != -1 && label.command <= command && place.label != label.name) earlier.push_back(&label);
      std::stable_sort(earlier.begin(), earlier.end(),
                       [](const LabelEntry* a, const LabelEntry* b) { return a->command > b->command; });
      moved.nearest = true;
      moved.note = "label #" + SjisToUtf8(place.label) + " is gone: counted from ";
      for (const LabelEntry* label : earlier) {
        if (const LabelEntry* still = FindLabel(newLabels, label->name)) {
          found = true;
          // The distance is counted from the earlier label: command 27 is 17 after a at 10, so
          // with a now at 12 it becomes 29.
          target = still->command + (command - label->command);
          moved.note += "#" + SjisToUtf8(label->name);
          break;
        }
      }
      if (!found) moved.note += "the start of the file";
    }
  } else {
    // Before every label: the count stays within what comes before the first label now.
    const int32_t end = SectionEnd(newLabels, -1, newCount);
    // With a label now at command 0 nothing comes before it, and the count from the start of the
    // file is kept.
    if (target >= end && end > 0) {
      target = end - 1;
      moved.nearest = true;
      moved.note = "fewer commands before the first label now: the last of them";
    }
  }
  // The last bound for all the ways above, such as a label at the very end of the file. A note
  // already written is kept.
  if (target >= newCount) {
    target = newCount - 1;
    moved.nearest = true;
    if (moved.note.empty()) moved.note = "past the end of the file: its last command";
  }
  moved.command = target;
  return moved;
}

std::string PlaceText(const SScriptPlace& place) {
  const std::string count = "+" + std::to_string(place.afterLabel);
  return (place.label.empty() ? std::string("(start)") : "#" + SjisToUtf8(place.label)) + " " + count;
}
