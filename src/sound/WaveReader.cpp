#include "sound/WaveReader.h"

#include <algorithm>
#include <cstring>

#include "resources/ByteOrder.h"
#include "audio/PcmConverter.h"

namespace {

bool ParseFormat(const uint8_t* p, uint32_t length, SPcmFormat& out) {
  if (length < 16) return false;
  uint16_t tag = ReadLe16(p);
  const int channels = ReadLe16(p + 2);
  const uint32_t rate = ReadLe32(p + 4);
  const int bits = ReadLe16(p + 14);
  if (tag == 0xFFFE && length >= 26) tag = ReadLe16(p + 24);  // the sub-format's first field
  if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return false;
  out.rate = static_cast<int>(rate);
  out.channels = channels;
  if (tag == 1 && bits == 8) {
    out.sample = PcmSampleU8;
  } else if (tag == 1 && bits == 16) {
    out.sample = PcmSampleS16;
  } else if (tag == 1 && bits == 24) {
    out.sample = PcmSampleS24;
  } else if (tag == 1 && bits == 32) {
    out.sample = PcmSampleS32;
  } else if (tag == 3 && bits == 32) {
    out.sample = PcmSampleF32;
  } else {
    return false;
  }
  return true;
}

SWaveLayout Walk(CDiskFile& file, bool padOddChunks) {
  SWaveLayout layout;
  uint8_t header[12];
  const uint64_t fileSize = file.size;
  if (file.Seek(0, kFileBegin) != 0 || file.Read(header, 12, 0) != 12 ||
      std::memcmp(header, "RIFF", 4) != 0) {
    return layout;
  }
  layout.riff = true;
  uint64_t offset = 12;
  // Each step moves at least 8 bytes on, so the walk ends on any input.
  while (offset + 8 <= fileSize) {
    uint8_t chunk[8];
    if (file.Seek(static_cast<int32_t>(offset), kFileBegin) < 0 || file.Read(chunk, 8, 0) != 8) {
      break;
    }
    const uint32_t size = ReadLe32(chunk + 4);
    const uint64_t body = offset + 8;
    if (std::memcmp(chunk, "data", 4) == 0) {
      layout.hasData = true;
      layout.dataStart = static_cast<uint32_t>(body);
      layout.dataLength = static_cast<uint32_t>(std::min<uint64_t>(size, fileSize - body));
      return layout;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !layout.hasFormat) {
      layout.hasFormat = true;
      uint8_t fmt[40] = {};
      const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(
          std::min<uint64_t>(size, sizeof fmt), fileSize - body));
      const uint32_t got = want ? file.Read(fmt, want, 0) : 0;
      layout.formatSupported = ParseFormat(fmt, std::min(got, size), layout.format);
    }
    offset = body + size + (padOddChunks ? (size & 1) : 0);
  }
  return layout;
}

}  // namespace

SWaveLayout WalkWaveChunks(CDiskFile& file) {
  SWaveLayout layout = Walk(file, false);
  if (layout.riff && !layout.hasData) layout = Walk(file, true);
  return layout;
}

namespace {

// About this many converted frames come out of one block of source data.
constexpr uint32_t kConvertedFramesPerBlock = 8192;
// A sound of at most this many bytes, as the channel receives it, is kept in memory.
constexpr uint64_t kWaveInMemoryBytes = 1u << 16;  // longer sounds wrap at most once a segment

}  // namespace

bool CWaveReader::OpenWave(const char* fileName, const SPcmFormat& target) {
  Close();
  if (!file.Open(fileName, "r")) return false;
  const SWaveLayout layout = WalkWaveChunks(file);
  if (!layout.hasData || (layout.hasFormat && !layout.formatSupported)) {
    Close();
    return false;
  }
  const SPcmFormat source = layout.hasFormat ? layout.format : target;
  // Whole frames only, so that a loop never shifts the samples.
  const uint32_t length = layout.dataLength - layout.dataLength % source.BlockAlign();
  if (length == 0) {
    Close();
    return false;
  }
  file.dataStart = static_cast<int32_t>(layout.dataStart);
  file.dataLength = static_cast<int32_t>(length);
  file.dataPosition = 0;
  converted = !(source == target);
  // The converted size, from the rate ratio with room for the resampler's rounding.
  const uint64_t delivered = converted ? (uint64_t(length / source.BlockAlign()) * uint64_t(target.rate) /
                                              uint64_t(source.rate) + 64) * uint64_t(target.BlockAlign())
                                       : length;
  if (delivered <= kWaveInMemoryBytes && length <= kWaveInMemoryBytes) {
    if (LoadIntoMemory(source, target)) return true;
    Close();
    return false;
  }
  if (!converted) return true;
  if (!converter.Open(source, target)) {
    Close();
    return false;
  }
  const uint64_t frames = uint64_t(kConvertedFramesPerBlock) * uint64_t(source.rate) / uint64_t(target.rate);
  blockFrames = static_cast<uint32_t>(std::clamp<uint64_t>(frames, 1, kConvertedFramesPerBlock * 8));
  block.resize(size_t(blockFrames) * size_t(source.BlockAlign()));
  RestartConversion();
  return true;
}

