/*
 * Keeps a list of speaker names, one per line of a text file, and tells whether a display name is
 * on it. Load hands the file to Parse, which stores each line through CopySjisCut; IsMale then
 * looks for an exact byte match.
 */
#include "script/MaleSpeakers.h"
#include "platform/Sjis.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "resources/FileLookup.h"

size_t CopySjisCut(char* out, size_t size, const char* text, size_t length) {
  if (size == 0) return 0;
  size_t n = 0;
  while (n < length && text[n]) {
    const bool pair = IsCp932LeadByte(uint8_t(text[n])) && n + 1 < length && text[n + 1];
    const size_t width = pair ? 2 : 1;
    // One byte is kept for the terminator, and a pair that does not fit is left out whole: with
    // size 4, two double-byte characters give 2 bytes, not 3.
    if (n + width > size - 1) break;
    n += width;
  }
  std::memcpy(out, text, n);
  out[n] = 0;
  return n;
}

bool CMaleSpeakers::Load(const char* fileName) {
  // A failed load therefore leaves the list empty.
  Clear();
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> data = LoadFile(fileName, &length, kMaxFileLength);
  if (!data) return false;
  Parse(reinterpret_cast<const char*>(data.get()), length);
  return true;
}

void CMaleSpeakers::Parse(const char* text, size_t length) {
  Clear();
  size_t start = 0;
  while (start < length && count < kMaxSpeakers) {
    size_t end = start;
    while (end < length && text[end] != '\n') ++end;
    size_t lineEnd = end;
    if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
    // A NUL inside a line ends the name there.
    if (lineEnd > start && text[start] != 0) {
      CopySjisCut(names[count], kNameSize, text + start, lineEnd - start);
      if (names[count][0]) ++count;
    }
    start = end + 1;
  }
}

bool CMaleSpeakers::IsMale(const char* displayName) const {
  if (!displayName || !displayName[0]) return false;
  for (int i = 0; i < count; ++i)
    if (std::strcmp(names[i], displayName) == 0) return true;
  return false;
}
