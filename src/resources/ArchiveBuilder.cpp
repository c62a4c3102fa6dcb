#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/FileSystem.h"
#include "platform/Sjis.h"
#include "resources/Archive.h"
#include "resources/ByteOrder.h"
#include "resources/Lzss.h"
#include "resources/PathMap.h"

namespace {

struct SListedFile {
  std::string diskPath;   // as found on disk (UTF-8)
  std::string diskName;
  std::string entryName;  // engine form: directory, backslash, Shift-JIS file name
  std::tm time = {};
};

unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// The order the files go into the archive: by entry name ignoring ASCII case, then by bytes,
// so that the same directory always gives the same archive.
bool EntryOrder(const SListedFile& a, const SListedFile& b) {
  const std::string& x = a.entryName;
  const std::string& y = b.entryName;
  size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char p = FoldAscii(x[i]), q = FoldAscii(y[i]);
    if (p != q) return p < q;
  }
  if (x.size() != y.size()) return x.size() < y.size();
  return x < y;
}

// Lists the directory's files (not its subdirectories); false when it cannot be listed.
bool ListFiles(const char* directory, const SBuildCallbacks& callbacks, std::vector<SListedFile>* out) {
  std::string dirPath = MapPathToDisk(directory);
  std::vector<SDirectoryEntry> entries;
  if (!ListDirectory(dirPath, &entries)) return false;
  std::vector<SListedFile> files;
  for (SDirectoryEntry& entry : entries) {
    if (entry.directory) continue;
    std::string diskName = entry.name;
    SListedFile file;
    file.diskPath = dirPath + "/" + diskName;
    file.diskName = diskName;
    file.time = entry.modified;
    // Plain ASCII names need no conversion (and converting thousands of them is slow).
    std::string sjis = diskName;
    bool ascii = std::all_of(diskName.begin(), diskName.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (!ascii && !TryUtf8ToSjis(diskName, sjis)) sjis = diskName;
    file.entryName = std::string(directory) + "\\" + sjis;
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(), EntryOrder);
  for (SListedFile& file : files) {
    std::string refused = callbacks.refuse ? callbacks.refuse(file.diskPath) : std::string();
    if (!refused.empty()) {
      if (callbacks.skipped) callbacks.skipped(file.diskPath, refused.c_str());
    } else if (file.entryName.size() >= kArcNameSize) {
      if (callbacks.skipped) callbacks.skipped(file.diskPath, "entry name longer than 99 bytes");
    } else if (out->size() >= kArcMaxBuildFiles) {
      if (callbacks.skipped) callbacks.skipped(file.diskPath, "more than 8000 files");
    } else {
      out->push_back(std::move(file));
    }
  }
  return true;
}

}  // namespace

bool BuildArchive(CDiskFile& output, const char* directory) { return BuildArchive(output, directory, {}); }

bool BuildArchive(CDiskFile& output, const char* directory, const SBuildCallbacks& callbacks) {
  if (!directory || !*directory) return false;
  std::vector<SListedFile> files;
  if (!ListFiles(directory, callbacks, &files)) return false;

  std::string arcName = std::string(directory) + ".arc";
  if (!output.Open(arcName.c_str(), "w")) return false;

  uint32_t count = uint32_t(files.size());
  uint32_t dataStart = kArcHeaderSize + count * kArcEntrySize;
  uint8_t header[kArcHeaderSize];
  std::memcpy(header, "ARCX", 4);
  WriteLe32(header + 4, count);
  WriteLe32(header + 8, kArcHeaderSize);
  WriteLe32(header + 12, dataStart);
  if (output.Write(header, kArcHeaderSize, 0, false) != kArcHeaderSize) {
    output.Discard();
    return false;
  }

  uint64_t running = dataStart;
  for (uint32_t i = 0; i < count; ++i) {
    const SListedFile& file = files[i];
    CDiskFile input;
    // A path that begins with '*' would be taken for a compressed file.
    std::string readName = file.diskPath[0] == '*' ? "./" + file.diskPath : file.diskPath;
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> data;
    if (input.Open(readName.c_str(), "r")) data = input.ReadAll(&length, 0);
    input.Close();
    if (!data && callbacks.unreadable) {
      callbacks.unreadable(file.diskPath);
      output.Discard();
      return false;
    }
    if (!data) length = 0;  // an unreadable file is entered with size 0

    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[size_t(length) * 2 + 1]);
    if (!packed) {
      output.Discard();
      return false;
    }
    uint32_t packedLength = 0;
    if (data) LzssEncode(data.get(), length, packed.get(), &packedLength);

    SArcEntry entry;
    std::memcpy(entry.name, file.entryName.c_str(), file.entryName.size() + 1);
    entry.size = length;
    // Compressed unless that makes it bigger: a file that compresses to its own size is compressed.
    entry.compressed = length < packedLength ? 0 : 1;
    entry.storedSize = entry.compressed ? packedLength : length;
    entry.offset = uint32_t(running);
    entry.year = uint16_t(file.time.tm_year + 1900);
    entry.month = uint8_t(file.time.tm_mon + 1);
    entry.day = uint8_t(file.time.tm_mday);
    entry.hour = uint8_t(file.time.tm_hour);
    entry.minute = uint8_t(file.time.tm_min);
    entry.second = uint8_t(file.time.tm_sec);
    // Offsets are 32-bit and positions signed: the archive must stay below 2 GiB.
    if (running + entry.storedSize > 0x7FFFFFFFu) {
      output.Discard();
      return false;
    }

    uint8_t record[kArcEntrySize];
    FormatArcEntry(entry, record);
    const uint8_t* bytes = entry.compressed ? packed.get() : data.get();
    uint8_t none = 0;
    if (!bytes) bytes = &none;
    if (output.Write(record, kArcEntrySize, int32_t(kArcHeaderSize + i * kArcEntrySize), false) != kArcEntrySize ||
        output.Seek(int32_t(running), kFileBegin) != int32_t(running) ||
        output.Write(bytes, entry.storedSize, 0, false) != entry.storedSize) {
      output.Discard();
      return false;
    }
    running = uint32_t(output.position);
    if (callbacks.progress) callbacks.progress(i + 1, count);
  }
  return true;
}
