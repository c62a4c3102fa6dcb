// Mounting an arbitrary file as an archive and extracting every entry through every path.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "resources/Archive.h"
#include "resources/FileLookup.h"

// Writes each input to a temporary file, mounts it and reads the entries by name, through the
// general lookup and by index; only the by-name result is checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char dir[] = "/tmp/velmora-fuzz-arc-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    return std::string(dir) + "/scx.arc";
  }();
  // Mode "wb" truncates, so a short input keeps no tail of a longer earlier one.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  ClearMounts();
  if (MountArchive(path.c_str())) {
    CArcFile* archive = MountedArchive(0);
    for (int32_t i = 0; i < archive->entryCount; ++i) {
      const SArcEntry& entry = archive->Entry(i);
      uint32_t length = 0;
      std::unique_ptr<uint8_t[]> byName = archive->Extract(entry.name, &length);
      // Unusable entries may fail to extract; a usable one must yield data of the length EntrySize
      // reports for its name.
      if (entry.usable && (!byName || length != archive->EntrySize(entry.name))) std::abort();
      std::unique_ptr<uint8_t[]> viaLookup = LoadFile(entry.name, &length);
      (void)FileExists(entry.name);
      if (entry.usable) {
        // Holds exactly entry.size bytes, or one for an empty entry, so any longer write would
        // leave the allocation.
        std::unique_ptr<uint8_t[]> direct(new uint8_t[entry.size ? entry.size : 1]);
        archive->ExtractEntryChecked(i, direct.get());
      }
    }
  }
  UnmountAll();
  return 0;
}