bool CWaveReader::LoadIntoMemory(const SPcmFormat& source, const SPcmFormat& target) {
  std::vector<uint8_t> raw(static_cast<size_t>(file.dataLength));
  const uint32_t got = ReadData(0, raw.data(), static_cast<uint32_t>(raw.size()));
  raw.resize(got - got % static_cast<uint32_t>(source.BlockAlign()));
  if (converted) {
    CPcmConverter whole;
    memory.clear();
    if (!whole.Open(source, target) ||
        !whole.Convert(raw.data(), static_cast<uint32_t>(raw.size() / source.BlockAlign()), memory) ||
        !whole.Drain(memory)) {
      return false;
    }
    memory.resize(memory.size() - memory.size() % target.BlockAlign());
  } else {
    memory = std::move(raw);
  }
  if (memory.empty()) return false;
  file.Close();
  inMemory = true;
  file.dataStart = 0;
  file.dataLength = static_cast<int32_t>(memory.size());
  file.dataPosition = 0;
  return true;
}

void CWaveReader::RestartConversion() {
  // A drained converter starts afresh by itself; one stopped halfway drops what it holds.
  if (!drained) {
    std::vector<uint8_t> dropped;
    converter.Drain(dropped);
  }
  file.dataPosition = 0;
  pending.Clear();
  drained = false;
}

uint32_t CWaveReader::ReadConverted(uint8_t* out, uint32_t length) {
  uint32_t done = 0;
  const uint32_t dataLength = static_cast<uint32_t>(file.dataLength);
  while (done < length) {
    if (!pending.Empty()) {
      done += static_cast<uint32_t>(pending.Take(out ? out + done : nullptr, length - done));
      continue;
    }
    pending.Clear();
    if (drained) break;
    const uint32_t position = static_cast<uint32_t>(file.dataPosition);
    const uint32_t want = std::min<uint32_t>(static_cast<uint32_t>(block.size()), dataLength - position);
    const uint32_t got = want ? ReadData(position, block.data(), want) : 0;
    const uint32_t frameBytes = static_cast<uint32_t>(block.size() / blockFrames);
    const uint32_t frames = got / frameBytes;
    file.dataPosition = static_cast<int32_t>(position + frames * frameBytes);
    if (frames > 0 && converter.Convert(block.data(), frames, pending.bytes)) continue;
    // The end of the data (or of what could be read): what the resampler holds back comes out.
    converter.Drain(pending.bytes);
    drained = true;
  }
  return done;
}

void CWaveReader::RewindWave(int32_t position) {
  if (converter.IsOpen()) {
    RestartConversion();
    if (position > 0) ReadConverted(nullptr, static_cast<uint32_t>(position));
    return;
  }
  file.dataPosition = position;
  if (file.IsOpen()) file.Seek(file.dataStart + position, kFileBegin);
}

void CWaveReader::Close() {
  file.Close();
  converter.Close();
  block.clear();
  block.shrink_to_fit();
  pending.Clear();
  pending.bytes.shrink_to_fit();
  drained = false;
  converted = false;
  memory.clear();
  memory.shrink_to_fit();
  inMemory = false;
}

uint32_t CWaveReader::ReadData(uint32_t position, uint8_t* out, uint32_t length) {
  if (length == 0) return 0;
  if (inMemory) {
    const uint32_t n = std::min<uint32_t>(length, static_cast<uint32_t>(memory.size()) - position);
    std::memcpy(out, memory.data() + position, n);
    return n;
  }
  if (file.Seek(file.dataStart + static_cast<int32_t>(position), kFileBegin) < 0) return 0;
  return file.Read(out, length, 0);
}

// A converted file follows the rules below with the converted sound as its data: its end is
// where the conversion of the last source block ends.
bool CWaveReader::ReadConvertedWave(uint8_t* buffer, uint32_t length, uint8_t* loopCount) {
  uint32_t done = ReadConverted(buffer, length);
  bool wrapped = false;
  while (done < length) {
    uint8_t count = loopCount ? *loopCount : 0;
    if (count != 0 && count != 255) --count;
    if (loopCount) *loopCount = count;
    if (count == 0) break;
    RestartConversion();
    const uint32_t got = ReadConverted(buffer + done, length - done);
    if (got == 0 && wrapped) break;  // data that convert to nothing must not loop forever
    done += got;
    wrapped = true;
  }
  if (done < length) {
    std::memset(buffer + done, 0, length - done);
    Close();
  }
  return true;
}

// The data is delivered from dataPosition on; at its end the loop count decides: 255 loops
// forever, any other value counts down by one at each end and the sound ends once it is 0. The
// rest of the buffer after the end is silence and the file is closed, so the next call finds it
// closed and reports that nothing is left.
bool CWaveReader::ReadWave(uint8_t* buffer, uint32_t length, uint8_t* loopCount) {
  if (!buffer) return false;
  if (!IsOpen()) {
    std::memset(buffer, 0, length);
    return false;
  }
  if (converter.IsOpen()) return ReadConvertedWave(buffer, length, loopCount);
  const uint32_t dataLength = static_cast<uint32_t>(file.dataLength);
  uint32_t position = std::min(static_cast<uint32_t>(file.dataPosition), dataLength);
  uint32_t done = 0;
  bool ended = false;
  auto take = [&](uint32_t n) {
    const uint32_t got = ReadData(position, buffer + done, n);
    done += got;
    position += got;
    // A file cut short while it streams ends the sound here.
    if (got < n) ended = true;
  };
  if (static_cast<uint64_t>(position) + length < dataLength) {
    take(length);
  } else {
    take(dataLength - position);
    while (!ended && done < length) {
      uint8_t count = loopCount ? *loopCount : 0;
      if (count != 0 && count != 255) --count;
      if (loopCount) *loopCount = count;
      if (count == 0) break;
      position = 0;
      take(std::min(length - done, dataLength));
    }
  }
  file.dataPosition = static_cast<int32_t>(position);
  if (done < length) {
    std::memset(buffer + done, 0, length - done);
    Close();
    return done > 0 || !ended;
  }
  return true;
}
