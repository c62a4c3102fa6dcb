#pragma once
// Writes 44100 Hz 16-bit stereo PCM as a RIFF wave file (the headless --audio-out). The header's
// sizes are brought up to date after every write, so the file is complete whenever the run ends.

#include <cstdint>
#include <cstdio>
#include <string>

class CAudioWaveWriter {
 public:
  CAudioWaveWriter() = default;
  CAudioWaveWriter(const CAudioWaveWriter&) = delete;
  CAudioWaveWriter& operator=(const CAudioWaveWriter&) = delete;
  ~CAudioWaveWriter() { Close(); }

  bool Open(const std::string& path);  // path as the operating system takes it
  bool Write(const int16_t* samples, uint32_t frames);
  bool Close();
  bool IsOpen() const { return file != nullptr; }
  uint32_t DataBytes() const { return dataBytes; }

 private:
  bool WriteHeader();
  std::FILE* file = nullptr;
  uint32_t dataBytes = 0;
  bool failed = false;
};
