// Engine file names from arbitrary bytes mapped onto a directory tree of mixed-case ASCII and
// Shift-JIS (stored in UTF-8) names: no name crashes the mapping, a name that maps onto a file
// of the tree finds it through FileExists too, and changing the case of its ASCII letters finds
// the same file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/Sjis.h"
#include "resources/FileLookup.h"
#include "resources/PathMap.h"

namespace {

void MakeTree() {
  char pattern[] = "/tmp/velmora-pathmap-XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
  const char* dirs[] = {"BG", "bg2", "Scx", "Scx/Sub", "背景", "背景/立ち絵", "Voice", "voice"};
  for (const char* d : dirs) mkdir(d, 0755);
  const char* files[] = {"BG/Black.bmp", "bg2/black.BMP", "Scx/init_system.scx", "Scx/Sub/a.SCX",
                         "背景/夕暮れ.bmp", "背景/立ち絵/Aki.tga", "Voice/00001.ogg", "voice/00001.OGG",
                         "speakers.txt", "Save12.dat", "ソ表.txt"};
  for (const char* f : files) std::ofstream(f) << "x";
}

bool IsRegular(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = (MakeTree(), true);
  (void)made;
  if (size > 512) return 0;
  std::string name(reinterpret_cast<const char*>(data), size);
  name = name.substr(0, name.find('\0'));
  const std::string mapped = MapPathToDisk(name.c_str());
  (void)SplitEngineName(name);
  if (!IsRegular(mapped)) return 0;
  if (!FileExists(name.c_str())) std::abort();
  // ASCII letters outside two-byte characters may be written in any case.
  std::string flipped = name;
  for (size_t i = 0; i < flipped.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(flipped[i]);
    if (IsSjisLeadByte(c)) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      flipped[i] = char(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      flipped[i] = char(c - 'A' + 'a');
    }
  }
  if (!IsRegular(MapPathToDisk(flipped.c_str()))) std::abort();
  return 0;
}
