#pragma once
// The sound of a movie: its sound track streamed into a looping buffer of the audio device.
// The buffer is filled a fixed lead ahead of the play cursor, and the fill follows the video
// clock rather than the cursor (40 ms of video, 1764 frames of sound), so the picture and the
// sound stay together and a headless run mixes the same samples every time. After the end of
// the track the buffer is filled with silence until the movie stops it.

#include <cstdint>
#include <memory>
#include <vector>

#include "movie/MovieAudioDecoder.h"

class CAudioBuffer;
class CAudioDevice;

class CMovieSound {
 public:
  static constexpr int kBufferFrames = 16 * 1764;  // 640 ms
  static constexpr int kLeadFrames = 8 * 1764;     // 320 ms written ahead of the cursor

  CMovieSound() = default;
  ~CMovieSound();
  CMovieSound(const CMovieSound&) = delete;
  CMovieSound& operator=(const CMovieSound&) = delete;

  // Opens the sound track of `path` and starts it from the beginning on `device`; false (and
  // silence) without a device, without an audio stream or when the device refuses the buffer.
  bool Start(CAudioDevice* device, const char* path);
  // Keeps the buffer filled for video position `positionMs`.
  void Advance(int64_t positionMs);
  // Stops the sound and frees the buffer and the decoder.
  void Stop();
  bool IsPlaying() const { return buffer != nullptr; }

  // Frames of the track written so far (tests and dumps).
  uint64_t FramesWritten() const { return framesWritten; }

 private:
  bool Fill(uint64_t upTo);

  CMovieAudioDecoder track;
  std::unique_ptr<CAudioBuffer> buffer;
  std::vector<int16_t> scratch;
  uint64_t framesWritten = 0;  // where the next frame goes, counted from the start
};
