/*
 * Builds a family name's comparison key; bytes outside ASCII pass through unchanged.
 */
#include "platform/font/FontFinder.h"

std::string FoldFamilyName(const char* name) {
  std::string folded;
  for (; *name; ++name) {
    char c = *name;
    if (c == ' ') continue;
    folded += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  return folded;
}
