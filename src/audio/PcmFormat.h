#pragma once
// The PCM layout of a sound source or a channel.

enum EPcmSample : int {
  PcmSampleU8,   // unsigned 8-bit
  PcmSampleS16,  // signed 16-bit little-endian
  PcmSampleS24,  // signed 24-bit little-endian, packed
  PcmSampleS32,  // signed 32-bit little-endian
  PcmSampleF32,  // 32-bit IEEE float little-endian
};

struct SPcmFormat {
  int rate = 44100;
  int channels = 1;
  EPcmSample sample = PcmSampleS16;

  int BytesPerSample() const {
    switch (sample) {
      case PcmSampleU8: return 1;
      case PcmSampleS16: return 2;
      case PcmSampleS24: return 3;
      default: return 4;
    }
  }
  int BlockAlign() const { return channels * BytesPerSample(); }
  bool operator==(const SPcmFormat& o) const {
    return rate == o.rate && channels == o.channels && sample == o.sample;
  }
};
