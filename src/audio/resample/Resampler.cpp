// The converter of the PCM converter, on libswresample: the module velmora-resample.
#include "audio/Resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace {

AVSampleFormat SampleFormatOf(EPcmSample sample) {
  switch (sample) {
    case PcmSampleU8: return AV_SAMPLE_FMT_U8;
    case PcmSampleS16: return AV_SAMPLE_FMT_S16;
    case PcmSampleF32: return AV_SAMPLE_FMT_FLT;
    default: return AV_SAMPLE_FMT_S32;  // 24-bit is widened first
  }
}

void* Open(const SPcmFormat* source, const SPcmFormat* target) {
  AVChannelLayout inLayout;
  AVChannelLayout outLayout;
  av_channel_layout_default(&inLayout, source->channels);
  av_channel_layout_default(&outLayout, target->channels);
  SwrContext* ctx = nullptr;
  const int rc = swr_alloc_set_opts2(&ctx, &outLayout, AV_SAMPLE_FMT_S16, target->rate, &inLayout,
                                     SampleFormatOf(source->sample), source->rate, 0, nullptr);
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  // Mono becomes both channels at full level, as the device plays a mono buffer; stereo
  // becomes mono as the mean of its channels. Other layouts use the resampler's own mix.
  const double monoToStereo[2] = {1.0, 1.0};
  const double stereoToMono[2] = {0.5, 0.5};
  if (rc >= 0 && ctx && source->channels == 1 && target->channels == 2) {
    swr_set_matrix(ctx, monoToStereo, 1);
  } else if (rc >= 0 && ctx && source->channels == 2 && target->channels == 1) {
    swr_set_matrix(ctx, stereoToMono, 2);
  }
  if (rc < 0 || !ctx || swr_init(ctx) < 0) {
    swr_free(&ctx);
    return nullptr;
  }
  return ctx;
}

void Close(void* converter) {
  SwrContext* ctx = static_cast<SwrContext*>(converter);
  swr_free(&ctx);
}

int OutputRoom(void* converter, int frames) { return swr_get_out_samples(static_cast<SwrContext*>(converter), frames); }

int Convert(void* converter, uint8_t* out, int room, const uint8_t* in, int frames) {
  uint8_t* outPlanes[1] = {out};
  const uint8_t* inPlanes[1] = {in};
  return swr_convert(static_cast<SwrContext*>(converter), outPlanes, room, in ? inPlanes : nullptr, frames);
}

bool Restart(void* converter) { return swr_init(static_cast<SwrContext*>(converter)) >= 0; }

const SResampler kResampler = {kResamplerVersion, Open, Close, OutputRoom, Convert, Restart};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SResampler* VelmoraResampler(void) { return &kResampler; }
