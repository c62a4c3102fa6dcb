// Shift-JIS <-> UTF-8 with the system's own code page 932 tables, through UTF-16.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/Sjis.h"

namespace {

constexpr UINT kShiftJis = 932;

// Code page to UTF-16; strict fails on any byte sequence that is no character.
bool ToWide(UINT codePage, std::string_view in, std::wstring& out, bool strict) {
  out.clear();
  if (in.empty()) return true;
  DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  int n = MultiByteToWideChar(codePage, flags, in.data(), int(in.size()), nullptr, 0);
  if (n <= 0) return false;
  out.resize(size_t(n));
  return MultiByteToWideChar(codePage, flags, in.data(), int(in.size()), out.data(), n) == n;
}

// UTF-16 to a code page; strict fails when a character has no form there, otherwise it becomes
// the replacement.
bool FromWide(UINT codePage, const std::wstring& in, std::string& out, bool strict) {
  out.clear();
  if (in.empty()) return true;
  BOOL usedDefault = FALSE;
  const char kDefault[] = "?";
  // UTF-8 takes neither a default character nor the flag asking whether it was used.
  const char* defaultChar = codePage == CP_UTF8 ? nullptr : kDefault;
  BOOL* used = codePage == CP_UTF8 ? nullptr : &usedDefault;
  DWORD flags = codePage == CP_UTF8 && strict ? WC_ERR_INVALID_CHARS : 0;
  if (codePage != CP_UTF8) flags = WC_NO_BEST_FIT_CHARS;
  int n = WideCharToMultiByte(codePage, flags, in.data(), int(in.size()), nullptr, 0, defaultChar, used);
  if (n <= 0) return false;
  out.resize(size_t(n));
  if (WideCharToMultiByte(codePage, flags, in.data(), int(in.size()), out.data(), n, defaultChar, used) != n) {
    return false;
  }
  return !(strict && usedDefault);
}

bool Convert(UINT from, UINT to, std::string_view in, std::string& out, bool strict) {
  std::wstring wide;
  std::string result;
  if (!ToWide(from, in, wide, strict) || !FromWide(to, wide, result, strict)) return false;
  out = std::move(result);
  return true;
}

// The length of the Shift-JIS character at the start of text: one byte for ASCII and the
// half-width katakana, two for a lead byte of code page 932 (one when it is the last byte).
size_t SjisCharLength(std::string_view text) {
  unsigned char c = text[0];
  bool lead = IsCp932LeadByte(c);
  return lead && text.size() > 1 ? 2 : 1;
}

// The length of the UTF-8 sequence at the start of text as its first byte announces it.
size_t Utf8CharLength(std::string_view text) {
  unsigned char c = text[0];
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return n <= text.size() ? n : 1;
}

// The lenient conversion goes character by character: what converts is kept, and each byte
// that starts no convertible character becomes the replacement, the conversion going on at the
// next byte (the same output as iconv's on Linux).
std::string ConvertLeniently(UINT from, UINT to, std::string_view in, size_t (*charLength)(std::string_view),
                             std::string_view replacement) {
  std::string out;
  if (Convert(from, to, in, out, true)) return out;
  out.clear();
  std::string piece;
  for (size_t i = 0; i < in.size();) {
    std::string_view rest = in.substr(i);
    size_t n = charLength(rest);
    if (Convert(from, to, rest.substr(0, n), piece, true)) {
      out += piece;
      i += n;
    } else {
      out += replacement;
      i += 1;
    }
  }
  return out;
}

}  // namespace

bool TrySjisToUtf8(std::string_view sjis, std::string& out) { return Convert(kShiftJis, CP_UTF8, sjis, out, true); }

bool TryUtf8ToSjis(std::string_view utf8, std::string& out) { return Convert(CP_UTF8, kShiftJis, utf8, out, true); }

std::string SjisToUtf8(std::string_view sjis) {
  return ConvertLeniently(kShiftJis, CP_UTF8, sjis, SjisCharLength, "\xEF\xBF\xBD");
}

std::string Utf8ToSjis(std::string_view utf8) { return ConvertLeniently(CP_UTF8, kShiftJis, utf8, Utf8CharLength, "?"); }
