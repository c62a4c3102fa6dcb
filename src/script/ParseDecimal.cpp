/*
 * Builds the number in unsigned arithmetic, where overflow wraps instead of being undefined.
 */
#include "script/ParseDecimal.h"

#include <cstring>

int32_t ParseDecimal(const char* text, size_t length) {
  if (!text) return 0;
  size_t i = 0;
  while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) i++;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t value = 0;
  while (i < length && text[i] >= '0' && text[i] <= '9') value = value * 10u + uint32_t(text[i++] - '0');
  // Negating while still unsigned lets "-2147483648" come out exactly, with no signed overflow.
  return int32_t(negative ? 0u - value : value);
}

int32_t ParseDecimal(const char* text) { return text ? ParseDecimal(text, std::strlen(text)) : 0; }
