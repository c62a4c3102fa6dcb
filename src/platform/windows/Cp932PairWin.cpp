#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/font/Cp932Pair.h"

uint32_t Cp932PairToUnicode(uint32_t lead, uint32_t trail) {
  const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  wchar_t out[4] = {};
  // Exactly one character (every one of code page 932 lies in the basic plane) must come out.
  int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, 2, out, 4);
  return n == 1 ? uint32_t(out[0]) : 0;
}
