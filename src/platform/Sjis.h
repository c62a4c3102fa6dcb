#pragma once
// Conversion between the engine's Shift-JIS text (code page 932) and UTF-8, used only at the
// platform boundary: glyphs, message boxes, window title, file names on disk, JSON dumps.

#include <cstddef>
#include <string>
#include <string_view>

// Best effort: a byte sequence that does not convert becomes U+FFFD (or '?' towards Shift-JIS).
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);

// Strict: false (and out untouched) when any part of the input does not convert.
bool TrySjisToUtf8(std::string_view sjis, std::string& out);
bool TryUtf8ToSjis(std::string_view utf8, std::string& out);

// The engine's rule for Shift-JIS text: every byte from 0x80 up begins a two-byte character.
inline bool IsSjisLeadByte(unsigned char c) { return c >= 0x80; }

// The code page's own rule: 0x81 to 0x9F and 0xE0 to 0xFC begin a two-byte character (0xA1 to
// 0xDF are one-byte katakana).
constexpr bool IsCp932LeadByte(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The length of the longest start of the text (ended by a NUL) that fits in maxBytes without
// parting the two bytes of a character: how names and comments are cut to their fields. A lead
// byte right before the NUL counts as a character of its own. isLead is the lead-byte rule.
template <typename LeadRule>
size_t CharSafeLength(const char* text, size_t maxBytes, LeadRule isLead) {
  size_t n = 0;
  while (text && text[n] != 0) {
    const size_t step = isLead(static_cast<unsigned char>(text[n])) && text[n + 1] != 0 ? 2 : 1;
    if (n + step > maxBytes) break;
    n += step;
  }
  return n;
}

inline size_t CharSafeLength(const char* text, size_t maxBytes) { return CharSafeLength(text, maxBytes, IsSjisLeadByte); }
