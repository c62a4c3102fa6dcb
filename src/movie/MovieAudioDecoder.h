#pragma once
// The sound track of one movie file: its best audio stream decoded and converted to the
// output format of the audio device (44100 Hz, 16-bit, stereo) by the movie codecs module.

#include <cstdint>

struct SMovieCodecs;

class CMovieAudioDecoder {
 public:
  CMovieAudioDecoder() = default;
  ~CMovieAudioDecoder();
  CMovieAudioDecoder(const CMovieAudioDecoder&) = delete;
  CMovieAudioDecoder& operator=(const CMovieAudioDecoder&) = delete;

  // Opens the file's best audio stream; false when it has none that can be decoded.
  bool Open(const char* path);
  void Close();
  bool IsOpen() const { return track != nullptr; }

  // Writes up to `frames` interleaved stereo frames; the number written, fewer only at the end
  // of the stream (or where a broken stream stops).
  int Read(int16_t* out, int frames);

 private:
  const SMovieCodecs* codecs = nullptr;
  void* track = nullptr;
};
