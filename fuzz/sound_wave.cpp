// Any bytes as a wave source: open them for the mono and the stereo channel and stream them
// out, looped, for at most a few seconds of requests. The input lives in a memory file, so no
// execution touches the disk.
#include <cstdint>
#include <vector>

#include "MemoryFile.h"
#include "platform/MessageBox.h"
#include "sound/WaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CMemoryFile* input = [] {
    SetMessageBoxBackEnd([](const SMessageBoxRecord&) { return kIdOk; });
    return new CMemoryFile;
  }();
  ClearMessageBoxHistory();
  input->Set(data, size);
  const SPcmFormat targets[2] = {{44100, 1, PcmSampleS16}, {44100, 2, PcmSampleS16}};
  std::vector<uint8_t> buffer(22050 * 2 + 3);
  for (const SPcmFormat& target : targets) {
    CWaveReader reader;
    if (!reader.OpenWave(input->Path().c_str(), target)) continue;
    reader.RewindWave(0);
    uint8_t loops = size ? static_cast<uint8_t>(data[size - 1] % 5) : 1;
    if (size > 1 && data[size - 2] == 0xFF) loops = 255;
    // Odd request lengths too, so that every path of the loop rules is taken.
    for (int call = 0; call < 24; ++call) {
      const uint32_t length = static_cast<uint32_t>(buffer.size()) - static_cast<uint32_t>(call % 3);
      if (!reader.ReadWave(buffer.data(), length, &loops)) break;
    }
  }
  return 0;
}
