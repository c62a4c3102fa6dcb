#include "sound/WaveReader.h"

#include <algorithm>
#include <cstring>

#include "resources/ByteOrder.h"
#include "platform/PcmConverter.h"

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
  if (source == target) return true;
  if (!ConvertToMemory(source, target)) {
    Close();
    return false;
  }
  return true;
}

bool CWaveReader::ConvertToMemory(const SPcmFormat& source, const SPcmFormat& target) {
  std::vector<uint8_t> raw(static_cast<size_t>(file.dataLength));
  file.Seek(file.dataStart, kFileBegin);
  const uint32_t got = file.Read(raw.data(), static_cast<uint32_t>(raw.size()), 0);
  CPcmConverter converter;
  converted.clear();
  if (!converter.Open(source, target) ||
      !converter.Convert(raw.data(), got / static_cast<uint32_t>(source.BlockAlign()), converted) ||
      !converter.Drain(converted)) {
    return false;
  }
  converted.resize(converted.size() - converted.size() % target.BlockAlign());
  if (converted.empty() || converted.size() > 0x7FFFFFFF) return false;
  file.Close();
  inMemory = true;
  file.dataStart = 0;
  file.dataLength = static_cast<int32_t>(converted.size());
  file.dataPosition = 0;
  return true;
}

void CWaveReader::RewindWave(int32_t position) {
  file.dataPosition = position;
  if (file.IsOpen()) file.Seek(file.dataStart + position, kFileBegin);
}

void CWaveReader::Close() {
  file.Close();
  inMemory = false;
  converted.clear();
  converted.shrink_to_fit();
}

uint32_t CWaveReader::ReadData(uint32_t position, uint8_t* out, uint32_t length) {
  if (length == 0) return 0;
  if (inMemory) {
    const uint32_t n = std::min<uint32_t>(length, static_cast<uint32_t>(converted.size()) - position);
    std::memcpy(out, converted.data() + position, n);
    return n;
  }
  if (file.Seek(file.dataStart + static_cast<int32_t>(position), kFileBegin) < 0) return 0;
  return file.Read(out, length, 0);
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
