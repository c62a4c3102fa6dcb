#include "sound/OggStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// vorbisfile reads a disk stream through the engine's file class, so that engine names are
// mapped onto the disk like every other data file.
size_t FileRead(void* dest, size_t size, size_t count, void* source) {
  auto* file = static_cast<CDiskFile*>(source);
  if (!file || !dest || size == 0) return 0;
  const size_t want = std::min<size_t>(count, 0x10000000 / size) * size;
  return file->Read(dest, static_cast<uint32_t>(want), 0) / size;
}

int FileSeek(void* source, ogg_int64_t offset, int origin) {
  auto* file = static_cast<CDiskFile*>(source);
  if (!file || offset > INT32_MAX || offset < INT32_MIN) return -1;
  const int how = origin == SEEK_SET ? kFileBegin : origin == SEEK_CUR ? kFileCurrent : kFileEnd;
  return file->Seek(static_cast<int32_t>(offset), how) < 0 ? -1 : 0;
}

int FileClose(void* source) {
  auto* file = static_cast<CDiskFile*>(source);
  if (!file) return -1;
  file->Close();
  return 0;
}

long FileTell(void* source) {
  auto* file = static_cast<CDiskFile*>(source);
  if (!file) return -1;
  return file->Seek(0, kFileCurrent);
}

int MemorySeek(void* source, ogg_int64_t offset, int origin) {
  return CMemorySource::Seek(source, offset, origin);
}

constexpr uint32_t kDecodeChunk = 4096;
constexpr size_t kLoopInMemoryBytes = 1u << 16;  // longer sounds wrap at most once a segment

}  // namespace

COggStream::COggStream(const SPcmFormat& targetFormat)
    : handle(new OggVorbis_File()), target(targetFormat), file(true) {
  native.reserve(kDecodeChunk);
}

COggStream::~COggStream() { Close(); }

bool COggStream::OpenFile(const char* fileName) {
  Close();
  if (!file.Open(fileName, "r")) return false;
  const ov_callbacks callbacks = {FileRead, FileSeek, FileClose, FileTell};
  std::memset(handle.get(), 0, sizeof(OggVorbis_File));
  if (ov_open_callbacks(&file, handle.get(), nullptr, 0, callbacks) < 0) {
    file.Close();
    std::memset(handle.get(), 0, sizeof(OggVorbis_File));
    return false;
  }
  kind = kOggSourceFile;
  return Opened();
}

bool COggStream::OpenMemory(CMemorySource* source) {
  Close();
  if (!source) return false;
  const ov_callbacks callbacks = {CMemorySource::Read, MemorySeek, CMemorySource::Close,
                                  CMemorySource::Tell};
  std::memset(handle.get(), 0, sizeof(OggVorbis_File));
  if (ov_open_callbacks(source, handle.get(), nullptr, 0, callbacks) < 0) {
    // vorbisfile leaves a source it could not open to its owner: free the bytes now.
    CMemorySource::Close(source);
    std::memset(handle.get(), 0, sizeof(OggVorbis_File));
    return false;
  }
  kind = kOggSourceMemory;
  return Opened();
}

bool COggStream::Opened() {
  info = ov_info(handle.get(), -1);
  if (!info || info->channels < 1) {
    info = nullptr;
    ov_clear(handle.get());
    std::memset(handle.get(), 0, sizeof(OggVorbis_File));
    kind = kOggSourceClosed;
    return false;
  }
  SPcmFormat source;
  source.rate = static_cast<int>(info->rate);
  source.channels = info->channels;
  source.sample = PcmSampleS16;
  pending.Clear();
  drained = false;
  firstPass.clear();
  keeping = true;
  kept = fromCopy = false;
  copyPosition = 0;
  if (!(source == target) && !converter.Open(source, target)) {
    Close();
    return false;
  }
  return true;
}

bool COggStream::Close() {
  if (info) {
    ov_clear(handle.get());  // closes the data source through its close callback
  }
  std::memset(handle.get(), 0, sizeof(OggVorbis_File));
  info = nullptr;
  kind = kOggSourceClosed;
  converter.Close();
  pending.Clear();
  firstPass.clear();
  firstPass.shrink_to_fit();
  keeping = kept = fromCopy = false;
  copyPosition = 0;
  file.Close();
  return true;
}

