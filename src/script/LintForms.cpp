#include "script/LintForms.h"

#include <cstddef>

#include "script/CharClass.h"

namespace {

char CloserOf(uint8_t opener) {
  switch (opener) {
    case '"': return '"';
    case '\'': return '\'';
    case '[': return ']';
    case '<': return '>';
    case '(': return ')';
    case '{': return '}';
    default: return 0;
  }
}

}  // namespace

const char* FormDisplay(char opener) {
  switch (opener) {
    case '"': return "\"...\"";
    case '\'': return "'...'";
    case '[': return "[...]";
    case '<': return "<...>";
    case '(': return "(...)";
    case '{': return "{...}";
    default: return "form";
  }
}

std::vector<SSlashInForm> FindSlashesInForms(const uint8_t* text, uint32_t length,
                                             const std::vector<int32_t>& commandOffsets) {
  std::vector<SSlashInForm> found;
  const int32_t commandCount = int32_t(commandOffsets.size());
  for (int32_t i = 0; i + 1 < commandCount; i++) {
    const uint32_t end = uint32_t(commandOffsets[size_t(i) + 1]);
    if (end >= length) break;
    uint8_t open = 0;
    bool firstContent = false;
    // Forms are followed within one line: a form that runs over a line end is another fault.
    for (uint32_t p = uint32_t(commandOffsets[size_t(i)]) + 1; p < end; p++) {
      const uint8_t b = text[p];
      if (b == 0x0D) {
        open = 0;
        continue;
      }
      if (CharClass[b] == kClassLead) {
        p++;
        firstContent = false;
        continue;
      }
      if (open) {
        // As the reader does, the first byte of a quoted or delimited form never closes it;
        // a bracket ends at the first ']'.
        if (b == CloserOf(open) && (open == '[' || !firstContent)) open = 0;
        firstContent = false;
      } else if (CloserOf(b)) {
        open = b;
        firstContent = true;
      }
    }
    if (open) found.push_back({i + 1, char(open)});
  }
  return found;
}
