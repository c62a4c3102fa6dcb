#pragma once
// The class of every byte value, which decides how the script reader and the parser treat it.

#include <cstdint>

enum : uint8_t {
  kClassBlank = 0,    // erased while indexing
  kClassLineEnd = 1,  // CR
  kClassComment = 2,  // ;
  kClassLabel = 3,    // #
  kClassCommand = 4,  // /
  kClassComma = 5,
  kClassDelimiter = 6,  // form delimiters and operator signs
  kClassDigit = 7,      // $ + - 0-9
  kClassLower = 8,      // a-z
  kClassUpper = 9,      // % . A-Z \ ^ _ ~
  kClassLead = 10,      // 0x80-0xFF: first byte of a two-byte character
};

extern const uint8_t CharClass[256];
