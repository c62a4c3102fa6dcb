#pragma once
// An Ogg Vorbis source of a channel, decoded with vorbisfile: from a file on disk (music) or
// from a whole file in a CMemorySource (voices). Created with its channel and reused for every
// sound on it. The decoded PCM is 16-bit signed little-endian; a stream of another rate or
// channel count than the channel's is converted as it is decoded, one in the channel's format
// is delivered exactly as vorbisfile decodes it.

#include <cstdint>
#include <memory>
#include <vector>

#include "resources/DiskFile.h"
#include "sound/MemorySource.h"
#include "audio/PcmConverter.h"
#include "audio/PcmFormat.h"

struct OggVorbis_File;
struct vorbis_info;

enum : int {
  kOggSourceClosed = -1,
  kOggSourceMemory = 0,
  kOggSourceFile = 2,
};

class COggStream {
 public:
  explicit COggStream(const SPcmFormat& target);
  COggStream(const COggStream&) = delete;
  COggStream& operator=(const COggStream&) = delete;
  ~COggStream();

  // Both close any open stream first; false leaves the stream closed.
  bool OpenFile(const char* fileName);
  bool OpenMemory(CMemorySource* source);
  // Closes the stream and, through its close callback, the data source. True.
  bool Close();

  // Decodes up to length bytes: the bytes delivered (fewer at the end of the stream). A decoding
  // error closes the stream: the bytes decoded before it are delivered, -1 when there are none.
  int32_t ReadPcm(uint8_t* buffer, uint32_t length);
  // Fills length bytes, looping as the loop count allows (255 endless, else counting down at each
  // end), then silence. True when this call delivered decoded sound (or length is 0); false with
  // a buffer of silence once the stream has ended, also on a closed stream.
  bool ReadSegment(uint8_t* buffer, uint32_t length, uint8_t* loopCount);

  bool IsOpen() const { return info != nullptr; }
  int Kind() const { return kind; }
  bool IsConverted() const { return converter.IsOpen(); }
  const SPcmFormat& Target() const { return target; }

 private:
  bool Opened();
  bool Rewind();
  int32_t DecodeNative(uint8_t* buffer, uint32_t length);
  int32_t ReadDecoded(uint8_t* buffer, uint32_t length);
  void Keep(const uint8_t* bytes, int32_t count, uint32_t asked);

  std::unique_ptr<OggVorbis_File> handle;
  vorbis_info* info = nullptr;
  int kind = kOggSourceClosed;
  SPcmFormat target;
  CDiskFile file;  // the disk source, quiet
  CPcmConverter converter;
  std::vector<uint8_t> native;   // decoded, before conversion
  SConvertedBytes pending;  // converted, not yet delivered
  bool drained = false;
  // A short sound (at most 64 KiB as delivered) is kept as its first pass delivered
  // it, and every later pass comes from that copy: a sound of a few samples looped over a whole
  // segment costs copies, not thousands of seeks of the decoder.
  std::vector<uint8_t> firstPass;
  bool keeping = false;    // the first pass is being kept
  bool kept = false;       // the whole first pass is in firstPass
  bool fromCopy = false;   // this pass plays from firstPass
  size_t copyPosition = 0;
};
