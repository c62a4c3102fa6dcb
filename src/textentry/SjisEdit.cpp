#include "textentry/SjisEdit.h"

#include <algorithm>

#include "platform/Sjis.h"

namespace {

// Length of the UTF-8 sequence that starts with c (1 for a stray byte, so it is skipped alone).
size_t Utf8Length(unsigned char c) {
  if (c >= 0xF0 && c < 0xF8) return 4;
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

size_t CharLength(std::string_view text, size_t pos) {
  const size_t n = IsSjisLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
  return std::min(n, text.size() - pos);
}

// The Shift-JIS form of one typed character, or false when the field cannot hold it.
bool TypedCharToSjis(std::string_view one, std::string& sjis) {
  if (one.size() == 1 && (static_cast<unsigned char>(one[0]) < 0x20 || one[0] == 0x7F)) return false;
  if (!TryUtf8ToSjis(one, sjis) || sjis.empty()) return false;
  // A one-byte form from 0x80 up (half-width kana) would read as a lead byte and swallow the
  // byte after it.
  return !(sjis.size() == 1 && IsSjisLeadByte(static_cast<unsigned char>(sjis[0])));
}

}  // namespace

size_t NextCharStart(std::string_view text, size_t pos) {
  return pos >= text.size() ? text.size() : pos + CharLength(text, pos);
}

size_t PrevCharStart(std::string_view text, size_t pos) {
  // Only a walk from the start tells a trail byte from a lead byte.
  size_t last = 0;
  for (size_t i = 0; i < text.size() && i < pos; i += CharLength(text, i)) last = i;
  return last;
}

int InsertTypedText(std::string& text, size_t& caret, std::string_view utf8, size_t limit) {
  caret = std::min(caret, text.size());
  int taken = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t n = std::min(Utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    const std::string_view one = utf8.substr(i, n);
    i += n;
    std::string sjis;
    if (!TypedCharToSjis(one, sjis)) continue;
    if (text.size() + sjis.size() > limit) continue;  // the field is full: the key is refused
    text.insert(caret, sjis);
    caret += sjis.size();
    ++taken;
  }
  return taken;
}

bool RemoveCharBefore(std::string& text, size_t& caret) {
  caret = std::min(caret, text.size());
  if (caret == 0) return false;
  const size_t start = PrevCharStart(text, caret);
  text.erase(start, caret - start);
  caret = start;
  return true;
}

bool RemoveCharAfter(std::string& text, size_t caret) {
  if (caret >= text.size()) return false;
  text.erase(caret, NextCharStart(text, caret) - caret);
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
