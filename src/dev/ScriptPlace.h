#pragma once
// Where a command stands in its file as an author sees it: the label before it and how many
// commands after that label, and how to find that place again in the file's new text after an
// edit (the same label and count, or the nearest command that is still there).

#include <array>
#include <cstdint>
#include <string>

#include "script/Scenario.h"

using SLabelTable = std::array<LabelEntry, CScenario::kLabelCount>;

// The label table of the current file of a scenario.
SLabelTable LabelsOf(const CScenario& scenario);

struct SScriptPlace {
  std::string label;       // Shift-JIS as stored (upper case); empty: before every label
  int32_t afterLabel = 0;  // commands from the label's first one to this one (0: that first one)
};

// The section a command lies in: the nearest label at or before it (of two at the same place,
// the one written last). A command before every label counts from the start of the file.
SScriptPlace PlaceOf(const SLabelTable& labels, int32_t command);

struct SMovedCommand {
  int32_t command = -1;
  bool nearest = false;  // the same label and count do not exist any more
  std::string note;      // UTF-8: why the place is the nearest one; empty otherwise
};

// The command of the new text (its labels and commandCount) that stands where command stood in
// the old text: the same label and the same count after it. When the label is gone, the count
// goes on from the nearest earlier label still there (or the start of the file); when the
// label's section is shorter now, its last command; past the end of the file, the last command.
SMovedCommand MoveCommand(const SLabelTable& oldLabels, int32_t command, const SLabelTable& newLabels,
                          int32_t newCount);

// "#LABEL +N" (or "(start) +N" before every label), UTF-8.
std::string PlaceText(const SScriptPlace& place);
