
/*
 * Opens an ARCX archive, keeps its whole table in memory and serves entries by name. Open parses
 * the records, marks those that must not be used and lets BuildIndex hash the rest; Find then
 * walks a single chain. The extracting functions all end in ExtractEntryChecked, which reads from
 * the file that Open left open. An entry's index is its place in the table and holds until Close
 * or the next Open.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/FileSystem.h"
#include "resources/Archive.h"
#include "resources/ByteOrder.h"
#include "resources/Lzss.h"

namespace {

inline unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// FNV-1a over the folded bytes. The folding must stay the same as in NamesEqual, or names that
// compare equal would land in different buckets and Find would miss them.
uint32_t HashName(const char* name) {
  uint32_t h = 2166136261u;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    h = (h ^ FoldAscii(*p)) * 16777619u;
  }
  return h;
}

bool NamesEqual(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = FoldAscii(static_cast<unsigned char>(*a));
    unsigned char y = FoldAscii(static_cast<unsigned char>(*b));
    if (x != y) return false;
    if (x == 0) return true;
  }
}

}  // namespace

void ParseArcEntry(const uint8_t* record, SArcEntry* entry) {
  // The NUL is sought in all 100 bytes but only 99 are copied. A 99-character name with its NUL in
  // the last byte is usable; one without a NUL is cut to 99 characters and marked unusable.
  const void* nul = std::memchr(record, 0, kArcNameSize);
  std::memcpy(entry->name, record, kArcNameSize - 1);
  entry->name[kArcNameSize - 1] = '\0';
  entry->offset = ReadLe32(record + 100);
  entry->storedSize = ReadLe32(record + 104);
  entry->size = ReadLe32(record + 108);
  entry->year = ReadLe16(record + 112);
  entry->month = record[114];
  entry->day = record[115];
  entry->hour = record[116];
  entry->minute = record[117];
  entry->second = record[118];
  entry->compressed = record[119];
  entry->usable = nul != nullptr;
}

void FormatArcEntry(const SArcEntry& entry, uint8_t* record) {
  // Clearing first pads the name with NULs and leaves the reserved bytes 120 to 127 zero.
  std::memset(record, 0, kArcEntrySize);
  size_t length = strnlen(entry.name, kArcNameSize - 1);
  std::memcpy(record, entry.name, length);
  WriteLe32(record + 100, entry.offset);
  WriteLe32(record + 104, entry.storedSize);
  WriteLe32(record + 108, entry.size);
  WriteLe16(record + 112, entry.year);
  record[114] = entry.month;
  record[115] = entry.day;
  record[116] = entry.hour;
  record[117] = entry.minute;
  record[118] = entry.second;
  record[119] = entry.compressed;
}

bool CArcFile::Open(const char* fileName) {
  Close();
  file.quiet = true;
  if (!file.Open(fileName, "r")) {
    problem = "cannot be opened";
    return false;
  }
  uint8_t header[kArcHeaderSize];
  if (file.size < kArcHeaderSize || ReadAt(file.handle, header, kArcHeaderSize, 0) != kArcHeaderSize) {
    Close();
    problem = "shorter than the archive header";
    return false;
  }
  if (std::memcmp(header, "ARCX", 4) != 0) {
    Close();
    problem = "not an ARCX archive";
    return false;
  }
  uint32_t count = ReadLe32(header + 4);
  // Computed in 64 bits, because 33554432 entries of 128 bytes would already wrap to 0 in 32. The
  // check against the file's size also keeps the table's allocation below that size.
  uint64_t tableBytes = uint64_t(count) * kArcEntrySize;
  if (kArcHeaderSize + tableBytes > file.size) {
    Close();
    problem = "its entry table is cut short";
    return false;
  }
  std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
  if (ReadAt(file.handle, table.data(), uint32_t(tableBytes), kArcHeaderSize) != tableBytes) {
    Close();
    problem = "its entry table cannot be read";
    return false;
  }
  entries.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    SArcEntry& entry = entries[i];
    ParseArcEntry(table.data() + size_t(i) * kArcEntrySize, &entry);
    // An entry may not claim more than the whole archive could deliver: that bounds every
    // buffer a damaged table can make us allocate.
    uint64_t most = entry.compressed ? LzssMaxDecodedLength(file.size) : file.size;
    if (entry.size > most) entry.usable = false;
  }
  entryCount = int32_t(count);
  char base[256];
  file.GetBaseName(base);
  prefix = std::string(base) + "\\";
  BuildIndex();
  problem = nullptr;
  return true;
}

// Also called at the start of Open, so nothing of an earlier archive survives. It leaves problem
// alone, which lets the reason for a failed Open outlast the closing.
void CArcFile::Close() {
  file.Close();
  entries.clear();
  entryCount = 0;
  prefix.clear();
  buckets.clear();
  chain.clear();
  refused.clear();
  damageSaid.clear();
}

// Needs every usable flag settled, since unusable entries go to refused and into no chain. The
// bucket count is a power of two, at least twice the entries, so that a mask can pick the bucket:
// 100 entries give 256 buckets.
void CArcFile::BuildIndex() {
  size_t bucketCount = 16;
  while (bucketCount < entries.size() * 2) bucketCount *= 2;
  buckets.assign(bucketCount, -1);
  chain.assign(entries.size(), -1);
  // Pushing from the last entry to the first leaves every chain in table order.
  refused.clear();
  for (size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].usable) refused.push_back(int32_t(i));
  // If entries 2 and 5 share a bucket, 5 goes in first and 2 is put before it, so of two equal
  // names Find returns the earlier.
  for (size_t i = entries.size(); i-- > 0;) {
    if (!entries[i].usable) continue;
    size_t b = HashName(entries[i].name) & (bucketCount - 1);
    chain[i] = buckets[b];
    buckets[b] = int32_t(i);
  }
}

int32_t CArcFile::Find(const char* name) const {
  // Without buckets, before Open or after Close, the mask below would wrap and index an empty
  // vector.
  if (!name || buckets.empty()) return -1;
  size_t b = HashName(name) & (buckets.size() - 1);
  for (int32_t i = buckets[b]; i >= 0; i = chain[size_t(i)]) {
    if (NamesEqual(entries[size_t(i)].name, name)) return i;
  }
  return -1;
}

int32_t CArcFile::FindRefused(const char* name) const {
  if (!name) return -1;
  for (int32_t i : refused)
    if (NamesEqual(entries[size_t(i)].name, name)) return i;
  return -1;
}

// The record lasts until Close, so an archive opened again reports its damage anew.
bool CArcFile::MarkDamageSaid(int32_t index) {
  if (std::find(damageSaid.begin(), damageSaid.end(), index) != damageSaid.end()) return false;
  damageSaid.push_back(index);
  return true;
}

uint32_t CArcFile::EntrySize(const char* name) const {
  int32_t index = Find(name);
  return index < 0 ? 0 : entries[size_t(index)].size;
}

// Except for a bad index, a closed file or a refused entry, output is first filled for the entry's
// whole size, so whatever the data do not reach holds the fill byte even on failure.
EArcEntryState CArcFile::ExtractEntryChecked(int32_t index, uint8_t* output, uint32_t* outProduced) {
  if (outProduced) *outProduced = 0;
  if (index < 0 || index >= entryCount || !file.IsOpen()) return ArcEntryReadError;
  const SArcEntry& entry = entries[size_t(index)];
  if (!entry.usable) return ArcEntryRefused;
  std::memset(output, kArcFillByte, entry.size);
  // Only the stored bytes that really are in the file are read.
  uint32_t available = entry.offset < file.size ? std::min(entry.storedSize, file.size - entry.offset) : 0;
  uint32_t produced = 0;
  EArcEntryState state = ArcEntryIntact;
  if (entry.compressed) {
    std::unique_ptr<uint8_t[]> stream(new (std::nothrow) uint8_t[available ? available : 1]);
    if (!stream) return ArcEntryReadError;
    uint32_t got = ReadAt(file.handle, stream.get(), available, entry.offset);
    // A short read is still decoded, to keep what can be had; the read error then takes precedence
    // over the decoder's verdict.
    bool fits = LzssDecodeCounted(stream.get(), got, output, entry.size, &produced);
    if (got != available) state = ArcEntryReadError;
    else if (!fits) state = ArcEntryLong;
  } else {
    // Never writes past the entry's size: 50 stored bytes for a size of 40 copy 40 and report
    // ArcEntryLong.
    uint32_t want = std::min(available, entry.size);
    produced = ReadAt(file.handle, output, want, entry.offset);
    if (produced != want) state = ArcEntryReadError;
    else if (entry.storedSize > entry.size) state = ArcEntryLong;
  }
  if (outProduced) *outProduced = produced;
  if (state != ArcEntryIntact) return state;
  // In an archive of 1000 bytes, an entry at offset 900 with 300 stored bytes has 100 available
  // and is truncated, even if those gave its full size.
  if (available != entry.storedSize) return ArcEntryTruncated;
  if (produced != entry.size) return ArcEntryShort;
  return ArcEntryIntact;
}

bool CArcFile::ExtractEntry(int32_t index, uint8_t* output) {
  return ExtractEntryChecked(index, output) == ArcEntryIntact;
}

std::unique_ptr<uint8_t[]> CArcFile::Extract(const char* name, uint32_t* outLength) {
  if (outLength) *outLength = 0;
  int32_t index = Find(name);
  if (index < 0) return nullptr;
  uint32_t size = entries[size_t(index)].size;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size ? size : 1]);
  if (!buffer) return nullptr;
  // The result is not passed on: a damaged entry still gives a full-size buffer, and null means no
  // such entry or no memory.
  ExtractEntry(index, buffer.get());
  if (outLength) *outLength = size;
  return buffer;
}

// True means found and large enough, not intact; ExtractEntry tells that.
bool CArcFile::ExtractTo(const char* name, uint8_t* buffer, uint32_t capacity) {
  int32_t index = Find(name);
  if (index < 0 || !buffer || capacity < entries[size_t(index)].size) return false;
  ExtractEntry(index, buffer);
  return true;
}
