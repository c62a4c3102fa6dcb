#include "script/SystemDataFile.h"

#include <cstdio>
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
    std::fprintf(stderr, "velmora: the settings file %s is damaged (%s): it was kept as %s; the settings and read marks start afresh\n",
                 shown.c_str(), why.c_str(), kept.keptAs.c_str());
  } else {
    std::fprintf(stderr, "velmora: the settings file %s is damaged (%s); the settings and read marks start afresh%s%s\n",
                 shown.c_str(), why.c_str(), kept.problem.empty() ? "" : "; it could not be kept aside: ",
                 kept.problem.c_str());
  }
}

}  // namespace

bool ReadSystemData(CGameSystem& game, const char* fileName) {
  // A name that does not fit is refused rather than cut: a cut name would be another file.
  if (!fileName || std::strlen(fileName) > kSystemDataNameLimit) return false;
  std::memcpy(game.systemDataName, fileName, std::strlen(fileName) + 1);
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
  // A file shorter than the image counts as missing; the next write replaces it.
  if (!read) system.ResetFlags();
  if (!damage.empty()) TellDamaged(game, damage);
  return read;
}

namespace {

// Said once a run: SYSSET writes the file at every setting.
bool Failed(const char* fileName, const CDiskFile& file) {
  static bool said = false;
  if (!said) {
    said = true;
    const std::string why = file.FailureText();
    std::fprintf(stderr, "velmora: the settings could not be written to %s%s%s; settings changed now are lost when the game ends\n",
                 SjisToUtf8(fileName).c_str(), why.empty() ? "" : ": ", why.c_str());
  }
  return false;
}

}  // namespace

bool WriteSystemData(const CGameSystem& game) {
  if (!game.systemDataName[0]) return false;
  uint8_t image[CSystemMemory::kImageSize];
  game.systemMemory.SaveImage(image);
  CDiskFile file(true);
  if (!file.Open(game.systemDataName, "w")) return Failed(game.systemDataName, file);
  if (file.Write(image, sizeof image, 0, false) != sizeof image) {
    Failed(game.systemDataName, file);
    file.Discard();
    return false;
  }
  return file.Close() || Failed(game.systemDataName, file);
}
