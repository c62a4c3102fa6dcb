// The snapshot slots' checked writes: only whole snapshots enter a slot.
#include <utility>

#include "script/GameSystem.h"
#include "services/SaveLoad.h"

// The old content is freed before the new bytes are checked, so a failed parse leaves the slot
// without a snapshot rather than with the former one. An n out of range changes nothing.
bool SetSlot(CGameSystem& game, int n, std::unique_ptr<uint8_t[]> bytes, uint32_t length) {
  if (n < 0 || n >= kSnapshotSlots) return false;
  game.slots.Free(n);
  SSnapshotView view;
  if (!ParseSnapshot(bytes.get(), length, view)) return false;
  return game.slots.Set(n, std::move(bytes), length, view.stateOffset);
}

bool CaptureSlot(CGameSystem& game, int n) {
  if (n < 0 || n >= kSnapshotSlots) return false;
  game.slots.Free(n);
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(game, &length);
  return bytes && SetSlot(game, n, std::move(bytes), length);
}

std::string SnapshotSlotsDumpJson(const CGameSystem& game) {
  std::string out = "[";
  bool first = true;
  for (int n = 0; n < kSnapshotSlots; ++n) {
    // Empty slots are skipped: with 0 and 3 filled the result is "[0, 3]", with none "[]".
    if (!game.slots.Get(n)) continue;
    if (!first) out += ", ";
    first = false;
    out += std::to_string(n);
  }
  return out + "]";
}
