#include "script/SystemDataFile.h"

#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Sjis.h"
#include "resources/DamagedFile.h"
#include "resources/DiskFile.h"
#include "resources/SaveFolder.h"
#include "script/GameSystem.h"

namespace {

// A file that is there but cannot be read whole is kept aside before the next write replaces
// it, and the player is told once.
void TellDamaged(CGameSystem& game, const std::string& why) {
  SKeptDamagedFile kept;
  const bool keptAside = game.keepDamagedFiles && KeepDamagedFile(game.systemDataName, kept);
  // One left where it is would be told at every READSYSDAT.
  if (!keptAside && !game.damagedFilesTold.insert(game.systemDataName).second) return;
  const std::string shown = SjisToUtf8(game.systemDataName);
  if (keptAside) {
    game.report->Warning(
        "the settings file %s is damaged (%s): it was kept as %s; the settings and read marks start afresh",
        shown.c_str(), why.c_str(), kept.keptAs.c_str());
  } else {
    game.report->Warning("the settings file %s is damaged (%s); the settings and read marks start afresh%s%s",
                         shown.c_str(), why.c_str(),
                         kept.problem.empty() ? "" : "; it could not be kept aside: ", kept.problem.c_str());
  }
}

}  // namespace

bool ReadSystemData(CGameSystem& game, const char* fileName) {
  // A name that does not fit is refused rather than cut: a cut name would be another file.
  if (!fileName || std::strlen(fileName) > kSystemDataNameLimit) return false;
  FlushSystemData(game);
  std::memcpy(game.systemDataName, fileName, std::strlen(fileName) + 1);
  game.systemDataState.known = false;
  CSystemMemory& system = game.systemMemory;
  uint8_t image[CSystemMemory::kImageSize];
  CDiskFile file(true);
  bool read = false;
  std::string damage;
  if (game.systemDataName[0] && file.Open(game.systemDataName, "r")) {
    const uint32_t got = file.Read(image, sizeof image, 0);
    read = got == sizeof image && system.LoadImage(image, sizeof image);
    if (!read) damage = std::to_string(got) + " of " + std::to_string(sizeof image) + " bytes";
    file.Close();
  } else if (game.systemDataName[0] && QueryPath(MapSavePath(game.systemDataName, false)) == PathRegularFile) {
    damage = "it cannot be read: " + file.FailureText();
  }
  if (read) {
    // The file holds what the memory now holds (fields are cut to their sizes as they load).
    system.SaveImage(game.systemDataState.image);
    game.systemDataState.known = std::memcmp(game.systemDataState.image, image, sizeof image) == 0;
  }
  if (!read) system.ResetFlags();
  if (!damage.empty()) TellDamaged(game, damage);
  return read;
}

namespace {

// Said once a run: SYSSET writes the file at every setting.
bool Failed(CGameSystem& game, const char* fileName, const CDiskFile& file) {
  static bool said = false;
  if (!said) {
    said = true;
    const std::string why = file.FailureText();
    game.report->Warning(
        "the settings could not be written to %s%s%s; settings changed now are lost when the game ends",
        SjisToUtf8(fileName).c_str(), why.empty() ? "" : ": ", why.c_str());
    TellPlayerWriteFailed(SjisToUtf8(fileName));
  }
  return false;
}

// The file is where the last read or write left it (where the game's writes go).
bool StillThere(const char* fileName) {
  CDiskFile file(true);
  if (!file.Open(fileName, "r")) return false;
  file.Close();
  return true;
}

}  // namespace

bool WriteSystemData(CGameSystem& game) {
  game.systemDataState.pending = false;
  if (!game.systemDataName[0]) return false;
  CGameSystem::SSystemDataState& known = game.systemDataState;
  uint8_t image[CSystemMemory::kImageSize];
  game.systemMemory.SaveImage(image);
  // Unchanged since the last read or write, and still there: nothing to write.
  if (known.known && std::memcmp(known.image, image, sizeof image) == 0 && StillThere(game.systemDataName)) return true;
  known.known = false;
  CDiskFile file(true);
  if (!file.Open(game.systemDataName, "w")) return Failed(game, game.systemDataName, file);
  if (file.Write(image, sizeof image, 0, false) != sizeof image) {
    Failed(game, game.systemDataName, file);
    file.Discard();
    return false;
  }
  if (!file.Close()) return Failed(game, game.systemDataName, file);
  std::memcpy(known.image, image, sizeof image);
  known.known = true;
  return true;
}

void MarkSystemDataChanged(CGameSystem& game) { game.systemDataState.pending = true; }

void FlushSystemData(CGameSystem& game) {
  if (game.systemDataState.pending) WriteSystemData(game);
}
