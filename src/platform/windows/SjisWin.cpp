// Shift-JIS <-> UTF-8 with the system's own code page 932 tables, through UTF-16.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/Sjis.h"

namespace {

constexpr UINT kShiftJis = 932;

// Code page to UTF-16; strict fails on any byte sequence that is no character. Otherwise a bad
// sequence becomes U+FFFD.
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

}  // namespace

bool TrySjisToUtf8(std::string_view sjis, std::string& out) { return Convert(kShiftJis, CP_UTF8, sjis, out, true); }

bool TryUtf8ToSjis(std::string_view utf8, std::string& out) { return Convert(CP_UTF8, kShiftJis, utf8, out, true); }

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  Convert(kShiftJis, CP_UTF8, sjis, out, false);
  return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
  std::string out;
  Convert(CP_UTF8, kShiftJis, utf8, out, false);
  return out;
}
