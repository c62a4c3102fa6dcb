#pragma once
// The headless audio output: no sound card, a mixer advanced explicitly by the virtual clock.
// The headless loop calls AdvanceTick just before it handles each timer tick (1764 frames per
// 40 ms tick), so the output depends only on the ticks handled and is the same from run to run.
// After each mix the device's service hook runs, which lets the sound channels refill their
// buffers in step with the clock rather than with wall time.

#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioDevice.h"
#include "platform/headless/AudioWaveWriter.h"

class CAudioVirtualOutput {
 public:
  // Creates the device and installs it as the process's audio device.
  CAudioVirtualOutput();
  CAudioVirtualOutput(const CAudioVirtualOutput&) = delete;
  CAudioVirtualOutput& operator=(const CAudioVirtualOutput&) = delete;
  ~CAudioVirtualOutput();  // uninstalls the device and completes the wave file

  // Also writes everything mixed from now on to a wave file (--audio-out).
  bool OpenWaveFile(const std::string& path);
  // Puts the wave file in place; false when it was cut short or could not be put there.
  bool CloseWaveFile() { return writer.Close(); }
  // Why the wave file failed, in the system's words, and how much of it was written.
  std::string WaveFileProblem() const { return writer.Problem(); }
  double WaveFileSeconds() const { return double(writer.DataBytes()) / (kAudioOutputRate * kAudioOutputChannels * 2); }

  void AdvanceFrames(int frames);
  void AdvanceTick() { AdvanceFrames(kAudioFramesPerTick); }

  // The interleaved stereo samples of the last advance.
  const std::vector<int16_t>& LastMix() const { return last; }
  // With capture on, every mixed sample is kept as well (tests).
  void SetCapture(bool on) { capture = on; }
  const std::vector<int16_t>& Captured() const { return captured; }
  void ClearCaptured() { captured.clear(); }

  uint64_t FramesMixed() const { return framesMixed; }
  CAudioDevice& Device() { return device; }

 private:
  CAudioDevice device;
  CAudioWaveWriter writer;
  std::vector<int16_t> last;
  std::vector<int16_t> captured;
  bool capture = false;
  uint64_t framesMixed = 0;
};
