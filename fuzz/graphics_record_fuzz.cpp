// Restores surfaces from arbitrary records. Records that name a file would look the file up on
// disk and ask with a box; the name byte is cleared so every input takes the fill path, and
// sizes are kept small so the filters run quickly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> record(data, data + size);
  if (record.size() >= 40) {
    record[36] = 0;
    // Width and height below 64 keep each run short.
    record[8] &= 63;
    std::memset(&record[9], 0, 3);
    record[12] &= 63;
    std::memset(&record[13], 0, 3);
  }
  CSurface s;
  if (s.LoadRecord(record.data(), uint32_t(record.size()))) {
    uint32_t length = 0;
    auto again = s.SaveRecord(&length);
    CSurface t;
    t.LoadRecord(again.get(), length);
  }
  return 0;
}
