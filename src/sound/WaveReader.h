#pragma once
// The wave source of a channel: a RIFF file on disk, streamed from its data chunk. Its
// CDiskFile keeps the three wave fields: dataStart (file offset of the first sample byte),
// dataLength (bytes of sample data) and dataPosition (bytes delivered since the last wrap).
//
// A file already in the channel's format (or one without a format chunk, which the engine has
// always taken to be in it) is streamed byte for byte. A file in another format is converted
// whole when it is opened and then served from memory with the same rules.

#include <cstdint>
#include <vector>

#include "resources/DiskFile.h"
#include "platform/PcmFormat.h"

class CWaveReader {
 public:
  CWaveReader() : file(false) {}  // not quiet: a file that cannot be opened is reported

  // Opens the file, locates its data chunk and, when needed, converts it. False (closed) when
  // the file cannot be opened, is not RIFF, has no data chunk, has no sample bytes or a format
  // that cannot be converted.
  bool OpenWave(const char* fileName, const SPcmFormat& target);
  void RewindWave(int32_t position);
  // Fills length bytes; loops as the loop count allows, then silence (see the .cpp). True while
  // the buffer holds sound; false, with silence, once the data has played out.
  bool ReadWave(uint8_t* buffer, uint32_t length, uint8_t* loopCount);
  void Close();
  bool IsOpen() const { return file.IsOpen() || inMemory; }
  bool IsConverted() const { return inMemory; }

  CDiskFile file;

 private:
  bool ConvertToMemory(const SPcmFormat& source, const SPcmFormat& target);
  uint32_t ReadData(uint32_t position, uint8_t* out, uint32_t length);

  std::vector<uint8_t> converted;
  bool inMemory = false;
};

// The result of walking a RIFF file's chunks.
struct SWaveLayout {
  bool riff = false;
  bool hasData = false;
  bool hasFormat = false;
  bool formatSupported = false;
  SPcmFormat format;
  uint32_t dataStart = 0;
  uint32_t dataLength = 0;  // clamped to the bytes actually in the file
};

// Walks the chunks of an open file: 'RIFF', the form type, then chunk headers (four-character
// id, 32-bit little-endian size) until 'data'. A chunk is skipped by its size alone, without a
// pad byte after an odd size; a file whose data chunk is found only with the pad byte of the
// RIFF standard is read that way.
SWaveLayout WalkWaveChunks(CDiskFile& file);
