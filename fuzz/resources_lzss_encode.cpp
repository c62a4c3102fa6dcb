// The engine's encoder against the plain classic one on arbitrary inputs: the very same
// stream, within the size bound, and decoding back to the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "LzssReference.h"
#include "resources/Lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> input(data, data + size);
  std::vector<uint8_t> stream(size * 2 + 1);
  uint32_t length = 0;
  bool ok = LzssEncode(input.data(), uint32_t(size), stream.data(), &length);
  if (ok != (size > 0) || length > LzssMaxEncodedLength(uint32_t(size))) std::abort();
  stream.resize(length);
  if (stream != ReferenceLzssEncode(input)) std::abort();
  std::vector<uint8_t> back(size + 1);
  uint32_t written = 0;
  if (!LzssDecodeCounted(stream.data(), length, back.data(), uint32_t(size), &written) || written != size) std::abort();
  if (size && std::memcmp(back.data(), data, size) != 0) std::abort();
  return 0;
}
