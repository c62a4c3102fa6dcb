#pragma once
// One stream of a movie file on its way through FFmpeg: the container, the decoder of its best
// stream of one kind, and the packets fed between them. The picture and the sound decoders
// each hold one; only the movie codecs' sources see FFmpeg.

#include <memory>

#include "movie/codecs/MovieFileInput.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

class CMovieStream {
 public:
  CMovieStream() = default;
  ~CMovieStream();
  CMovieStream(const CMovieStream&) = delete;
  CMovieStream& operator=(const CMovieStream&) = delete;

  // Opens the file's best stream of the kind (an AVMediaType value) with its decoder; false
  // when there is none that can be decoded.
  bool Open(const SMovieFiles* files, const char* path, int mediaType);
  void Close();
  bool IsOpen() const { return format != nullptr; }
  // Back to the start of the stream; false when the input cannot seek.
  bool Rewind();

  // Feeds packets until the decoder gives a frame, left in `frame` for the caller to unref;
  // false at the end of the stream or on a decoding error.
  bool ReceiveFrame();

  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int streamIndex = -1;

 private:
  std::unique_ptr<CMovieFileInput> input;  // the file under the container, while it is open
  bool drained = false;  // no more packets: the decoder is being flushed
};
