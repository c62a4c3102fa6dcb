#pragma once
// The three screen snapshot slots of SAVESCREEN and LOADSCREEN: each holds one in-memory 24-bit
// bitmap or nothing. They are not part of saved games.

#include <cstdint>
#include <memory>

constexpr int kScreenSlotCount = 3;

class CScreenSlots {
 public:
  // Replaces the bitmap of a slot (null empties it); false for a slot outside 0 to 2.
  bool Store(int32_t slot, std::unique_ptr<uint8_t[]> bitmap, uint32_t length);
  // The bitmap of a slot; null for an empty slot or one outside 0 to 2.
  const uint8_t* Bitmap(int32_t slot, uint32_t* outLength) const;
  bool IsValidSlot(int32_t slot) const { return slot >= 0 && slot < kScreenSlotCount; }
  void Clear();

 private:
  std::unique_ptr<uint8_t[]> bitmaps[kScreenSlotCount];
  uint32_t lengths[kScreenSlotCount] = {};
};

