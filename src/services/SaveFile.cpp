// Save files: one snapshot each, written uncompressed and replaced whole, read back whole.
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/Sjis.h"
#include "resources/DiskFile.h"
#include "resources/SaveFolder.h"
#include "script/GameSystem.h"
#include "services/SaveFileLimit.h"
#include "services/SaveLoad.h"

namespace {

bool Failed(const char* fileName) {
  std::fprintf(stderr, "velmora: the game could not be saved to %s\n", SjisToUtf8(fileName).c_str());
  TellPlayerWriteFailed(SjisToUtf8(fileName));
  return false;
}

bool WriteWhole(const char* fileName, const uint8_t* bytes, uint32_t length) {
  if (!fileName || !fileName[0]) return false;
  CDiskFile file(true);
  if (!file.Open(fileName, "w")) return Failed(fileName);
  if (file.Write(bytes, length, 0, false) != length) {
    file.Discard();  // the old save stays as it was
    return Failed(fileName);
  }
  return file.Close() || Failed(fileName);
}

}  // namespace

std::string SaveFileName(int32_t a, int32_t b) {
  char name[32];
  std::snprintf(name, sizeof name, "save%d%d.dat", a, b);
  return name;
}


bool SaveCurrentToFile(CGameSystem& game, const char* fileName) {
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(game, &length);
  return bytes && WriteWhole(fileName, bytes.get(), length);
}

bool SaveSlotToFile(CGameSystem& game, int n, const char* fileName) {
  uint32_t length = 0;
  uint8_t* bytes = game.slots.Mutable(n, &length);
  SSnapshotView view;
  if (!bytes || !ParseSnapshot(bytes, length, view) || !fileName || !fileName[0]) return false;
  CDiskFile file(true);
  if (!file.Open(fileName, "w")) return Failed(fileName);
  // The file carries the time it was written and the comment given for it; so does the slot.
  game.RefreshDateText();
  uint8_t* state = bytes + view.stateOffset;
  std::memcpy(state + kStateDateOffset, game.dateText, sizeof game.dateText);
  std::memcpy(state + kStateCommentOffset, game.commentText, sizeof game.commentText);
  state[kStateDateOffset + sizeof game.dateText - 1] = 0;
  state[kStateCommentOffset + sizeof game.commentText - 1] = 0;
  if (file.Write(bytes, length, 0, false) != length) {
    file.Discard();  // the old save stays as it was
    return Failed(fileName);
  }
  return file.Close() || Failed(fileName);
}

bool LoadSlotFromFile(CGameSystem& game, int n, const char* fileName) {
  if (n < 0 || n >= kSnapshotSlots) return false;
  game.slots.Free(n);
  if (!fileName || !fileName[0]) return false;
  CDiskFile file(true);
  if (!file.Open(fileName, "r")) return false;
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = file.ReadAll(&length, 0, kMaxSaveFileLength);
  file.Close();
  // A file cut short, longer than any save, or with lengths pointing past its end is refused;
  // the slot stays empty.
  return bytes && SetSlot(game, n, std::move(bytes), length);
}
