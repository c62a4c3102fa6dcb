#pragma once
// Named text values and numbered flags: the shape shared by the work memory of a game and the
// system memory of the whole run. 128 slots of a 7-byte name and a 15-byte value, and a flag
// bit field; the image is flag bits, then values, then names.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "script/ParseDecimal.h"

class CReport;

inline constexpr int kVariableSlots = 128;
inline constexpr int kValueSize = 16;  // 15 bytes and the NUL
inline constexpr int kNameSize = 8;    // 7 bytes and the NUL

// Copies at most size - 1 bytes and zero-fills the rest of the field.
inline void CopyField(char* out, size_t size, const char* in) {
  size_t n = in ? std::strlen(in) : 0;
  if (n > size - 1) n = size - 1;
  if (n) std::memcpy(out, in, n);
  std::memset(out + n, 0, size - n);
}

// Shows "the work registers are full" with the name that found no slot (a store given no sink
// tells the terminal and the platform's box).
void ReportRegistersFull(CReport* report, const char* name);

template <int kFlagCount>
class CVariableStore {
 public:
  static constexpr int kFlagBytes = kFlagCount / 8;
  static constexpr size_t kImageSize = kFlagBytes + kVariableSlots * (kValueSize + kNameSize);

  CVariableStore() { Clear(); }

  CReport* report = nullptr;  // who tells the player of a full table; the game's sink

  void Clear() {
    std::memset(flagBits, 0, sizeof(flagBits));
    std::memset(values, 0, sizeof(values));
    std::memset(names, 0, sizeof(names));
    for (auto& value : values) value[0] = '0';
  }

  // A slot 0..127, 128 + a flag number for a reference made of digits only (also the empty
  // text), or -1. Null finds the first free slot. A variable answers to every reference that
  // begins with its name, ignoring ASCII case.
  int FindSlot(const char* reference) const {
    if (!reference) {
      for (int i = 0; i < kVariableSlots; i++)
        if (names[i][0] == 0) return i;
      return -1;
    }
    return FindSlot(reference, std::strlen(reference));
  }

  // The same for a reference of length bytes that need not end with a NUL.
  int FindSlot(const char* reference, size_t length) const {
    bool digits = true;
    for (size_t i = 0; i < length && digits; i++) digits = reference[i] >= '0' && reference[i] <= '9';
    if (digits) {
      int64_t value = 0;
      for (size_t i = 0; i < length && value < kFlagCount; i++) value = value * 10 + (reference[i] - '0');
      return int(value < kFlagCount ? 128 + value : 128 + kFlagCount);  // past the end reads clear
    }
    return FindName(reference, length);
  }

  // The first named slot whose name is a prefix of the text, ignoring case; -1 when none.
  int FindName(const char* text, size_t length) const {
    for (int i = 0; i < kVariableSlots; i++) {
      const char* name = names[i];
      if (name[0] == 0) continue;
      size_t n = 0;
      while (n < kNameSize && name[n] && n < length && Lower(name[n]) == Lower(text[n])) n++;
      if (n == kNameSize || name[n] == 0) return i;
    }
    return -1;
  }

  int32_t GetInt(const char* reference) const {
    if (!reference || !reference[0]) return 0;
    int slot = FindSlot(reference);
    if (slot >= 128) return TestFlag(slot - 128) ? 1 : 0;
    if (slot < 0) return 0;
    return ParseDecimal(values[slot], kValueSize);
  }

  // The value text of a named slot, or null.
  const char* GetValue(const char* reference) const {
    int slot = reference ? FindSlot(reference) : -1;
    return slot >= 0 && slot < 128 ? values[slot] : nullptr;
  }

  // Stores a value (at most 15 bytes are kept) or sets or clears a flag. False when the name
  // found no slot (the table is full: reported in a box).
  bool Assign(const char* name, const char* value) {
    if (!name) return false;
    if (!value) value = "";
    int slot = FindSlot(name);
    if (slot < 0) {
      slot = FindSlot(nullptr);
      if (slot < 0) {
        ReportRegistersFull(report, name);
        return false;
      }
      CopyField(names[slot], kNameSize, name);
    }
    if (slot >= 128) {
      if (ParseDecimal(value) != 0)
        SetFlag(slot - 128);
      else
        ClearFlag(slot - 128);
      return true;
    }
    CopyField(values[slot], kValueSize, value);
    return true;
  }

  bool AssignInt(const char* name, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", int(value));
    return Assign(name, text);
  }

  bool TestFlag(int i) const { return i >= 0 && i < kFlagCount && (flagBits[i >> 3] >> (i & 7) & 1); }
  void SetFlag(int i) {
    if (i >= 0 && i < kFlagCount) flagBits[i >> 3] |= uint8_t(1u << (i & 7));
  }
  void ClearFlag(int i) {
    if (i >= 0 && i < kFlagCount) flagBits[i >> 3] &= uint8_t(~(1u << (i & 7)));
  }
  void ClearFlags() { std::memset(flagBits, 0, sizeof(flagBits)); }

  // Name and value of a slot for dumps; the name is empty for a free slot.
  const char* SlotName(int slot) const { return names[slot]; }
  const char* SlotValue(int slot) const { return values[slot]; }

  // The memory image, byte for byte as saved.
  void SaveImage(uint8_t* out) const {
    std::memcpy(out, flagBits, sizeof(flagBits));
    std::memcpy(out + kFlagBytes, values, sizeof(values));
    std::memcpy(out + kFlagBytes + sizeof(values), names, sizeof(names));
  }
  // Replaces the whole state; false (nothing changed) when the image is short. Every text
  // field is NUL-terminated afterwards whatever the image held.
  bool LoadImage(const uint8_t* image, size_t length) {
    if (!image || length < kImageSize) return false;
    std::memcpy(flagBits, image, sizeof(flagBits));
    std::memcpy(values, image + kFlagBytes, sizeof(values));
    std::memcpy(names, image + kFlagBytes + sizeof(values), sizeof(names));
    for (auto& value : values) value[kValueSize - 1] = 0;
    for (auto& name : names) name[kNameSize - 1] = 0;
    return true;
  }

 protected:
  static char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

  uint8_t flagBits[kFlagBytes];
  char values[kVariableSlots][kValueSize];
  char names[kVariableSlots][kNameSize];
};
