// Any bytes as an Ogg file in memory: open them for the voice and the music channel and decode
// a few seconds, looping.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "sound/MemorySource.h"
#include "sound/OggStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SPcmFormat targets[2] = {{44100, 1, PcmSampleS16}, {44100, 2, PcmSampleS16}};
  std::vector<uint8_t> buffer(44100);
  for (const SPcmFormat& target : targets) {
    COggStream stream(target);
    CMemorySource source;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(bytes.get(), data, size);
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
