// ReadAll of an arbitrary file opened as a '*' compressed file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "resources/DiskFile.h"
#include "resources/Lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char dir[] = "/tmp/velmora-fuzz-star-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    return std::string(dir) + "/save.dat";
  }();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CDiskFile file;
  if (!file.Open(("*" + path).c_str(), "r")) std::abort();
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> decoded = file.ReadAll(&length, 0);
  if (size < 4 && decoded) std::abort();
  if (decoded && length > LzssMaxDecodedLength(uint32_t(size - 4))) std::abort();
  if (decoded && length) {
    // Touch every byte: all of them must lie inside the buffer.
    uint64_t sum = 0;
    for (uint32_t i = 0; i < length; ++i) sum += decoded[i];
    if (sum > uint64_t(length) * 255) std::abort();
  }
  return 0;
}
