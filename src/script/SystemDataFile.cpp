#include "script/SystemDataFile.h"

#include <cstdio>
#include <cstring>

#include "platform/Sjis.h"
#include "resources/DiskFile.h"
#include "resources/SaveFolder.h"
#include "script/GameSystem.h"

bool ReadSystemData(CGameSystem& game, const char* fileName) {
  // A name that does not fit is refused rather than cut: a cut name would be another file.
  if (!fileName || std::strlen(fileName) > kSystemDataNameLimit) return false;
  std::memcpy(game.systemDataName, fileName, std::strlen(fileName) + 1);
  CSystemMemory& system = game.systemMemory;
  uint8_t image[CSystemMemory::kImageSize];
  CDiskFile file(true);
  bool read = false;
  if (game.systemDataName[0] && file.Open(game.systemDataName, "r")) {
    // A file shorter than the image counts as missing; the next write replaces it.
    read = file.Read(image, sizeof image, 0) == sizeof image && system.LoadImage(image, sizeof image);
    file.Close();
  }
  if (!read) system.ResetFlags();
  return read;
}

namespace {

// Said once a run: SYSSET writes the file at every setting.
bool Failed(const char* fileName) {
  static bool said = false;
  if (!said) {
    said = true;
    std::fprintf(stderr, "velmora: the settings could not be written to %s; settings changed now are lost when the game ends\n",
                 SjisToUtf8(fileName).c_str());
    TellPlayerWriteFailed(SjisToUtf8(fileName));
  }
  return false;
}

}  // namespace

bool WriteSystemData(const CGameSystem& game) {
  if (!game.systemDataName[0]) return false;
  uint8_t image[CSystemMemory::kImageSize];
  game.systemMemory.SaveImage(image);
  CDiskFile file(true);
  if (!file.Open(game.systemDataName, "w")) return Failed(game.systemDataName);
  if (file.Write(image, sizeof image, 0, false) != sizeof image) {
    file.Discard();
    return Failed(game.systemDataName);
  }
  return file.Close() || Failed(game.systemDataName);
}
