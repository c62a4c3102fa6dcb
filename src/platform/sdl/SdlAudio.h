#pragma once
// The window build's audio output: an SDL2 audio device at 44100 Hz 16-bit stereo whose
// callback pulls the mix from the engine's audio device. The sound channels refill their buffers
// from their own threads in real time.

#include <cstdint>

#include "audio/AudioDevice.h"

class CSdlAudio {
 public:
  CSdlAudio() = default;
  CSdlAudio(const CSdlAudio&) = delete;
  CSdlAudio& operator=(const CSdlAudio&) = delete;
  ~CSdlAudio() { Close(); }

  // Opens the default output and installs the device; false (and no device) when there is none.
  bool Open();
  void Close();
  bool IsOpen() const { return deviceId != 0; }
  CAudioDevice& Device() { return device; }

 private:
  static void Callback(void* user, uint8_t* stream, int length);
  CAudioDevice device;
  uint32_t deviceId = 0;
  bool subsystemStarted = false;
};

// Waits until the audio that a failed Open left closing is closed (before SDL stops).
void FinishAudioClose();
