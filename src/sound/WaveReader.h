#pragma once
// The wave source of a channel: a RIFF file on disk, streamed from its data chunk. Its
// CDiskFile keeps the three wave fields: dataStart (file offset of the first sample byte),
// dataLength (bytes of sample data) and dataPosition (bytes delivered since the last wrap).
//
// A file already in the channel's format (or one without a format chunk, which the engine has
// always taken to be in it) is streamed byte for byte. A file in another format is converted as
// it streams, a block at a time, with the same rules: the converted sound is the same as if the
// whole file had been converted at once, and memory stays a few blocks whatever its length.
// A short sound (at most 64 KiB as the channel receives it) is read, and converted, whole
// when it is opened and served from memory: looping one of a few samples costs copies, not
// thousands of reads or conversions per segment.

#include <cstdint>
#include <vector>

#include "resources/DiskFile.h"
#include "audio/PcmConverter.h"
#include "audio/PcmFormat.h"

class CWaveReader {
 public:
  CWaveReader() : file(false) {}  // not quiet: a file that cannot be opened is reported

  // Opens the file, locates its data chunk and, when needed, converts it. False (closed) when
  // the file cannot be opened, is not RIFF, has no data chunk, has no sample bytes or a format
  // that cannot be converted.
  bool OpenWave(const char* fileName, const SPcmFormat& target);
  // Goes to position: bytes of the data as the channel receives it (after conversion).
  void RewindWave(int32_t position);
  // Fills length bytes; loops as the loop count allows, then silence (see the .cpp). True while
  // the buffer holds sound; false, with silence, once the data has played out.
  bool ReadWave(uint8_t* buffer, uint32_t length, uint8_t* loopCount);
  void Close();
  bool IsOpen() const { return file.IsOpen() || inMemory; }
  bool IsConverted() const { return converted; }

  // The wave fields of a converted file hold the source data: dataPosition counts the source
  // bytes converted since the last wrap.
  CDiskFile file;

 private:
  uint32_t ReadData(uint32_t position, uint8_t* out, uint32_t length);
  bool ReadConvertedWave(uint8_t* buffer, uint32_t length, uint8_t* loopCount);
  // Up to length converted bytes from where the conversion stands; fewer at the end of the data.
  uint32_t ReadConverted(uint8_t* out, uint32_t length);
  void RestartConversion();
  bool LoadIntoMemory(const SPcmFormat& source, const SPcmFormat& target);

  CPcmConverter converter;
  uint32_t blockFrames = 0;       // source frames read and converted at a time
  std::vector<uint8_t> block;     // one block of source data
  SConvertedBytes pending;        // converted, not yet delivered
  bool drained = false;           // the end of the data was converted
  bool converted = false;         // the file is not in the channel's format
  std::vector<uint8_t> memory;    // a short sound as the channel receives it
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
