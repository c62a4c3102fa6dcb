/*
 * Opens, reads, seeks and writes one file at a time through a descriptor, with optional LZSS
 * packing of the contents. Reading uses the descriptor directly, while written bytes go through
 * the output object, whose own descriptor is borrowed as handle; closing therefore asks the output
 * object first and calls CloseFile only when that is not open. Close and Discard both end in
 * Reset, which leaves the error number in place so that FailureText can still be asked afterwards.
 */
#include "resources/DiskFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "resources/ByteOrder.h"
#include "resources/GameFiles.h"
#include "resources/Lzss.h"
#include "resources/PathMap.h"
#include "resources/SaveFolder.h"
#include "resources/WriterLeftovers.h"

namespace {

const std::string& NotFoundCaption() {
  static const std::string caption = Utf8ToSjis("ファイルが見つからねーっす");
  return caption;
}

std::unique_ptr<uint8_t[]> Allocate(uint64_t length) {
  // Compression asks for twice its input, so an input of 2 GiB (0x80000000 bytes) or more gets
  // null here.
  if (length > 0xFFFFFFFFu) return nullptr;
  // Never a zero-sized array, so that an empty file still gives a buffer.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[length ? length : 1]());
}

}  // namespace

// Leaving scope commits a file still open for writing, so a caller that gives up on its output
// must call Discard first.
CDiskFile::~CDiskFile() { Close(); }

void CDiskFile::Reset() {
  handle = -1;
  access = 0;
  size = 0;
  diskSize = 0;
}

bool CDiskFile::Open(const char* fileName, const char* mode) {
  // Comes before the argument checks, so even a refused Open has already ended the earlier file
  // and committed its writes.
  Close();
  if (!fileName) return false;
  char kind = mode ? mode[0] : 'r';
  if (kind != 'r' && kind != 'w') return false;

  compressed = fileName[0] == '*';
  const char* plain = compressed ? fileName + 1 : fileName;
  size_t length = std::strlen(plain);
  // A name of 255 bytes fits with its terminator; one of 256 does not, and leaves fd at -1 so that
  // the open fails.
  bool fits = length < sizeof name;
  // A longer name would be cut to a different one: refuse it rather than open that.
  std::memcpy(name, plain, fits ? length : sizeof name - 1);
  name[fits ? length : sizeof name - 1] = '\0';

  int fd = -1;
  // This also drops an error from the Close above, so a caller that needs it must call Close
  // itself before opening again.
  failure = 0;
  if (fits && length > 0) {
    const std::string path = MapSavePath(plain, kind == 'w');  // the save folder's rule, when one is set
    if (kind == 'r') {
      uint64_t fileSize = 0;
      errno = 0;
      fd = OpenFileForReading(path, &fileSize);
      if (fd >= 0) {
        size = uint32_t(fileSize);
        diskSize = fileSize;
      } else {
        failure = errno;
      }
    } else {
      // A device or FIFO is never a save: writing it could hang the game, replacing it breaks it.
      if (output.Open(path, false)) {
        fd = output.Descriptor();
      } else {
        failure = output.Error();
      }
      size = 0;
    }
  }
  // An empty or overlong name ends here too, with failure still 0 and so no text from FailureText.
  if (fd < 0) {
    size = 0;
    if (!quiet) {
      CReport terminal;
      CReport* report = CurrentGameFiles().report;
      (report ? *report : terminal).Box(name, NotFoundCaption().c_str(), kMbOk | kMbIconInformation);
    }
    return false;
  }
  handle = fd;
  access = kind == 'r' ? kAccessRead : kAccessWrite;
  position = 0;
  return true;
}

// False when a file opened for writing could not be committed; the object is closed in either case
// and the reason stays in failure.
bool CDiskFile::Close() {
  bool replaced = true;
  if (output.IsOpen()) {
    const bool through = output.WritesThrough();
    if (!output.Commit()) {
      failure = output.Error();
      replaced = false;
    } else if (!through) {
      RemoveWriterLeftovers(output.Target());  // what earlier writers killed mid-write left behind
    }
  } else if (handle >= 0) {
    CloseFile(handle);
  }
  Reset();
  return replaced;
}

bool CDiskFile::Discard() {
  if (output.IsOpen()) {
    output.Discard();
  } else if (handle >= 0) {
    CloseFile(handle);
  }
  Reset();
  return true;
}

std::string CDiskFile::FailureText() const {
  if (failure == COutputFile::kNotRegularFile) return "it is not a regular file";
  return failure ? SystemErrorText(failure) : std::string();
}

int32_t CDiskFile::Seek(int32_t offset, int origin) {
  if (handle < 0) return -1;
  int whence = origin == kFileBegin ? SEEK_SET : origin == kFileCurrent ? SEEK_CUR : origin == kFileEnd ? SEEK_END : -1;
  if (whence < 0) return -1;
  int64_t result = SeekFile(handle, offset, whence);
  position = result < 0 ? -1 : int32_t(uint32_t(uint64_t(result)));
  return position;
}

