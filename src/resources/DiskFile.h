#pragma once
// CDiskFile: the one class through which the engine touches files on disk. Names are engine
// names (Shift-JIS, backslashes), mapped to the disk by MapPathToDisk. A name that begins with
// '*' is a compressed whole file: a 32-bit little-endian uncompressed length followed by an
// LZSS stream. Files opened for writing go to a temporary file beside the target, which
// replaces the target when the file is closed, so a crash never leaves a half-written file
// (platform/OutputFile.h: links, devices and permission bits).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/OutputFile.h"

constexpr int kFileBegin = 0;
constexpr int kFileCurrent = 1;
constexpr int kFileEnd = 2;

constexpr uint32_t kAccessRead = 0x80000000u;
constexpr uint32_t kAccessWrite = 0x40000000u;

class CDiskFile {
 public:
  int handle = -1;          // POSIX file descriptor, -1 while closed
  uint32_t access = 0;      // kAccessRead or kAccessWrite while open
  int32_t dataStart = 0;    // wave reader: file offset of the first sample byte
  int32_t dataLength = 0;   // wave reader: length of the sample data
  int32_t dataPosition = 0; // wave reader: read position within the sample data
  bool compressed = false;  // the name given to Open began with '*'
  bool quiet = true;        // a failed Open shows no message box
  uint32_t size = 0;        // file size when opened (low 32 bits)
  int32_t position = 0;     // set by Seek, advanced by Write
  char name[256] = {};      // the name as opened, without the '*'

  CDiskFile() = default;
  explicit CDiskFile(bool quietFlag) : quiet(quietFlag) {}
  ~CDiskFile();
  CDiskFile(const CDiskFile&) = delete;
  CDiskFile& operator=(const CDiskFile&) = delete;

  // mode "r" (or null) reads, "w" writes (replacing the file on Close); anything else fails.
  bool Open(const char* fileName, const char* mode);
  // Closes the file; a file opened for writing replaces its target now. True.
  bool Close();
  // Closes a file opened for writing without replacing its target (a failed build).
  bool Discard();
  // The new position, or -1 on a closed file or a failed seek.
  int32_t Seek(int32_t offset, int origin);
  // Reads the file from offset (0: from the current position) to its end; decodes a '*' file.
  // limit is the longest a file of its kind can be (for a '*' file: decoded): a longer file is
  // refused before anything is read, as is a file of 4 GiB or more.
  std::unique_ptr<uint8_t[]> ReadAll(uint32_t* outLength, int32_t offset, uint32_t limit = UINT32_MAX);
  uint32_t Read(void* buffer, uint32_t length, int32_t offset);
  uint32_t Write(const void* data, uint32_t length, int32_t offset, bool compress);
  // The file-name part of name without directory and extension; out holds 256 bytes.
  bool GetBaseName(char* out) const;

  bool IsOpen() const { return handle >= 0; }
  // The system's words for why the last open for writing, write or close failed; empty when
  // nothing failed.
  std::string FailureText() const;

 private:
  void Reset();

  COutputFile output;     // while writing: the file that replaces the target on Close
  int failure = 0;        // the system's error number of the last failure
  uint64_t diskSize = 0;  // the whole size when opened for reading
};
