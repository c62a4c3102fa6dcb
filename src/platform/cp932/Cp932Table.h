#pragma once
// The built-in code page 932 conversion: tables made from the build machine's iconv when the
// engine is built, for systems whose own conversion lacks code page 932 or differs from it (the
// browser's C library). Converts exactly as the POSIX form does, the lenient forms included.

#include <cstdint>
#include <string>
#include <string_view>

// Shift-JIS to UTF-8. Strict: false (out untouched) when any part does not convert; lenient:
// each byte that starts no character becomes U+FFFD and the conversion goes on at the next byte.
bool Cp932TableToUtf8(std::string_view sjis, std::string& out, bool strict);
// UTF-8 to Shift-JIS, the same way; the lenient replacement is '?'.
bool Cp932TableFromUtf8(std::string_view utf8, std::string& out, bool strict);
// One two-byte character to its code point; 0 when the pair is no character.
uint32_t Cp932TablePairToUnicode(uint32_t lead, uint32_t trail);
