/*
 * Keeps a fixed row of open archives inside the current game's state. Mounting fills the lowest
 * free slot, and lookups hand out borrowed pointers that stay usable only until the slots are
 * emptied.
 */
#include <memory>

#include "resources/Archive.h"
#include "resources/GameFiles.h"

namespace {

std::unique_ptr<CArcFile>& Slot(int i) { return CurrentGameFiles().mounts[i]; }

}  // namespace

void ClearMounts() {
  // Start-up empties the table once; anything still mounted is closed rather than leaked.
  for (int i = 0; i < kArcMountSlots; ++i) Slot(i).reset();
}

bool MountArchive(const char* fileName) {
  for (int i = 0; i < kArcMountSlots; ++i) {
    if (Slot(i)) continue;
    auto archive = std::make_unique<CArcFile>();
    // A failed open leaves the table as it was, because the slot is assigned only afterwards.
    if (!archive->Open(fileName)) return false;
    Slot(i) = std::move(archive);
    return true;
  }
  return false;
}

void UnmountAll() {
  for (int i = 0; i < kArcMountSlots; ++i) Slot(i).reset();
}

CArcFile* MountedArchive(int slot) {
  if (slot < 0 || slot >= kArcMountSlots) return nullptr;
  return Slot(slot).get();
}

void CommandArchive(const char* file) {
  CDiskFile output;
  BuildArchive(output, file);
  output.Close();
}

void CommandOpenArchive(const char* file) { MountArchive(file); }
