// Save files: one snapshot each, written uncompressed and replaced whole, read back whole.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/Sjis.h"
#include "resources/DamagedFile.h"
#include "resources/DiskFile.h"
#include "resources/SaveFolder.h"
#include "script/GameSystem.h"
#include "services/SaveFileLimit.h"
#include "services/SaveLoad.h"

namespace {

// Says why, in the system's words.
bool Failed(CReport& report, const char* fileName, const CDiskFile& file) {
  const std::string why = file.FailureText();
  report.Warning("the game could not be saved to %s%s%s", SjisToUtf8(fileName).c_str(), why.empty() ? "" : ": ",
                 why.c_str());
  TellPlayerWriteFailed(SjisToUtf8(fileName));
  return false;
}

// Writes the bytes whole; a failed write leaves the old save as it was.
bool WriteAndClose(CReport& report, CDiskFile& file, const char* fileName, const uint8_t* bytes, uint32_t length) {
  if (file.Write(bytes, length, 0, false) != length) {
    Failed(report, fileName, file);
    file.Discard();
    return false;
  }
  return file.Close() || Failed(report, fileName, file);
}

bool WriteWhole(CReport& report, const char* fileName, const uint8_t* bytes, uint32_t length) {
  if (!fileName || !fileName[0]) return false;
  CDiskFile file(true);
  if (!file.Open(fileName, "w")) return Failed(report, fileName, file);
  return WriteAndClose(report, file, fileName, bytes, length);
}

// A save that is there but cannot be loaded is kept aside, so that saving into its slot later
// loses nothing, and the player is told once; its slot shows as damaged, not as unused.
void TellDamaged(CGameSystem& game, int n, const char* fileName, const std::string& why) {
  game.slots.MarkDamaged(n);
  SKeptDamagedFile kept;
  const bool keptAside = game.keepDamagedFiles && KeepDamagedFile(fileName, kept);
  // One left where it is would be told at every load of the save screen.
  if (!keptAside && !game.damagedFilesTold.insert(fileName).second) return;
  const std::string shown = SjisToUtf8(fileName);
  if (keptAside) {
    game.report->Warning("the save file %s is damaged (%s) and was not loaded; it was kept as %s", shown.c_str(),
                         why.c_str(), kept.keptAs.c_str());
  } else {
    game.report->Warning("the save file %s is damaged (%s) and was not loaded%s%s", shown.c_str(), why.c_str(),
                         kept.problem.empty() ? "" : "; it could not be kept aside: ", kept.problem.c_str());
  }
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
  return bytes && WriteWhole(*game.report, fileName, bytes.get(), length);
}

bool SaveSlotToFile(CGameSystem& game, int n, const char* fileName) {
  uint32_t length = 0;
  uint8_t* bytes = game.slots.Mutable(n, &length);
  SSnapshotView view;
  if (!bytes || !ParseSnapshot(bytes, length, view) || !fileName || !fileName[0]) return false;
  CDiskFile file(true);
  if (!file.Open(fileName, "w")) return Failed(*game.report, fileName, file);
  // The file carries the time it was written and the comment given for it; so does the slot.
  game.RefreshDateText();
  uint8_t* state = bytes + view.stateOffset;
  std::memcpy(state + kStateDateOffset, game.dateText, sizeof game.dateText);
  std::memcpy(state + kStateCommentOffset, game.commentText, sizeof game.commentText);
  state[kStateDateOffset + sizeof game.dateText - 1] = 0;
  state[kStateCommentOffset + sizeof game.commentText - 1] = 0;
  return WriteAndClose(*game.report, file, fileName, bytes, length);
}

bool LoadSlotFromFile(CGameSystem& game, int n, const char* fileName) {
  if (n < 0 || n >= kSnapshotSlots) return false;
  game.slots.Free(n);
  if (!fileName || !fileName[0]) return false;
  CDiskFile file(true);
  if (!file.Open(fileName, "r")) {
    // No file is an unused slot; one that is there and cannot be opened is damaged.
    if (QueryPath(MapSavePath(fileName, false)) == PathRegularFile)
      TellDamaged(game, n, fileName, "it cannot be read: " + file.FailureText());
    return false;
  }
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = file.ReadAll(&length, 0, kMaxSaveFileLength);
  const std::string readError = file.FailureText();
  file.Close();
  // A file cut short, longer than any save, or with lengths pointing past its end is refused;
  // the slot stays empty.
  if (!bytes) {
    TellDamaged(game, n, fileName, readError.empty() ? "longer than any save" : "it cannot be read: " + readError);
    return false;
  }
  SSnapshotView view;
  if (!ParseSnapshot(bytes.get(), length, view)) {
    TellDamaged(game, n, fileName, view.problem ? view.problem : "it is no saved game");
    return false;
  }
  return SetSlot(game, n, std::move(bytes), length);
}
