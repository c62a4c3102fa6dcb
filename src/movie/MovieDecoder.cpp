#include "movie/MovieDecoder.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int64_t kDefaultFrameMs = 40;

int64_t ToMs(int64_t value, AVRational base) { return av_rescale_q(value, base, AVRational{1, 1000}); }

}  // namespace

CMovieDecoder::~CMovieDecoder() { Close(); }

bool CMovieDecoder::Open(const char* fileName, int width, int height) {
  Close();
  if (!fileName || width <= 0 || height <= 0) return false;
  std::snprintf(path, sizeof(path), "%s", fileName);
  outWidth = width;
  outHeight = height;
  if (avformat_open_input(&format, path, nullptr, nullptr) < 0) {
    format = nullptr;
    return false;
  }
  if (avformat_find_stream_info(format, nullptr) < 0) {
    Close();
    return false;
  }
  const AVCodec* decoder = nullptr;
  streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (streamIndex < 0 || !decoder) {
    Close();
    return false;
  }
  codec = avcodec_alloc_context3(decoder);
  if (!codec || avcodec_parameters_to_context(codec, format->streams[streamIndex]->codecpar) < 0 ||
      avcodec_open2(codec, decoder, nullptr) < 0 || codec->width <= 0 || codec->height <= 0) {
    Close();
    return false;
  }
  frame = av_frame_alloc();
  packet = av_packet_alloc();
  if (!frame || !packet) {
    Close();
    return false;
  }
  drained = false;
  nextStartMs = 0;
  return true;
}

void CMovieDecoder::Close() {
  sws_freeContext(scaler);
  scaler = nullptr;
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  if (format) avformat_close_input(&format);
  format = nullptr;
  streamIndex = -1;
  drained = false;
  nextStartMs = 0;
}

bool CMovieDecoder::Rewind() {
  if (!format) return false;
  if (av_seek_frame(format, streamIndex, 0, AVSEEK_FLAG_BACKWARD) >= 0) {
    avcodec_flush_buffers(codec);
    drained = false;
    nextStartMs = 0;
    return true;
  }
  // Some inputs cannot seek: starting over is the same as rewinding.
  char copy[sizeof(path)];
  std::memcpy(copy, path, sizeof(copy));
  return Open(copy, outWidth, outHeight);
}

int CMovieDecoder::SourceWidth() const { return codec ? codec->width : 0; }
int CMovieDecoder::SourceHeight() const { return codec ? codec->height : 0; }

// Feeds packets until the decoder gives a frame; false at the end of the stream or on an error.
bool CMovieDecoder::ReceiveFrame() {
  for (;;) {
    const int got = avcodec_receive_frame(codec, frame);
    if (got >= 0) return true;
    if (got != AVERROR(EAGAIN)) return false;  // AVERROR_EOF or a broken stream
    if (drained) return false;
    const int read = av_read_frame(format, packet);
    if (read < 0) {
      drained = true;
      if (avcodec_send_packet(codec, nullptr) < 0) return false;
      continue;
    }
    if (packet->stream_index == streamIndex) {
      const int sent = avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
    } else {
      av_packet_unref(packet);
    }
  }
}

bool CMovieDecoder::Convert(uint32_t* pixels) {
  scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                static_cast<AVPixelFormat>(frame->format), outWidth, outHeight,
                                AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler) return false;
  // The screen is bottom-up: write the top row last in memory by walking upwards.
  uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pixels + size_t(outHeight - 1) * size_t(outWidth)),
                     nullptr, nullptr, nullptr};
  int dstStride[4] = {-outWidth * 4, 0, 0, 0};
  return sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride) ==
         outHeight;
}

bool CMovieDecoder::NextFrame(uint32_t* pixels, int64_t& startMs, int64_t& lengthMs) {
  if (!format || !pixels) return false;
  if (!ReceiveFrame()) return false;
  const AVStream* stream = format->streams[streamIndex];
  const int64_t pts = frame->best_effort_timestamp;
  const int64_t origin = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  int64_t start = pts == AV_NOPTS_VALUE ? nextStartMs : ToMs(pts - origin, stream->time_base);
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
  const int64_t duration = frame->duration;
#else
  const int64_t duration = frame->pkt_duration;
#endif
  int64_t length = duration > 0 ? ToMs(duration, stream->time_base) : 0;
  if (length <= 0) {
    const AVRational rate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    length = rate.num > 0 ? av_rescale(1000, rate.den, rate.num) : kDefaultFrameMs;
  }
  if (length <= 0) length = kDefaultFrameMs;
  if (start < 0) start = 0;
  nextStartMs = start + length;
  const bool converted = Convert(pixels);
  av_frame_unref(frame);
  if (!converted) return false;
  startMs = start;
  lengthMs = length;
  return true;
}
