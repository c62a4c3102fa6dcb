/*
 * Pulls sound out of the device on demand: each advance of at least one frame mixes a block, hands
 * it to the optional capture and wave file, then runs the service hook.
 */
#include "platform/headless/AudioVirtualOutput.h"

CAudioVirtualOutput::CAudioVirtualOutput() { SetAudioDevice(&device); }

CAudioVirtualOutput::~CAudioVirtualOutput() {
  // A device installed by someone else in the meantime stays installed.
  if (GetAudioDevice() == &device) SetAudioDevice(nullptr);
  writer.Close();
}

bool CAudioVirtualOutput::OpenWaveFile(const std::string& path) { return writer.Open(path); }

void CAudioVirtualOutput::AdvanceFrames(int frames) {
  if (frames <= 0) return;
  last.resize(static_cast<size_t>(frames) * kAudioOutputChannels);
  device.Mix(last.data(), frames);
  framesMixed += static_cast<uint64_t>(frames);
  if (capture) captured.insert(captured.end(), last.begin(), last.end());
  if (writer.IsOpen()) writer.Write(last.data(), static_cast<uint32_t>(frames));
  device.RunServiceHook();
}
