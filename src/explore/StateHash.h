#pragma once
// The key of an explored state: 64-bit FNV-1a over the bytes that make it (the script position,
// the work memory, the system values that steer the story). Two states with the same key are
// played once.

#include <cstddef>
#include <cstdint>

class CStateHash {
 public:
  void Add(const void* bytes, size_t length) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; i++) value = (value ^ p[i]) * 0x100000001b3ull;
  }
  void AddInt(int64_t v) { Add(&v, sizeof v); }
  uint64_t Value() const { return value; }

 private:
  uint64_t value = 0xcbf29ce484222325ull;
};
