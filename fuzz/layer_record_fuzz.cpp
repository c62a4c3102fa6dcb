// Restores layers from arbitrary records, then saves and restores them again. Image entries
// that name a file would look it up on disk and ask with a box: in every entry that lies inside
// the input the name byte is cleared and the size kept small, so each run takes the fill path
// quickly; the lengths themselves stay as the input has them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "layers/Layer.h"

namespace {

uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void TameImageEntries(std::vector<uint8_t>& record) {
  size_t pos = 0;
  for (int i = 0; i < kLayerImageCount && pos + 4 <= record.size(); ++i) {
    const uint32_t n = GetU32(&record[pos]);
    pos += 4;
    if (n > record.size() - pos) return;
    if (n >= 40) {
      uint8_t* s = &record[pos];
      s[36] = 0;
      s[8] &= 63;
      std::memset(s + 9, 0, 3);
      s[12] &= 63;
      std::memset(s + 13, 0, 3);
    }
    pos += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> record(data, data + size);
  TameImageEntries(record);
  CLayer layer(9);
  if (layer.LoadRecord(record.data(), uint32_t(record.size()), int32_t(size))) {
    uint32_t length = 0;
    auto again = layer.SaveRecord(&length);
    CLayer other(9);
    if (again && !other.LoadRecord(again.get(), length, 0)) __builtin_trap();
  }
  return 0;
}
