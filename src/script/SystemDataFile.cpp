#include "script/SystemDataFile.h"

#include <cstring>

#include "resources/DiskFile.h"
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

bool WriteSystemData(const CGameSystem& game) {
  if (!game.systemDataName[0]) return false;
  uint8_t image[CSystemMemory::kImageSize];
  game.systemMemory.SaveImage(image);
  CDiskFile file(true);
  if (!file.Open(game.systemDataName, "w")) return false;
  if (file.Write(image, sizeof image, 0, false) != sizeof image) {
    file.Discard();
    return false;
  }
  return file.Close();
}
