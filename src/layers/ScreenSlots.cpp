/*
 * Owns the snapshot bitmaps and keeps each length in step with its bitmap, 0 for an empty slot.
 */
#include "layers/ScreenSlots.h"

bool CScreenSlots::Store(int32_t slot, std::unique_ptr<uint8_t[]> bitmap, uint32_t length) {
  if (!IsValidSlot(slot)) return false;
  lengths[slot] = bitmap ? length : 0;
  bitmaps[slot] = std::move(bitmap);
  return true;
}

// The pointer stays owned by the slot: a later Store to it or Clear ends its life.
const uint8_t* CScreenSlots::Bitmap(int32_t slot, uint32_t* outLength) const {
  if (outLength) *outLength = 0;
  if (!IsValidSlot(slot) || !bitmaps[slot]) return nullptr;
  if (outLength) *outLength = lengths[slot];
  return bitmaps[slot].get();
}

void CScreenSlots::Clear() {
  for (int i = 0; i < kScreenSlotCount; ++i) {
    bitmaps[i].reset();
    lengths[i] = 0;
  }
}
