#pragma once
// A '/' written inside a form or a bracket ("bg/a.bmp", [a/2]) starts a new command when the
// file is indexed, whatever the form: the command before it loses the rest of its line to a
// command of that name. Found on the text as read, before indexing cleans it.

#include <cstdint>
#include <vector>

struct SSlashInForm {
  int32_t command = 0;  // index of the command that the '/' starts
  char opener = 0;      // the form it stands in: one of " ' [ < ( {
};

// commandOffsets: the offsets of the commands of text, in order (as the index holds them).
std::vector<SSlashInForm> FindSlashesInForms(const uint8_t* text, uint32_t length,
                                             const std::vector<int32_t>& commandOffsets);

// "[...]", "\"...\"" and so on: how a message names the form.
const char* FormDisplay(char opener);
