/*
 * Decodes a movie's audio and hands it out as interleaved 16-bit stereo in whatever amounts the
 * caller asks for. Read drains `ready`; when that is empty, DecodeMore takes one frame from the
 * stream and ConvertFrame appends its resampled form. When decoding stops, the resampler is
 * flushed once and `finished` keeps Read from decoding again until Close resets it.
 */
#include "movie/codecs/TrackDecoder.h"

#include <algorithm>
#include <cstring>

#include "audio/AudioDevice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

CTrackDecoder::~CTrackDecoder() { Close(); }

bool CTrackDecoder::Open(const char* path) {
  Close();
  if (!stream.Open(path, AVMEDIA_TYPE_AUDIO) || stream.codec->sample_rate <= 0) {
    Close();
    return false;
  }
  AVCodecContext* codec = stream.codec;
  // Streams that do not name their layout get the default one for their channel count.
  if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    // The count is saved first because uninit clears the layout that holds it.
    const int channels = codec->ch_layout.nb_channels;
    av_channel_layout_uninit(&codec->ch_layout);
    av_channel_layout_default(&codec->ch_layout, channels);
  }
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kAudioOutputRate,
                          &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0,
                          nullptr) < 0 ||
      swr_init(resampler) < 0) {
    Close();
    return false;
  }
  return true;
}

void CTrackDecoder::Close() {
  swr_free(&resampler);
  stream.Close();
  finished = false;
  ready.clear();
  readOffset = 0;
}

int CTrackDecoder::Read(int16_t* out, int frames) {
  if (!stream.IsOpen() || !out || frames <= 0) return 0;
  int written = 0;
  while (written < frames) {
    const size_t available = (ready.size() - readOffset) / kAudioOutputChannels;
    if (available == 0) {
      ready.clear();
      readOffset = 0;
      if (finished || !DecodeMore()) break;
      // The resampler may take a frame and give nothing yet, so an empty `ready` after a
      // successful DecodeMore means another round, not the end.
      continue;
    }
    const size_t take = std::min(available, static_cast<size_t>(frames - written));
    const size_t samples = take * kAudioOutputChannels;
    std::memcpy(out + size_t(written) * kAudioOutputChannels, ready.data() + readOffset,
                samples * sizeof(int16_t));
    readOffset += samples;
    written += static_cast<int>(take);
  }
  return written;
}

// Converts the next decoded frame into `ready`; at the end, what the resampler holds back.
// False once nothing more will come.
bool CTrackDecoder::DecodeMore() {
  if (stream.ReceiveFrame()) {
    const bool converted = ConvertFrame(stream.frame);
    av_frame_unref(stream.frame);
    if (converted) return true;
  }
  // The end of the stream, a decoding error and a failed conversion all end the track here.
  finished = true;
  ConvertFrame(nullptr);  // the resampler's tail
  // A tail counts as one more success, so Read delivers it before `finished` stops the next call.
  return !ready.empty();
}

bool CTrackDecoder::ConvertFrame(const AVFrame* input) {
  const int inFrames = input ? input->nb_samples : 0;
  // This is an upper bound that includes samples held in the resampler. `ready` grows to it and is
  // then cut to what was made: with room for 1100 frames and 1024 made, 1024 stay.
  const int room = swr_get_out_samples(resampler, inFrames);
  if (room <= 0) return input != nullptr;
  const size_t base = ready.size();
  ready.resize(base + size_t(room) * kAudioOutputChannels);
  uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(ready.data() + base)};
  const int made = swr_convert(resampler, dst, room,
                               input ? const_cast<const uint8_t**>(input->extended_data) : nullptr,
                               inFrames);
  ready.resize(base + size_t(std::max(made, 0)) * kAudioOutputChannels);
  return made >= 0;
}
