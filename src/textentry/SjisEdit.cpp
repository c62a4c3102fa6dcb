#include "textentry/SjisEdit.h"

#include "platform/Sjis.h"

namespace {

// Length of the UTF-8 sequence that starts with c (1 for a stray byte, so it is skipped alone).
size_t Utf8Length(unsigned char c) {
  if (c >= 0xF0 && c < 0xF8) return 4;
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

int AppendTypedText(std::string& text, std::string_view utf8, size_t limit) {
  int taken = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t n = Utf8Length(static_cast<unsigned char>(utf8[i]));
    if (i + n > utf8.size()) n = utf8.size() - i;
    const std::string_view one = utf8.substr(i, n);
    i += n;
    if (n == 1 && (static_cast<unsigned char>(one[0]) < 0x20 || one[0] == 0x7F)) continue;
    std::string sjis;
    if (!TryUtf8ToSjis(one, sjis) || sjis.empty()) continue;
    if (text.size() + sjis.size() > limit) continue;  // the field is full: the key is refused
    text += sjis;
    ++taken;
  }
  return taken;
}

bool RemoveLastChar(std::string& text) {
  if (text.empty()) return false;
  // Only a walk from the start tells a trail byte from a lead byte.
  size_t last = 0;
  for (size_t i = 0; i < text.size();) {
    last = i;
    i += IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  text.erase(last);
  return true;
}

std::string_view CutSjis(std::string_view text, size_t maxBytes) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t n = IsSjisLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + n > maxBytes || end + n > text.size()) break;
    end += n;
  }
  return text.substr(0, end);
}
