// Any file as a wave source: open it for the mono and the stereo channel and stream it out,
// looped, for at most a few seconds of requests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "sound/WaveReader.h"

namespace {

// The input goes to a file of its own directory, named by its absolute path: the fuzzer's
// corpus paths stay relative to where it was started.
std::string Prepare() {
  char pattern[] = "/tmp/sound_wave_fuzz.XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  SetMessageBoxBackEnd([](const SMessageBoxRecord&) { return kIdOk; });
  return std::string(pattern) + "/input.wav";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = Prepare();
  ClearMessageBoxHistory();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  const SPcmFormat targets[2] = {{44100, 1, PcmSampleS16}, {44100, 2, PcmSampleS16}};
  std::vector<uint8_t> buffer(22050 * 2 + 3);
  for (const SPcmFormat& target : targets) {
    CWaveReader reader;
    if (!reader.OpenWave(path.c_str(), target)) continue;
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