std::unique_ptr<uint8_t[]> CDiskFile::ReadAll(uint32_t* outLength, int32_t offset, uint32_t limit) {
  if (outLength) *outLength = 0;
  if (handle < 0) return nullptr;
  // A file longer than its kind can be is damaged: refused before a byte is read or allocated.
  const uint64_t stored = compressed ? 4 + LzssMaxEncodedLength(limit) : limit;
  // With a limit of 100, a '*' file may take 117 bytes on disk: 4 for the length, 100 literals and
  // 13 flag bytes.
  if (diskSize > UINT32_MAX || diskSize > stored) return nullptr;
  if (offset != 0) Seek(offset, kFileBegin);
  std::unique_ptr<uint8_t[]> raw = Allocate(size);
  if (!raw) return nullptr;
  uint32_t got = 0;
  errno = 0;
  if (!ReadFully(handle, raw.get(), size, &got)) {
    failure = errno != 0 ? errno : EIO;
    return nullptr;
  }
  if (!compressed) {
    // The length handed out is got, not size: reading from a later offset gives fewer bytes than
    // the buffer can hold.
    if (outLength) *outLength = got;
    return raw;
  }
  if (got < 4) return nullptr;
  uint32_t length = ReadLe32(raw.get());
  // A 7-byte file leaves a 3-byte stream, one flag byte and one match, which decodes to at most 18
  // bytes; a stated length of 19 is refused.
  uint32_t streamLength = got - 4;
  // A length that the stream could never fill is a damaged file, not a request for gigabytes.
  if (length > LzssMaxDecodedLength(streamLength) || length > limit) return nullptr;
  std::unique_ptr<uint8_t[]> decoded = Allocate(length);
  if (!decoded) return nullptr;
  // If the stream ends early, the rest of the buffer keeps the zeros Allocate put there, and the
  // stated length is still the one returned.
  LzssDecode(raw.get() + 4, streamLength, decoded.get(), length);
  if (outLength) *outLength = length;
  return decoded;
}

// A failed read returns 0 even if some bytes had reached the buffer. Reading does not advance
// position; a nonzero offset sets it through Seek.
uint32_t CDiskFile::Read(void* buffer, uint32_t length, int32_t offset) {
  if (handle < 0 || !buffer) return 0;
  if (offset != 0) Seek(offset, kFileBegin);
  uint32_t got = 0;
  if (!ReadFully(handle, static_cast<uint8_t*>(buffer), length, &got)) return 0;
  return got;
}

uint32_t CDiskFile::Write(const void* data, uint32_t length, int32_t offset, bool compress) {
  if (handle < 0 || !data) return 0;
  if (offset != 0) Seek(offset, kFileBegin);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (!output.IsOpen()) return 0;
  if (!compress) {
    const uint32_t written = uint32_t(output.Write(bytes, length));
    if (written < length) failure = output.Error();
    position += int32_t(written);
    return written;
  }
  // Twice the input covers the worst case: a single byte becomes a flag byte and a literal, 2
  // bytes in all.
  std::unique_ptr<uint8_t[]> work = Allocate(uint64_t(length) * 2);
  if (!work) return 0;
  uint32_t encoded = 0;
  LzssEncode(bytes, length, work.get(), &encoded);
  uint8_t header[4];
  WriteLe32(header, length);
  const uint32_t headerWritten = uint32_t(output.Write(header, 4));
  const uint32_t written = headerWritten == 4 ? uint32_t(output.Write(work.get(), encoded)) : 0;
  if (headerWritten < 4 || written < encoded) failure = output.Error();
  position += int32_t(headerWritten + written);
  // Counts the stream without its 4-byte header, though position includes both; an empty input
  // therefore returns 0 even when its header was written.
  return written;
}

bool CDiskFile::GetBaseName(char* out) const {
  if (!out) return false;
  // The file name starts after the last separator; a two-byte character's second byte may be
  // 0x5C and is no separator.
  size_t start = 0;
  size_t length = std::strlen(name);
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = name[i];
    if (IsSjisLeadByte(c)) {
      ++i;
    } else if (c == '\\' || c == '/' || c == ':') {
      start = i + 1;
    }
  }
  size_t end = length;
  for (size_t i = start; i < length; ++i) {
    unsigned char c = name[i];
    if (IsSjisLeadByte(c)) {
      ++i;
    } else if (c == '.') {
      // Later dots overwrite earlier ones, so the last one ends the name: "a\b.c.d" gives "b.c",
      // and ".cfg" gives an empty name.
      end = i;
    }
  }
  size_t count = end - start;
  if (count > 255) count = 255;
  std::memcpy(out, name + start, count);
  out[count] = '\0';
  return true;
}
