#pragma once
// Converts PCM of another rate, channel count or sample type to a channel's own format
// (16-bit signed at the channel's rate and channel count) with libswresample, reached through
// the resampler module (Resampler.h). The original engine played such files as noise or at the
// wrong speed; we convert them as they stream.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/PcmFormat.h"

struct SResampler;

class CPcmConverter {
 public:
  CPcmConverter() = default;
  CPcmConverter(const CPcmConverter&) = delete;
  CPcmConverter& operator=(const CPcmConverter&) = delete;
  ~CPcmConverter() { Close(); }

  // False for a source the converter cannot take (1 to 8 channels, 1000 to 384000 Hz).
  bool Open(const SPcmFormat& source, const SPcmFormat& target);
  void Close();
  bool IsOpen() const { return context != nullptr; }

  // Converts whole source frames and appends the result to out.
  bool Convert(const uint8_t* in, uint32_t frames, std::vector<uint8_t>& out);
  // Appends what the resampler still holds back, and starts afresh for the next input.
  bool Drain(std::vector<uint8_t>& out);

 private:
  bool Run(const uint8_t* in, int frames, std::vector<uint8_t>& out);
  const SResampler* resampler = nullptr;
  void* context = nullptr;
  SPcmFormat from;
  SPcmFormat to;
  std::vector<uint8_t> widened;  // 24-bit input widened to 32-bit
};

// What a converter gave and its reader has not handed on yet: the converter appends to bytes,
// the reader takes from the front.
struct SConvertedBytes {
  std::vector<uint8_t> bytes;
  size_t start = 0;

  bool Empty() const { return start >= bytes.size(); }
  // Copies up to n bytes to out (null: passes over them); returns how many.
  size_t Take(uint8_t* out, size_t n);
  void Clear() {
    bytes.clear();
    start = 0;
  }
};
