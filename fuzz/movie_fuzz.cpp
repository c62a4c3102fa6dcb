// Any bytes as a movie file, opened the way the player opens one (a file path handed to FFmpeg;
// here a memory file): the picture stream decoded and scaled into the engine's pixel layout for
// a few frames, with a rewind, and the sound track decoded and resampled.
#include <cstdint>
#include <vector>

#include "MemoryFile.h"
#include "movie/MovieAudioDecoder.h"
#include "movie/MovieDecoder.h"

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CMemoryFile* input = [] {
    av_log_set_level(AV_LOG_QUIET);
    return new CMemoryFile;
  }();
  if (size > (1u << 20)) return 0;
  input->Set(data, size);
  {
    constexpr int kWidth = 64, kHeight = 48;
    CMovieDecoder decoder;
    if (decoder.Open(input->Path().c_str(), kWidth, kHeight)) {
      std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
      int64_t start = 0, length = 0;
      for (int i = 0; i < 8 && decoder.NextFrame(pixels.data(), start, length); ++i) {
      }
      if (decoder.Rewind()) decoder.NextFrame(pixels.data(), start, length);
    }
  }
  CMovieAudioDecoder sound;
  if (sound.Open(input->Path().c_str())) {
    std::vector<int16_t> samples(4096 * 2);
    for (int i = 0; i < 8 && sound.Read(samples.data(), 4096) > 0; ++i) {
    }
  }
  return 0;
}
