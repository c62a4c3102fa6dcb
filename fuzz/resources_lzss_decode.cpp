// LzssDecode on arbitrary streams and capacities: never past the input or the capacity, and
// the same bytes as the plain ring-buffer decoder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "resources/Lzss.h"

namespace {

std::vector<uint8_t> RingDecode(const uint8_t* in, size_t length, uint32_t capacity) {
  std::vector<uint8_t> out;
  uint8_t window[4096] = {};
  unsigned r = 4078, flags = 0;
  size_t i = 0;
  for (;;) {
    if (((flags >>= 1) & 256) == 0) {
      if (i >= length) break;
      flags = in[i++] | 0xFF00u;
    }
    if (flags & 1) {
      if (i >= length || out.size() >= capacity) break;
      out.push_back(window[r] = in[i++]);
      r = (r + 1) & 4095;
    } else {
      if (length - i < 2) break;
      unsigned position = in[i] | ((in[i + 1] & 0xF0u) << 4);
      unsigned count = (in[i + 1] & 0x0Fu) + 3;
      i += 2;
      for (unsigned k = 0; k < count; ++k) {
        if (out.size() >= capacity) return out;
        uint8_t c = window[(position + k) & 4095];
        out.push_back(window[r] = c);
        r = (r + 1) & 4095;
      }
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the capacity; the rest is the stream, in its own allocation so
  // that a read past it is caught.
  uint32_t capacity = (uint32_t(data[0]) | (uint32_t(data[1]) << 8)) * 4;
  std::vector<uint8_t> stream(data + 2, data + size);
  uint8_t* out = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
  uint32_t written = 0;
  LzssDecodeCounted(stream.data(), uint32_t(stream.size()), out, capacity, &written);
  std::vector<uint8_t> expected = RingDecode(stream.data(), stream.size(), capacity);
  if (written != expected.size()) std::abort();
  if (written && std::memcmp(out, expected.data(), written) != 0) std::abort();
  std::free(out);
  return 0;
}
