#pragma once
// The Windows virtual-key codes scripts bind keys with. Letters and digits are their upper-case
// ASCII codes ('A' 0x41, '0' 0x30).

#include <string>

enum : int {
  kVkLButton = 0x01,
  kVkRButton = 0x02,
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkPause = 0x13,
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkPrior = 0x21,  // Page Up
  kVkNext = 0x22,   // Page Down
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVkF1 = 0x70,
  kVkF4 = 0x73,
  kVkF5 = 0x74,
  kVkF11 = 0x7A,
  kVkF12 = 0x7B,
};

// Modifier bits in lParam of WM_KEYDOWN / WM_SYSKEYDOWN: bit 29 = Alt held, bit 30 = key was down.
enum : long long {
  kKeyAltDown = 1LL << 29,
  kKeyRepeat = 1LL << 30,
};

// A key name of drive files and logs ("RETURN", "F5", "A", "7") to its code; 0 when unknown.
int VirtualKeyFromName(const std::string& name);
