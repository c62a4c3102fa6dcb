// The system data file: the raw image of the system memory, read when a script asks and
// written whenever a system value is stored and at shutdown.
#include <cstring>

#include "resources/DiskFile.h"
#include "script/SystemMemory.h"
#include "services/SaveLoad.h"

namespace {

char gName[kSystemDataNameLimit + 1] = {};

}  // namespace

void ClearSystemDataName() { gName[0] = 0; }
const char* SystemDataName() { return gName; }

bool ReadSystemData(const char* fileName) {
  // A name that does not fit is refused rather than cut: a cut name would be another file.
  if (!fileName || std::strlen(fileName) > kSystemDataNameLimit) return false;
  std::memcpy(gName, fileName, std::strlen(fileName) + 1);
  CSystemMemory* system = SystemMemory();
  if (!system) return false;
  uint8_t image[CSystemMemory::kImageSize];
  CDiskFile file(true);
  bool read = false;
  if (gName[0] && file.Open(gName, "r")) {
    // A file shorter than the image counts as missing; the next write replaces it.
    read = file.Read(image, sizeof image, 0) == sizeof image && system->LoadImage(image, sizeof image);
    file.Close();
  }
  if (!read) system->ResetFlags();
  return read;
}

bool WriteSystemDataFile() {
  const CSystemMemory* system = SystemMemory();
  if (!gName[0] || !system) return false;
  uint8_t image[CSystemMemory::kImageSize];
  system->SaveImage(image);
  CDiskFile file(true);
  if (!file.Open(gName, "w")) return false;
  if (file.Write(image, sizeof image, 0, false) != sizeof image) {
    file.Discard();
    return false;
  }
  return file.Close();
}

void InstallSystemDataWriter() { SetSystemDataWriter([] { WriteSystemDataFile(); }); }
