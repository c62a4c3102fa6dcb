/*
 * Streams samples into an output file behind a 44-byte header. On a seekable file the header first
 * claims zero bytes and Close rewrites it from dataBytes; otherwise the first header is final. A
 * failed or short write sets failed, which refuses further samples, yet Close still commits what
 * was written.
 */
#include "platform/headless/AudioWaveWriter.h"

#include <algorithm>
#include <vector>

#include "audio/AudioDevice.h"
#include "platform/FileSystem.h"

namespace {

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kFrameBytes = kAudioOutputChannels * 2;
// The RIFF size field is 32-bit: stop writing before it would overflow.
constexpr uint32_t kMaxDataBytes = (0xFFFFFFFFu - kHeaderBytes) / kFrameBytes * kFrameBytes;

}  // namespace

bool CAudioWaveWriter::Open(const std::string& path) {
  // A file still open from an earlier Open is completed first, before the reset below clears its
  // state.
  Close();
  dataBytes = 0;
  failed = false;
  full = false;
  if (!file.Open(path)) return false;
  start = SeekFile(file.Descriptor(), 0, SEEK_CUR);
  seekable = start >= 0;
  if (!seekable) start = 0;
  if (!WriteHeader(seekable ? 0 : kMaxDataBytes)) {
    file.Discard();
    return false;
  }
  return true;
}

bool CAudioWaveWriter::WriteHeader(uint32_t dataSize) {
  uint8_t h[kHeaderBytes];
  std::copy_n("RIFF", 4, h);
  // The RIFF size leaves out its own first 8 bytes, so it is the 44 header bytes less 8, plus the
  // samples.
  Put32(h + 4, 36 + dataSize);
  std::copy_n("WAVE", 4, h + 8);
  std::copy_n("fmt ", 4, h + 12);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, kAudioOutputChannels);
  Put32(h + 24, kAudioOutputRate);
  Put32(h + 28, kAudioOutputRate * kFrameBytes);
  Put16(h + 32, kFrameBytes);
  Put16(h + 34, 16);
  std::copy_n("data", 4, h + 36);
  Put32(h + 40, dataSize);
  return file.Write(h, sizeof h) == sizeof h;
}

bool CAudioWaveWriter::Write(const int16_t* samples, uint32_t frames) {
  if (!file.IsOpen() || failed) return false;
  uint32_t bytes = frames * kFrameBytes;
  // Subtracting on the right keeps the test from overflowing. The part that still fits is written,
  // but the call returns false and later ones write nothing.
  if (bytes > kMaxDataBytes - dataBytes) {
    bytes = kMaxDataBytes - dataBytes;
    full = true;
    failed = true;
  }
  std::vector<uint8_t> raw(bytes);
  for (uint32_t i = 0; i < bytes / 2; ++i) Put16(raw.data() + 2 * i, static_cast<uint16_t>(samples[i]));
  // With 4-byte frames, a write that stops after 10 bytes adds 8 to dataBytes.
  const size_t written = file.Write(raw.data(), bytes);
  // Only whole frames count: the header never promises half of one.
  dataBytes += uint32_t(written) / kFrameBytes * kFrameBytes;
  if (written < bytes) failed = true;
  return !failed;
}

bool CAudioWaveWriter::Close() {
  // A repeated Close, such as the destructor's, only returns the earlier outcome.
  if (!file.IsOpen()) return !failed;
  if (seekable) {
    // The sizes, then back to the end for whatever a shared stream writes after.
    const int fd = file.Descriptor();
    const int64_t end = SeekFile(fd, 0, SEEK_CUR);
    if (SeekFile(fd, start, SEEK_SET) != start || !WriteHeader(dataBytes) || end < 0 ||
        SeekFile(fd, end, SEEK_SET) != end)
      failed = true;
  }
  if (!file.Commit()) failed = true;
  return !failed;
}

std::string CAudioWaveWriter::Problem() const {
  if (!failed) return {};
  // A system error explains more than the size limit, so it comes first.
  if (file.Error()) return file.ErrorText();
  return full ? "a wave file holds no more than 4 GiB of samples" : "the file could not be completed";
}
