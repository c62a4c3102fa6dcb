// The twenty in-memory snapshot slots, process-wide, owned by the shell's service order.
#include <utility>

#include "script/EngineHooks.h"
#include "script/GameSystem.h"
#include "services/SaveLoad.h"
#include "services/ServiceHooks.h"

namespace {

struct SSlot {
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t length = 0;
};

SSlot gSlots[kSnapshotSlots];

bool ValidSlot(int n) { return n >= 0 && n < kSnapshotSlots; }

void TakeSnapshotHook(CGameSystem& game, int slot) { CaptureSlot(game, slot); }

}  // namespace

void ClearSnapshotSlots() {
  for (int n = 0; n < kSnapshotSlots; ++n) FreeSlot(n);
}

const uint8_t* GetSlot(int n, uint32_t* outLength) {
  if (outLength) *outLength = 0;
  if (!ValidSlot(n) || !gSlots[n].bytes) return nullptr;
  if (outLength) *outLength = gSlots[n].length;
  return gSlots[n].bytes.get();
}

uint8_t* MutableSlot(int n, uint32_t* outLength) {
  if (outLength) *outLength = 0;
  if (!ValidSlot(n) || !gSlots[n].bytes) return nullptr;
  if (outLength) *outLength = gSlots[n].length;
  return gSlots[n].bytes.get();
}

void FreeSlot(int n) {
  if (!ValidSlot(n)) return;
  gSlots[n].bytes.reset();
  gSlots[n].length = 0;
}

bool SetSlot(int n, std::unique_ptr<uint8_t[]> bytes, uint32_t length) {
  if (!ValidSlot(n)) return false;
  FreeSlot(n);
  // Only whole snapshots enter a slot, so every reader of a slot can rely on its layout.
  SSnapshotView view;
  if (!ParseSnapshot(bytes.get(), length, view)) return false;
  gSlots[n].bytes = std::move(bytes);
  gSlots[n].length = length;
  return true;
}

bool CaptureSlot(CGameSystem& game, int n) {
  if (!ValidSlot(n)) return false;
  FreeSlot(n);
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(game, &length);
  return bytes && SetSlot(n, std::move(bytes), length);
}

const uint8_t* SlotStateBlock(int n) {
  uint32_t length = 0;
  const uint8_t* bytes = GetSlot(n, &length);
  SSnapshotView view;
  if (!bytes || !ParseSnapshot(bytes, length, view)) return nullptr;
  return view.StateBlock();
}

void CreateSnapshotSlots() {
  ClearSnapshotSlots();
  ServiceHooks().takeSnapshot = TakeSnapshotHook;
  EngineHooks().snapshotStateBlock = [](int32_t slot) { return SlotStateBlock(slot); };
}

void DestroySnapshotSlots() {
  ServiceHooks().takeSnapshot = nullptr;
  EngineHooks().snapshotStateBlock = nullptr;
  ClearSnapshotSlots();
}

std::string SnapshotSlotsDumpJson() {
  std::string out = "[";
  bool first = true;
  for (int n = 0; n < kSnapshotSlots; ++n) {
    if (!gSlots[n].bytes) continue;
    if (!first) out += ", ";
    first = false;
    out += std::to_string(n);
  }
  return out + "]";
}
