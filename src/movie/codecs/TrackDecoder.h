#pragma once
// The sound track of one movie file: its best audio stream decoded and converted to the
// output format of the audio device (44100 Hz, 16-bit, stereo), in the movie codecs module.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "movie/codecs/MovieStream.h"

class CTrackDecoder {
 public:
  CTrackDecoder() = default;
  ~CTrackDecoder();
  CTrackDecoder(const CTrackDecoder&) = delete;
  CTrackDecoder& operator=(const CTrackDecoder&) = delete;

  // Opens the file's best audio stream; false when it has none that can be decoded.
  bool Open(const SMovieFiles* files, const char* path);
  void Close();
  bool IsOpen() const { return stream.IsOpen(); }

  // Writes up to `frames` interleaved stereo frames; the number written, fewer only at the end
  // of the stream (or where a broken stream stops).
  int Read(int16_t* out, int frames);

 private:
  bool DecodeMore();
  bool ConvertFrame(const struct AVFrame* input);

  CMovieStream stream;
  struct SwrContext* resampler = nullptr;
  bool finished = false;  // decoder and resampler are empty
  std::vector<int16_t> ready;  // converted samples not yet read
  size_t readOffset = 0;       // in samples
};
