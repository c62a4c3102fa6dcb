#pragma once
// The one text-to-number conversion of the script engine: leading blanks (space, TAB, LF, VT,
// FF, CR), an optional sign, decimal digits; the first other byte ends the number; no digits
// give 0; the value wraps around in 32 bits.

#include <cstddef>
#include <cstdint>

int32_t ParseDecimal(const char* text);
int32_t ParseDecimal(const char* text, size_t length);  // reads at most length bytes
