#include "script/SystemDataFile.h"

#include <cstdio>
#include <cstring>

#include "platform/Sjis.h"
#include "resources/DiskFile.h"
#include "script/GameSystem.h"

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
  if (game.systemDataName[0] && file.Open(game.systemDataName, "r")) {
    // A file shorter than the image counts as missing; the next write replaces it.
    read = file.Read(image, sizeof image, 0) == sizeof image && system.LoadImage(image, sizeof image);
    file.Close();
  }
  if (read) {
    // The file holds what the memory now holds (fields are cut to their sizes as they load).
    system.SaveImage(game.systemDataState.image);
    game.systemDataState.known = std::memcmp(game.systemDataState.image, image, sizeof image) == 0;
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
  if (!file.Open(game.systemDataName, "w")) return Failed(game.systemDataName);
  if (file.Write(image, sizeof image, 0, false) != sizeof image) {
    file.Discard();
    return Failed(game.systemDataName);
  }
  if (!file.Close()) return Failed(game.systemDataName);
  std::memcpy(known.image, image, sizeof image);
  known.known = true;
  return true;
}

void MarkSystemDataChanged(CGameSystem& game) { game.systemDataState.pending = true; }

void FlushSystemData(CGameSystem& game) {
  if (game.systemDataState.pending) WriteSystemData(game);
}
