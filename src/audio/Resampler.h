#pragma once
// FFmpeg's resampler behind a small table of functions, so that the PCM converter reaches it
// without linking it: the table comes from the module velmora-resample, loaded the first time a
// sound needs converting (a build with VELMORA_LINKED_CODECS links it in instead).

#include <cstdint>

#include "audio/PcmFormat.h"

constexpr uint32_t kResamplerVersion = 1;

struct SResampler {
  uint32_t version;  // kResamplerVersion of the build that made the module
  // A converter from source to target (16-bit signed, 1 or 2 channels); null when it cannot be made.
  void* (*open)(const SPcmFormat* source, const SPcmFormat* target);
  void (*close)(void* converter);
  // The most frames the next convert of `frames` input frames can give; negative on an error.
  int (*outputRoom)(void* converter, int frames);
  // Converts interleaved frames (in null: what the converter holds back); the frames written,
  // negative on an error.
  int (*convert)(void* converter, uint8_t* out, int room, const uint8_t* in, int frames);
  // After a flush, starts a new stream; false on an error.
  bool (*restart)(void* converter);
};

// The table, loaded at the first call; null (the reason said once on stderr) when the module
// cannot be loaded.
const SResampler* Resampler();

// The module's entry.
extern "C" const SResampler* VelmoraResampler(void);
