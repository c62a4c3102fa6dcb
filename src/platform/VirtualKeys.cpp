/*
 * Turns key names into virtual-key codes, ignoring case: single letters and digits directly, named
 * keys through a table, function keys by their number.
 */
#include "platform/VirtualKeys.h"

#include <cctype>
#include <cstring>

namespace {

struct SKeyName {
  const char* name;
  int code;
};

const SKeyName kKeyNames[] = {
    {"RETURN", kVkReturn}, {"SPACE", kVkSpace}, {"ESCAPE", kVkEscape}, {"SHIFT", kVkShift},
    {"CONTROL", kVkControl}, {"PRIOR", kVkPrior}, {"NEXT", kVkNext},   {"BACK", kVkBack},
    {"TAB", kVkTab},       {"END", kVkEnd},     {"HOME", kVkHome},     {"LEFT", kVkLeft},
    {"UP", kVkUp},         {"RIGHT", kVkRight}, {"DOWN", kVkDown},     {"MENU", kVkMenu},
    {"INSERT", kVkInsert}, {"DELETE", kVkDelete},
};

}  // namespace

int VirtualKeyFromName(const std::string& name) {
  std::string upper;
  // The cast matters: toupper is undefined for negative char values.
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.size() == 1) {
    const char c = upper[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  for (const SKeyName& k : kKeyNames) {
    if (upper == k.name) return k.code;
  }
  // An empty name gets here too; its upper[0] is the terminating null, so it falls through to 0.
  // "F12" gives n = 12 and 0x70 + 11 = 0x7B, while "F13" gives 0.
  if (upper[0] == 'F' && upper.size() <= 3) {
    int n = 0;
    for (size_t i = 1; i < upper.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(upper[i]))) return 0;
      n = n * 10 + (upper[i] - '0');
    }
    if (n >= 1 && n <= 12) return kVkF1 + n - 1;
  }
  return 0;
}
