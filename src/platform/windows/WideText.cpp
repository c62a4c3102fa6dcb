/*
 * Converts text between bytes and UTF-16 for the wide Windows API. Widening is strict, so a failed
 * UTF-8 reading can fall through to code page 932 and then to single bytes. Narrowing is lenient
 * and replaces unpaired surrogates.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/windows/WideText.h"

namespace {

bool Widen(UINT codePage, std::string_view text, std::wstring& out) {
  out.clear();
  if (text.empty()) return true;
  // The first call measures and the second fills; with an explicit length, n counts no terminator.
  int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
  if (n <= 0) return false;
  out.resize(size_t(n));
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), out.data(), n) == n;
}

}  // namespace

std::wstring WidenPath(std::string_view text) {
  std::wstring out;
  if (Widen(CP_UTF8, text, out) || Widen(932, text, out)) return out;
  // Neither: every byte as its own character, so that the name at least stays unique.
  out.assign(text.begin(), text.end());
  return out;
}

std::string NarrowToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}
