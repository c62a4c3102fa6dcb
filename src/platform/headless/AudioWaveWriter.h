#pragma once
// Writes 44100 Hz 16-bit stereo PCM as a RIFF wave file (the headless --audio-out), put in place
// as platform/OutputFile.h puts every output: the file appears whole when the run ends. Its
// header's sizes are written at the end; a FIFO or a pipe, which cannot seek back, gets the
// largest sizes the header holds ("read to the end") at the start instead.

#include <cstdint>
#include <string>

#include "platform/OutputFile.h"

class CAudioWaveWriter {
 public:
  CAudioWaveWriter() = default;
  CAudioWaveWriter(const CAudioWaveWriter&) = delete;
  CAudioWaveWriter& operator=(const CAudioWaveWriter&) = delete;
  ~CAudioWaveWriter() { Close(); }

  bool Open(const std::string& path);  // path as the operating system takes it
  bool Write(const int16_t* samples, uint32_t frames);
  // Puts the file in place, however much of it was written; false when it was cut short or could
  // not be put there (Problem says why).
  bool Close();
  bool IsOpen() const { return file.IsOpen(); }
  uint32_t DataBytes() const { return dataBytes; }
  // What went wrong, in the system's words; empty when nothing did.
  std::string Problem() const;

 private:
  bool WriteHeader(uint32_t dataSize);
  COutputFile file;
  int64_t start = 0;       // where the header lies in the file (a stream may have had bytes before)
  bool seekable = false;
  uint32_t dataBytes = 0;  // the sample bytes in the file
  bool failed = false;
  bool full = false;       // the header's sizes are at their end: the rest was left out
};
