/*
 * Builds archive images in memory: a header, a table of fixed-size records, then the entries' data
 * in table order. StoredEntry and CompressedEntry make sound entries; a test then changes their
 * fields, or cuts the finished image, and ArchiveImage writes what it is told without checking it.
 */
#pragma once
// Archives written byte by byte for tests, so that damaged layouts can be made on purpose.

#include <cstring>
#include <string>
#include <vector>

#include "resources/Archive.h"
#include "resources/ByteOrder.h"
#include "resources/Lzss.h"

struct SFixtureEntry {
  std::string name;
  std::vector<uint8_t> data;  // the stored bytes
  uint32_t size = 0;          // uncompressed size
  uint8_t compressed = 0;
  int64_t offset = -1;        // -1: where the data really are
  int64_t storedSize = -1;    // -1: the data's size
  bool noNul = false;         // fill all 100 name bytes
};

inline SFixtureEntry StoredEntry(const std::string& name, const std::string& text) {
  SFixtureEntry e;
  e.name = name;
  e.data.assign(text.begin(), text.end());
  e.size = uint32_t(text.size());
  return e;
}

inline SFixtureEntry CompressedEntry(const std::string& name, const std::vector<uint8_t>& plain) {
  SFixtureEntry e;
  e.name = name;
  // Working room for the encoder, cut to the real length below; the extra byte keeps the buffer
  // from being empty when the input is.
  e.data.resize(plain.size() * 2 + 1);
  uint32_t length = 0;
  LzssEncode(plain.data(), uint32_t(plain.size()), e.data.data(), &length);
  e.data.resize(length);
  e.size = uint32_t(plain.size());
  e.compressed = 1;
  return e;
}

// A statedCount of ~0u means the real number of entries. Another value changes just the count in
// the header; the table still holds one record per entry.
inline std::vector<uint8_t> ArchiveImage(const std::vector<SFixtureEntry>& entries, uint32_t statedCount = ~0u) {
  uint32_t count = statedCount == ~0u ? uint32_t(entries.size()) : statedCount;
  std::vector<uint8_t> image(kArcHeaderSize + entries.size() * kArcEntrySize);
  std::memcpy(image.data(), "ARCX", 4);
  WriteLe32(&image[4], count);
  WriteLe32(&image[8], kArcHeaderSize);
  // The image ends after the table at this point, so this is where the data will start.
  WriteLe32(&image[12], uint32_t(image.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const SFixtureEntry& e = entries[i];
    uint8_t* record = &image[kArcHeaderSize + i * kArcEntrySize];
    // At most 99 bytes are copied into a zeroed record, so a longer name is cut and still ends in
    // a NUL, unless noNul overwrites all 100.
    std::memcpy(record, e.name.data(), std::min<size_t>(e.name.size(), 99));
    if (e.noNul) std::memset(record, 'n', 100);
    // Each entry's data are appended at the end of the loop, so the current end is their true
    // offset. That insert may move the image, which is why record is worked out anew on each pass.
    uint32_t offset = uint32_t(image.size());
    WriteLe32(record + 100, e.offset >= 0 ? uint32_t(e.offset) : offset);
    WriteLe32(record + 104, e.storedSize >= 0 ? uint32_t(e.storedSize) : uint32_t(e.data.size()));
    WriteLe32(record + 108, e.size);
    WriteLe16(record + 112, 2024);
    record[114] = 5;
    record[115] = 6;
    record[119] = e.compressed;
    image.insert(image.end(), e.data.begin(), e.data.end());
  }
  return image;
}
