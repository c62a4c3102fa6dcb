#pragma once
// ARCX archives: one mounted archive (CArcFile), the table of 16 mounted archives, the builder
// and the bodies of the ARCHIVE and OPENARCHIVE commands.
//
// Layout: a 16-byte header ("ARCX", entry count N, 16, N * 128 + 16), N entries of 128 bytes
// (name[100] NUL-terminated, offset, stored size, uncompressed size, year(16), month, day,
// hour, minute, second, compressed flag, 8 reserved bytes), then the data in table order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resources/DiskFile.h"

constexpr uint32_t kArcHeaderSize = 16;
constexpr uint32_t kArcEntrySize = 128;
constexpr uint32_t kArcNameSize = 100;
constexpr uint32_t kArcMaxBuildFiles = 8000;
constexpr int kArcMountSlots = 16;
constexpr uint8_t kArcFillByte = 221;  // what stands for bytes an entry does not deliver

struct SArcEntry {
  char name[kArcNameSize] = {};  // always NUL-terminated in memory
  uint32_t offset = 0;
  uint32_t storedSize = 0;
  uint32_t size = 0;  // uncompressed
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t compressed = 0;
  // False for an entry refused when the table was read: its name has no NUL in its 100 bytes,
  // or it claims more data than the whole archive could give. Lookups never find it.
  bool usable = true;
};

// Reads and writes the 128-byte record field by field.
void ParseArcEntry(const uint8_t* record, SArcEntry* entry);
void FormatArcEntry(const SArcEntry& entry, uint8_t* record);

// What extracting an entry found.
enum EArcEntryState {
  ArcEntryIntact,     // its stored bytes are all there and give exactly its size
  ArcEntryRefused,    // refused when the table was read (see SArcEntry::usable)
  ArcEntryTruncated,  // part of its stored bytes lie beyond the end of the archive
  ArcEntryShort,      // its data give fewer bytes than its size (the rest is fill)
  ArcEntryLong,       // its stream would decode past its size
  ArcEntryReadError,  // the archive could not be read
};

class CArcFile {
 public:
  CDiskFile file;
  std::vector<SArcEntry> entries;
  int32_t entryCount = 0;
  const char* problem = nullptr;  // why the last Open failed

  // Opens the archive quietly and reads its header and table. False (and closed) for a file
  // shorter than its header or its table, or without the "ARCX" magic.
  bool Open(const char* fileName);
  void Close();

  // The first usable entry, in table order, whose name equals name ignoring ASCII case; -1 if none.
  int32_t Find(const char* name) const;
  // The entry's contents in a new buffer of its uncompressed size (bytes it does not deliver
  // hold kArcFillByte); null when there is no such entry.
  std::unique_ptr<uint8_t[]> Extract(const char* name, uint32_t* outLength = nullptr);
  // The same into the caller's buffer, which must hold the entry's uncompressed size.
  bool ExtractTo(const char* name, uint8_t* buffer, uint32_t capacity);
  // The uncompressed size of the entry; 0 if there is none.
  uint32_t EntrySize(const char* name) const;

  // Extracts entry index into output (its uncompressed size). True when the entry is intact:
  // all its stored bytes are in the file and they give exactly its uncompressed size.
  bool ExtractEntry(int32_t index, uint8_t* output);
  // The same, telling what was wrong; outProduced (if given) gets the bytes the data gave.
  EArcEntryState ExtractEntryChecked(int32_t index, uint8_t* output, uint32_t* outProduced = nullptr);
  const SArcEntry& Entry(int32_t index) const { return entries[size_t(index)]; }

  // The archive's lookup prefix: its base name and a backslash ("scx\" for data\scx.arc).
  const std::string& Prefix() const { return prefix; }

  // An entry refused when the table was read whose name equals name as Find compares it; -1 if none.
  int32_t FindRefused(const char* name) const;
  // True the first time for an entry: the engine says once that it met it damaged.
  bool MarkDamageSaid(int32_t index);

 private:
  void BuildIndex();

  std::string prefix;
  std::vector<int32_t> buckets;  // first entry of each hash chain, -1 when empty
  std::vector<int32_t> chain;    // next entry of the same bucket, in table order
  std::vector<int32_t> refused;  // the entries refused when the table was read
  std::vector<int32_t> damageSaid;
};

// The mount table: 16 slots, looked up in slot order.
void ClearMounts();
bool MountArchive(const char* fileName);
void UnmountAll();
CArcFile* MountedArchive(int slot);  // null for an empty slot

struct SBuildCallbacks {
  // Called after each file with the count done and the total.
  std::function<void(uint32_t done, uint32_t total)> progress;
  // A file left out of the archive (UTF-8 disk name) and why.
  std::function<void(const std::string& file, const char* reason)> skipped;
  // When set, asked about every file listed (its disk path) before anything is written: a
  // reason leaves it out (told through skipped). The ARCHIVE command sets none.
  std::function<std::string(const std::string& file)> refuse;
  // When set, a file that cannot be read whole while it is packed fails the build, told here;
  // without it the file is entered with size 0, as the ARCHIVE command always did.
  std::function<void(const std::string& file)> unreadable;
};

// Packs the files of directory (an engine name) into "<directory>.arc", opening output for
// writing; the caller closes it. Entry names are "<directory>\<file>", file names in Shift-JIS
// where they convert. False when the directory cannot be listed or the archive not written.
bool BuildArchive(CDiskFile& output, const char* directory);
bool BuildArchive(CDiskFile& output, const char* directory, const SBuildCallbacks& callbacks);

// The ARCHIVE (144) and OPENARCHIVE (145) commands with their "file" parameter.
void CommandArchive(const char* file);
void CommandOpenArchive(const char* file);
