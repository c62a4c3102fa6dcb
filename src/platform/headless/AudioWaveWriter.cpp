#include "platform/headless/AudioWaveWriter.h"

#include <algorithm>
#include <vector>

#include "platform/Audio.h"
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
// The RIFF size field is 32-bit: stop writing before it would overflow.
constexpr uint32_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes;

}  // namespace

bool CAudioWaveWriter::Open(const std::string& path) {
  Close();
  file = OpenStream(path, "wb");
  if (!file) return false;
  dataBytes = 0;
  failed = false;
  if (!WriteHeader()) {
    Close();
    return false;
  }
  return true;
}

bool CAudioWaveWriter::WriteHeader() {
  uint8_t h[kHeaderBytes];
  const uint16_t blockAlign = kAudioOutputChannels * 2;
  std::copy_n("RIFF", 4, h);
  Put32(h + 4, 36 + dataBytes);
  std::copy_n("WAVE", 4, h + 8);
  std::copy_n("fmt ", 4, h + 12);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, kAudioOutputChannels);
  Put32(h + 24, kAudioOutputRate);
  Put32(h + 28, kAudioOutputRate * blockAlign);
  Put16(h + 32, blockAlign);
  Put16(h + 34, 16);
  std::copy_n("data", 4, h + 36);
  Put32(h + 40, dataBytes);
  return std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file) == sizeof h;
}

bool CAudioWaveWriter::Write(const int16_t* samples, uint32_t frames) {
  if (!file || failed) return false;
  const uint32_t bytes = frames * kAudioOutputChannels * 2;
  if (bytes > kMaxDataBytes - dataBytes) {
    failed = true;
    return false;
  }
  std::vector<uint8_t> raw(bytes);
  for (uint32_t i = 0; i < frames * kAudioOutputChannels; ++i) {
    Put16(raw.data() + 2 * i, static_cast<uint16_t>(samples[i]));
  }
  if (std::fseek(file, 0, SEEK_END) != 0 || std::fwrite(raw.data(), 1, bytes, file) != bytes) {
    failed = true;
    return false;
  }
  dataBytes += bytes;
  if (!WriteHeader() || std::fflush(file) != 0) {
    failed = true;
    return false;
  }
  return true;
}

bool CAudioWaveWriter::Close() {
  if (!file) return true;
  const bool ok = !failed && std::fclose(file) == 0;
  if (failed) std::fclose(file);
  file = nullptr;
  return ok;
}
