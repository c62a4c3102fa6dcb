#pragma once
// One two-byte code page 932 character to its Unicode code point, by the operating system's
// own conversion (iconv on POSIX, MultiByteToWideChar on Windows); 0 when it is no character.

#include <cstdint>

uint32_t Cp932PairToUnicode(uint32_t lead, uint32_t trail);
