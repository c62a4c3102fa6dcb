/*
 * Wraps UTF-8 text in JSON quotes, escaping quotes, backslashes and control characters and passing
 * other bytes through unchanged.
 */
#include "util/JsonText.h"

#include <cstdio>

std::string JsonQuoted(const std::string& utf8) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up don't count as below 0x20.
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", c);
          out += code;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}
