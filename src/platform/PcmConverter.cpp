/*
 * Converts interleaved PCM to 16-bit mono or stereo at another rate through libswresample. Open
 * builds the resampler, Convert feeds it input in pieces, and Drain fetches the samples it still
 * holds back at the end of a stream. Both go through Run, which appends to the caller's buffer, so
 * output from successive calls joins up without gaps.
 */
#include "platform/PcmConverter.h"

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

}  // namespace

bool CPcmConverter::Open(const SPcmFormat& source, const SPcmFormat& target) {
  Close();
  if (source.channels < 1 || source.channels > 8 || source.rate < 1000 || source.rate > 384000 ||
      target.channels < 1 || target.channels > 2 || target.sample != PcmSampleS16) {
    return false;
  }
  AVChannelLayout inLayout;
  AVChannelLayout outLayout;
  av_channel_layout_default(&inLayout, source.channels);
  av_channel_layout_default(&outLayout, target.channels);
  SwrContext* ctx = nullptr;
  const int rc = swr_alloc_set_opts2(&ctx, &outLayout, AV_SAMPLE_FMT_S16, target.rate, &inLayout,
                                     SampleFormatOf(source.sample), source.rate, 0, nullptr);
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  // Mono becomes both channels at full level, as the device plays a mono buffer; stereo
  // becomes mono as the mean of its channels. Other layouts use the resampler's own mix.
  const double monoToStereo[2] = {1.0, 1.0};
  const double stereoToMono[2] = {0.5, 0.5};
  // The matrix has to be set before swr_init, which builds the mix from it. Going to mono, 1000 on
  // the left and 3000 on the right give 2000.
  if (rc >= 0 && ctx && source.channels == 1 && target.channels == 2) {
    swr_set_matrix(ctx, monoToStereo, 1);
  } else if (rc >= 0 && ctx && source.channels == 2 && target.channels == 1) {
    swr_set_matrix(ctx, stereoToMono, 2);
  }
  if (rc < 0 || !ctx || swr_init(ctx) < 0) {
    swr_free(&ctx);
    return false;
  }
  // Stored after swr_init has succeeded, so a non-null context is one that Convert and Drain can
  // use.
  context = ctx;
  from = source;
  to = target;
  return true;
}

void CPcmConverter::Close() {
  if (context) swr_free(&context);
  context = nullptr;
}

bool CPcmConverter::Convert(const uint8_t* in, uint32_t frames, std::vector<uint8_t>& out) {
  // Null input with frames is refused here because Run would take the null pointer for a flush.
  if (!context || (!in && frames)) return false;
  // Large inputs go in pieces so that no count overflows an int.
  constexpr uint32_t kPiece = 1u << 16;
  // 150000 frames go as 65536, 65536 and 18928; zero frames succeed and append nothing.
  while (frames > 0) {
    const uint32_t n = frames < kPiece ? frames : kPiece;
    const uint8_t* piece = in;
    if (from.sample == PcmSampleS24) {
      const size_t samples = static_cast<size_t>(n) * from.channels;
      widened.resize(samples * 4);
      for (size_t i = 0; i < samples; ++i) {
        // The three bytes move to the top of a 32-bit sample to keep full scale: 56 34 12 becomes
        // 00 56 34 12, which is 0x12345600 on a little-endian machine.
        widened[4 * i] = 0;
        widened[4 * i + 1] = in[3 * i];
        widened[4 * i + 2] = in[3 * i + 1];
        widened[4 * i + 3] = in[3 * i + 2];
      }
      piece = widened.data();
    }
    if (!Run(piece, static_cast<int>(n), out)) return false;
    in += static_cast<size_t>(n) * from.BlockAlign();
    frames -= n;
  }
  return true;
}

bool CPcmConverter::Drain(std::vector<uint8_t>& out) {
  if (!context) return false;
  const bool ok = Run(nullptr, 0, out);
  // After a flush the resampler starts a new stream.
  swr_init(context);
  return ok;
}

bool CPcmConverter::Run(const uint8_t* in, int frames, std::vector<uint8_t>& out) {
  // An upper bound that includes samples buffered from earlier calls; the output grows to it first
  // and is cut to the real count after the conversion.
  const int capacity = swr_get_out_samples(context, frames);
  if (capacity < 0) return false;
  if (capacity == 0) return true;
  const size_t block = static_cast<size_t>(to.BlockAlign());
  const size_t old = out.size();
  out.resize(old + static_cast<size_t>(capacity) * block);
  // Taken after the resize, which may move the buffer. One plane is enough because the samples are
  // interleaved.
  uint8_t* outPlanes[1] = {out.data() + old};
  const uint8_t* inPlanes[1] = {in};
  const int produced = swr_convert(context, outPlanes, capacity, in ? inPlanes : nullptr, frames);
  if (produced < 0) {
    // Removes the room added for this piece; output of earlier pieces stays in the buffer.
    out.resize(old);
    return false;
  }
  out.resize(old + static_cast<size_t>(produced) * block);
  return true;
}
