#include "movie/codecs/MovieStream.h"

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

CMovieStream::~CMovieStream() { Close(); }

bool CMovieStream::Open(const SMovieFiles* files, const char* path, int mediaType) {
  Close();
  if (!files || !path) return false;
  // A movie is a file of the game, read through the platform's files, and nothing else: the name
  // a script gives selects no protocol ("http:", "pipe:", "concat:"), nor may a playlist inside
  // the file reach one.
  input = std::make_unique<CMovieFileInput>();
  AVIOContext* io = input->Open(*files, path);
  format = io ? avformat_alloc_context() : nullptr;
  if (!format) {
    input.reset();
    return false;
  }
  format->pb = io;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // The name still helps to tell the container by its extension.
  const int opened = avformat_open_input(&format, path, nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    format = nullptr;  // freed by avformat_open_input
    input.reset();
    return false;
  }
  if (avformat_find_stream_info(format, nullptr) < 0) {
    Close();
    return false;
  }
  const AVCodec* decoder = nullptr;
  streamIndex = av_find_best_stream(format, static_cast<AVMediaType>(mediaType), -1, -1, &decoder, 0);
  if (streamIndex < 0 || !decoder) {
    Close();
    return false;
  }
  codec = avcodec_alloc_context3(decoder);
  frame = av_frame_alloc();
  packet = av_packet_alloc();
  // The decoders' exact forms (their IDCTs among them), whatever the processor has.
  if (codec) codec->flags |= AV_CODEC_FLAG_BITEXACT;
  if (!codec || !frame || !packet ||
      avcodec_parameters_to_context(codec, format->streams[streamIndex]->codecpar) < 0 ||
      avcodec_open2(codec, decoder, nullptr) < 0) {
    Close();
    return false;
  }
  drained = false;
  return true;
}

void CMovieStream::Close() {
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  if (format) avformat_close_input(&format);
  format = nullptr;
  input.reset();
  streamIndex = -1;
  drained = false;
}

bool CMovieStream::Rewind() {
  if (!format || av_seek_frame(format, streamIndex, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
  avcodec_flush_buffers(codec);
  drained = false;
  return true;
}

bool CMovieStream::ReceiveFrame() {
  if (!format) return false;
  for (;;) {
    const int got = avcodec_receive_frame(codec, frame);
    if (got >= 0) return true;
    if (got != AVERROR(EAGAIN) || drained) return false;  // AVERROR_EOF or a broken stream
    if (av_read_frame(format, packet) < 0) {
      drained = true;
      if (avcodec_send_packet(codec, nullptr) < 0) return false;
      continue;
    }
    const bool ours = packet->stream_index == streamIndex;
    const int sent = ours ? avcodec_send_packet(codec, packet) : 0;
    av_packet_unref(packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
  }
}
