// Shift-JIS <-> UTF-8 through the built-in code page 932 table: the browser's C library has no
// code page 932 of its own (its SHIFT_JIS differs in the NEC and IBM rows and in 0x815F, 0x8160).
#include "platform/Sjis.h"
#include "platform/cp932/Cp932Table.h"

bool TrySjisToUtf8(std::string_view sjis, std::string& out) { return Cp932TableToUtf8(sjis, out, true); }

bool TryUtf8ToSjis(std::string_view utf8, std::string& out) { return Cp932TableFromUtf8(utf8, out, true); }

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  Cp932TableToUtf8(sjis, out, false);
  return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
  std::string out;
  Cp932TableFromUtf8(utf8, out, false);
  return out;
}
