// Any bytes as an Ogg file in memory: open them for the voice and the music channel and decode
// a few seconds, looping. Mutations rarely keep a page's checksum right, so before decoding
// every complete page in the input gets its checksum recomputed: the fuzzer reaches the Vorbis
// packets behind the page layer instead of being stopped by it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "sound/MemorySource.h"
#include "sound/OggStream.h"

namespace {

// The page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, start 0, over the page
// with its checksum field zeroed.
uint32_t PageCrc(const uint8_t* page, size_t length) {
  static const auto table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < length; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ page[i]) & 0xFF];
  return crc;
}

// Walks "OggS" pages (header, segment table, body) and writes each one's right checksum.
void FixPageChecksums(uint8_t* bytes, size_t size) {
  size_t pos = 0;
  while (pos + 27 <= size) {
    if (std::memcmp(bytes + pos, "OggS", 4) != 0) {
      ++pos;
      continue;
    }
    const size_t segments = bytes[pos + 26];
    if (pos + 27 + segments > size) return;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += bytes[pos + 27 + i];
    const size_t length = 27 + segments + body;
    if (pos + length > size) return;
    std::memset(bytes + pos + 22, 0, 4);
    const uint32_t crc = PageCrc(bytes + pos, length);
    for (int i = 0; i < 4; ++i) bytes[pos + 22 + i] = uint8_t(crc >> (8 * i));
    pos += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> fixed(data, data + size);
  FixPageChecksums(fixed.data(), fixed.size());
  const SPcmFormat targets[2] = {{44100, 1, PcmSampleS16}, {44100, 2, PcmSampleS16}};
  std::vector<uint8_t> buffer(44100);
  for (const SPcmFormat& target : targets) {
    COggStream stream(target);
    CMemorySource source;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(bytes.get(), fixed.data(), size);
    source.SetData(std::move(bytes), static_cast<uint32_t>(size));
    if (!stream.OpenMemory(&source)) continue;
    uint8_t loops = 3;
    for (int segment = 0; segment < 16; ++segment) {
      if (!stream.ReadSegment(buffer.data(), static_cast<uint32_t>(buffer.size()), &loops)) break;
    }
    stream.Close();
  }
  return 0;
}
