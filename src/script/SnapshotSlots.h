#pragma once
// The twenty in-memory snapshot slots. Only whole snapshots are stored (the save and load code
// checks them before it stores one), so every reader of a slot can rely on its layout.

#include <cstdint>
#include <memory>

constexpr int kSnapshotSlots = 20;

class CSnapshotSlots {
 public:
  // Every operation does nothing (null, false) for n outside 0..19.
  const uint8_t* Get(int n, uint32_t* outLength = nullptr) const;
  uint8_t* Mutable(int n, uint32_t* outLength = nullptr);
  // stateOffset: where the snapshot's 144-byte state block starts.
  bool Set(int n, std::unique_ptr<uint8_t[]> bytes, uint32_t length, uint32_t stateOffset);
  void Free(int n);
  void Clear();
  // A slot left empty because its save file is damaged: its preview says so. Set and Free end it.
  void MarkDamaged(int n);
  bool Damaged(int n) const;
  // The slot's state block, or null for an empty slot.
  const uint8_t* StateBlock(int n) const;

 private:
  struct SSlot {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t length = 0;
    uint32_t stateOffset = 0;
    bool damaged = false;
  };
  static bool Valid(int n) { return n >= 0 && n < kSnapshotSlots; }

  SSlot slots[kSnapshotSlots];
};
