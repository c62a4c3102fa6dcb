/*
 * Keeps a fixed array of slots that each own a byte buffer. Mutable and StateBlock both go through
 * Get, so a bad index or an empty slot gives null from all three. Set, Free and Clear release the
 * old buffer, which ends the life of pointers handed out earlier.
 */
#include "script/SnapshotSlots.h"

#include <utility>

const uint8_t* CSnapshotSlots::Get(int n, uint32_t* outLength) const {
  // Zeroed first so that the early null return also reports a length of 0.
  if (outLength) *outLength = 0;
  if (!Valid(n) || !slots[n].bytes) return nullptr;
  if (outLength) *outLength = slots[n].length;
  return slots[n].bytes.get();
}

uint8_t* CSnapshotSlots::Mutable(int n, uint32_t* outLength) {
  return const_cast<uint8_t*>(Get(n, outLength));
}

bool CSnapshotSlots::Set(int n, std::unique_ptr<uint8_t[]> bytes, uint32_t length, uint32_t stateOffset) {
  if (!Valid(n)) return false;
  slots[n].bytes = std::move(bytes);
  slots[n].length = length;
  slots[n].stateOffset = stateOffset;
  slots[n].damaged = false;
  return true;
}

void CSnapshotSlots::MarkDamaged(int n) {
  if (Valid(n)) slots[n].damaged = true;
}

bool CSnapshotSlots::Damaged(int n) const { return Valid(n) && slots[n].damaged; }

void CSnapshotSlots::Free(int n) {
  if (!Valid(n)) return;
  slots[n] = SSlot();
}

void CSnapshotSlots::Clear() {
  for (int n = 0; n < kSnapshotSlots; ++n) Free(n);
}

const uint8_t* CSnapshotSlots::StateBlock(int n) const {
  const uint8_t* bytes = Get(n);
  return bytes ? bytes + slots[n].stateOffset : nullptr;
}
