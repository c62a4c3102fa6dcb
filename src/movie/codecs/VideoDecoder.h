#pragma once
// The video stream of one movie file, decoded frame by frame and converted to the engine's
// pixel layout, in the movie codecs module.

#include <cstdint>

#include "movie/codecs/MovieStream.h"

class CVideoDecoder {
 public:
  CVideoDecoder() = default;
  ~CVideoDecoder();
  CVideoDecoder(const CVideoDecoder&) = delete;
  CVideoDecoder& operator=(const CVideoDecoder&) = delete;

  // Opens the file's best video stream; false when there is none that can be decoded.
  bool Open(const char* path, int width, int height);
  void Close();
  bool IsOpen() const { return stream.IsOpen(); }
  // Back to the first frame; false when the stream cannot seek (it is reopened instead).
  bool Rewind();

  // Decodes the next frame into `pixels` (width x height 0xAARRGGBB, bottom-up, rows `width`
  // apart) with its start and length in milliseconds; false at the end or on a decoding error.
  bool NextFrame(uint32_t* pixels, int64_t& startMs, int64_t& lengthMs);

 private:
  bool Convert(uint32_t* pixels);

  CMovieStream stream;
  struct SwsContext* scaler = nullptr;
  int outWidth = 0;
  int outHeight = 0;
  int64_t nextStartMs = 0;  // for frames without a time stamp
  char path[1024] = {};
};
