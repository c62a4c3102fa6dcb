/*
 * Decodes a movie's video frame by frame, scaled to the size given to Open, with times in
 * milliseconds. NextFrame takes a frame from the stream, works out its start and length, and has
 * Convert write the pixels. nextStartMs holds the end of the last frame, which is the start of a
 * frame without a time stamp. The path and size are kept because Rewind may have to open the file
 * again.
 */
#include "movie/codecs/VideoDecoder.h"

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

CVideoDecoder::~CVideoDecoder() { Close(); }

bool CVideoDecoder::Open(const char* fileName, int width, int height) {
  Close();
  if (!fileName || width <= 0 || height <= 0) return false;
  std::snprintf(path, sizeof(path), "%s", fileName);
  outWidth = width;
  outHeight = height;
  if (!stream.Open(path, AVMEDIA_TYPE_VIDEO) || stream.codec->width <= 0 || stream.codec->height <= 0) {
    Close();
    return false;
  }
  nextStartMs = 0;
  return true;
}

void CVideoDecoder::Close() {
  sws_freeContext(scaler);
  // sws_freeContext leaves the pointer as it was; without this, the next Convert would pass a
  // freed context to sws_getCachedContext.
  scaler = nullptr;
  stream.Close();
  nextStartMs = 0;
}

bool CVideoDecoder::Rewind() {
  if (!stream.IsOpen()) return false;
  if (stream.Rewind()) {
    nextStartMs = 0;
    return true;
  }
  // Some inputs cannot seek: starting over is the same as rewinding.
  char copy[sizeof(path)];
  // Open prints its argument into `path`, so passing `path` itself would make source and
  // destination overlap.
  std::memcpy(copy, path, sizeof(copy));
  return Open(copy, outWidth, outHeight);
}

bool CVideoDecoder::Convert(uint32_t* pixels) {
  AVFrame* frame = stream.frame;
  // The scaler is reused while size and pixel format stay the same and replaced when a frame
  // changes them.
  scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                static_cast<AVPixelFormat>(frame->format), outWidth, outHeight,
                                AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler) return false;
  // The screen is bottom-up: write the top row last in memory by walking upwards.
  uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pixels + size_t(outHeight - 1) * size_t(outWidth)),
                     nullptr, nullptr, nullptr};
  // The negative stride moves one row back each time: for 800 x 608, writing starts at row 607 and
  // steps by -3200 bytes.
  int dstStride[4] = {-outWidth * 4, 0, 0, 0};
  return sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride) ==
         outHeight;
}

bool CVideoDecoder::NextFrame(uint32_t* pixels, int64_t& startMs, int64_t& lengthMs) {
  if (!stream.IsOpen() || !pixels) return false;
  if (!stream.ReceiveFrame()) return false;
  AVFrame* frame = stream.frame;
  const AVStream* source = stream.format->streams[stream.streamIndex];
  const int64_t pts = frame->best_effort_timestamp;
  const int64_t origin = source->start_time == AV_NOPTS_VALUE ? 0 : source->start_time;
  // Times count from the stream's own start: stamp 5000 with origin 1000 in a 1/1000 base gives
  // 4000 ms.
  int64_t start = pts == AV_NOPTS_VALUE ? nextStartMs : ToMs(pts - origin, source->time_base);
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
  const int64_t duration = frame->duration;
#else
  const int64_t duration = frame->pkt_duration;
#endif
  int64_t length = duration > 0 ? ToMs(duration, source->time_base) : 0;
  if (length <= 0) {
    const AVRational rate =
        source->avg_frame_rate.num > 0 ? source->avg_frame_rate : source->r_frame_rate;
    // A rate of 25/1 gives 40 ms, and 30000/1001 gives 33.
    length = rate.num > 0 ? av_rescale(1000, rate.den, rate.num) : kDefaultFrameMs;
  }
  // Rates above 2000 frames per second round to 0, and a zero length would leave nextStartMs
  // standing still.
  if (length <= 0) length = kDefaultFrameMs;
  if (start < 0) start = 0;
  nextStartMs = start + length;
  const bool converted = Convert(pixels);
  // The frame is released before the result is checked, so a failed conversion does not keep it.
  av_frame_unref(frame);
  if (!converted) return false;
  startMs = start;
  lengthMs = length;
  return true;
}
