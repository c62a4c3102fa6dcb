#pragma once
// The sound track of one movie file: its best audio stream decoded and converted to the
// output format of the audio device (44100 Hz, 16-bit, stereo). Only this file's source and
// the video decoder's see FFmpeg.

#include <cstddef>
#include <cstdint>
#include <vector>

class CMovieAudioDecoder {
 public:
  CMovieAudioDecoder() = default;
  ~CMovieAudioDecoder();
  CMovieAudioDecoder(const CMovieAudioDecoder&) = delete;
  CMovieAudioDecoder& operator=(const CMovieAudioDecoder&) = delete;

  // Opens the file's best audio stream; false when it has none that can be decoded.
  bool Open(const char* path);
  void Close();
  bool IsOpen() const { return format != nullptr; }

  // Writes up to `frames` interleaved stereo frames; the number written, fewer only at the end
  // of the stream (or where a broken stream stops).
  int Read(int16_t* out, int frames);

 private:
  bool DecodeMore();
  bool ConvertFrame(const struct AVFrame* input);

  struct AVFormatContext* format = nullptr;
  struct AVCodecContext* codec = nullptr;
  struct SwrContext* resampler = nullptr;
  struct AVFrame* frame = nullptr;
  struct AVPacket* packet = nullptr;
  int streamIndex = -1;
  bool drained = false;  // no more packets: the decoder is being flushed
  bool finished = false;  // decoder and resampler are empty
  std::vector<int16_t> ready;  // converted samples not yet read
  size_t readOffset = 0;       // in samples
};
