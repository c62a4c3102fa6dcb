#pragma once
// One sound channel: a looping two-second buffer of the audio device cut into eight segments,
// and a streaming thread that refills the segments behind the play cursor from the channel's
// source (a wave file or an Ogg stream) every 20 ms. The end of a sound, and the start and end
// of the thread, are posted to the engine thread as MsgSoundState with wParam = the channel.
//
// Everything the streaming thread and the engine thread share is guarded by the channel's
// lock: each refill, and each change of the source or of the play state. Thread shutdown is the
// handshake of two flags: the engine thread sets the stop request and waits until the thread has
// left its loop.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "audio/AudioDevice.h"
#include "sound/OggStream.h"
#include "audio/PcmFormat.h"
#include "sound/WaveReader.h"

enum : uint8_t {
  kSourceWave = 0,
  kSourceOgg = 2,
  kSourceNone = 255,
};

enum : intptr_t {
  kSoundThreadStarted = 0,
  kSoundPlayedOut = 1,
  kSoundThreadEnded = 2,
};

constexpr int kSoundSegments = 8;
constexpr uint8_t kLoopEndless = 255;

class CSoundChannel {
 public:
  explicit CSoundChannel(CAudioDevice* device);
  CSoundChannel(const CSoundChannel&) = delete;
  CSoundChannel& operator=(const CSoundChannel&) = delete;
  ~CSoundChannel();  // ends the thread (handshake), closes the sources

  // A buffer of two seconds in this PCM format; false (and no buffer) when the device refuses.
  bool CreateBuffer(int rate, int channels, int bits);
  void StartThread();  // returns once the thread runs and has posted its start

  bool PlayWave(const char* fileName, uint8_t loopCount);
  bool PlayOgg(COggStream* stream, uint8_t loopCount);
  void Start();
  void Stop();
  void Pause(bool pause);
  bool SetVolume(int volume);
  bool SetChannelVolume(int volume);
  bool FillSegment(int segment);
  // One pass of the streaming loop: refills behind the cursor and finds the end of the sound.
  // False once the thread is asked to stop.
  bool Service();

  // The lock of the channel: held while the source is changed from outside.
  std::recursive_mutex& Guard() { return guard; }

  // Hundredths of a decibel for a volume and a master volume, both 0..100.
  static int32_t Attenuation(int channelVolume, int volume);

  // State for callers and dumps (each takes the lock).
  bool HasBuffer() const { return buffer != nullptr; }
  bool IsPlaying() const;
  bool IsPaused() const;
  int CurrentVolume() const;
  int ChannelVolume() const;
  uint8_t LoopCount() const;
  uint8_t Kind() const;
  int32_t BufferSize() const { return bufferSize; }
  int32_t SegmentSize() const { return bufferSize / kSoundSegments; }
  CAudioBuffer* Buffer() { return buffer.get(); }
  const SPcmFormat& Format() const { return format; }
  CWaveReader& WaveReader() { return waveReader; }

  uint8_t index = 0;  // the channel number, set once at creation

 private:
  void ThreadMain();
  void FillAll();

  CAudioDevice* device;  // not owned
  std::unique_ptr<CAudioBuffer> buffer;
  COggStream* decoder = nullptr;  // not owned
  CWaveReader waveReader;
  std::thread thread;
  int32_t bufferSize = 0;
  bool segmentFlags[kSoundSegments] = {};
  uint8_t nextSegment = 0;
  std::atomic<bool> running{false};
  std::atomic<bool> stopRequest{false};
  std::atomic<bool> streaming{false};  // started and not stopped: the thread refills
  uint8_t kind = kSourceNone;
  uint8_t loopCount = 0;
  bool playing = false;
  bool paused = false;
  int currentVolume = 0;
  int channelVolume = 100;
  SPcmFormat format;

  mutable std::recursive_mutex guard;
  std::mutex wakeLock;  // the thread's 20 ms sleep (idle: until started), cut short by the stop request
  std::condition_variable wake;
};