int32_t COggStream::DecodeNative(uint8_t* buffer, uint32_t length) {
  uint32_t done = 0;
  while (done < length) {
    int section = 0;
    const long rc = ov_read(handle.get(), reinterpret_cast<char*>(buffer + done),
                            static_cast<int>(std::min<uint32_t>(length - done, 1u << 20)), 0, 2,
                            1, &section);
    if (rc == 0) break;
    if (rc < 0) {
      // A decoding error ends the stream; the sound decoded before it is still delivered.
      Close();
      return done > 0 ? static_cast<int32_t>(done) : -1;
    }
    done += static_cast<uint32_t>(rc);
  }
  return static_cast<int32_t>(done);
}

int32_t COggStream::ReadPcm(uint8_t* buffer, uint32_t length) {
  if (!info || !buffer) return -1;
  if (fromCopy) {
    const size_t n = std::min<size_t>(length, firstPass.size() - copyPosition);
    std::memcpy(buffer, firstPass.data() + copyPosition, n);
    copyPosition += n;
    return static_cast<int32_t>(n);
  }
  const int32_t got = ReadDecoded(buffer, length);
  if (keeping) Keep(buffer, got, length);
  return got;
}

// Keeps what the first pass delivered while it stays short; fewer bytes than asked mean its end.
void COggStream::Keep(const uint8_t* bytes, int32_t count, uint32_t asked) {
  if (count < 0 || !info || firstPass.size() + size_t(count) > kLoopInMemoryBytes) {
    keeping = false;
    firstPass.clear();
    firstPass.shrink_to_fit();
    return;
  }
  firstPass.insert(firstPass.end(), bytes, bytes + count);
  if (uint32_t(count) < asked) {
    keeping = false;
    kept = true;
  }
}

int32_t COggStream::ReadDecoded(uint8_t* buffer, uint32_t length) {
  if (!converter.IsOpen()) return DecodeNative(buffer, length);
  uint32_t done = 0;
  while (done < length) {
    if (!pending.Empty()) {
      done += static_cast<uint32_t>(pending.Take(buffer + done, length - done));
      continue;
    }
    pending.Clear();
    if (drained) break;
    native.resize(kDecodeChunk);
    const int32_t got = DecodeNative(native.data(), kDecodeChunk);
    // After a decoding error (the stream and its converter are closed) what came before it stays.
    if (got < 0 || !info) return done > 0 ? static_cast<int32_t>(done) : -1;
    const uint32_t frames = static_cast<uint32_t>(got) / (2u * static_cast<uint32_t>(info->channels));
    if (frames > 0) {
      converter.Convert(native.data(), frames, pending.bytes);
    } else {
      // The end of the stream: what the resampler holds back comes out now.
      converter.Drain(pending.bytes);
      drained = true;
    }
  }
  return static_cast<int32_t>(done);
}

bool COggStream::Rewind() {
  if (!info) return false;
  if (kept) {
    fromCopy = true;
    copyPosition = 0;
    return true;
  }
  // A pass that was not kept whole is not kept later either: the decoder seeks back.
  keeping = false;
  firstPass.clear();
  if (ov_time_seek(handle.get(), 0.0) != 0) return false;
  pending.Clear();
  drained = false;
  return true;
}

bool COggStream::ReadSegment(uint8_t* buffer, uint32_t length, uint8_t* loopCount) {
  if (length == 0) return true;
  if (!buffer) return false;
  uint32_t done = 0;
  bool rewound = false;
  while (done < length && info) {
    const int32_t rc = ReadPcm(buffer + done, length - done);
    if (rc < 0) break;  // a decoding error ends the sound; the stream is closed
    done += static_cast<uint32_t>(rc);
    if (done == length) break;
    if (rewound && rc == 0) break;  // a stream without samples must not loop forever
    uint8_t count = loopCount ? *loopCount : 0;
    if (count != 0 && count != 255) --count;
    if (loopCount) *loopCount = count;
    if (count == 0 || !Rewind()) break;
    rewound = true;
  }
  if (done < length) std::memset(buffer + done, 0, length - done);
  return done > 0;
}
