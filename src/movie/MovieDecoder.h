#pragma once
// The video stream of one movie file, decoded frame by frame and converted to the engine's
// pixel layout, by the movie codecs module (MovieCodecs.h): opening the first movie loads it.

#include <cstdint>

struct SMovieCodecs;

class CMovieDecoder {
 public:
  CMovieDecoder() = default;
  ~CMovieDecoder();
  CMovieDecoder(const CMovieDecoder&) = delete;
  CMovieDecoder& operator=(const CMovieDecoder&) = delete;

  // Opens the file's best video stream; false when there is none that can be decoded (or the
  // movie codecs cannot be loaded).
  bool Open(const char* path, int width, int height);
  void Close();
  bool IsOpen() const;
  // Back to the first frame; false when the stream cannot seek and cannot be opened again.
  bool Rewind();

  // Decodes the next frame into `pixels` (width x height 0xAARRGGBB, bottom-up, rows `width`
  // apart) with its start and length in milliseconds; false at the end or on a decoding error.
  bool NextFrame(uint32_t* pixels, int64_t& startMs, int64_t& lengthMs);

 private:
  const SMovieCodecs* codecs = nullptr;
  void* video = nullptr;
};
