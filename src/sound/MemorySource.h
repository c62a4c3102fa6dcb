#pragma once
// A whole file held in memory, read by the Ogg decoder through four callbacks (voices, which
// may come out of an archive). The source owns the bytes it is given and frees them on close.

#include <cstddef>
#include <cstdint>
#include <memory>

class CMemorySource {
 public:
  CMemorySource() = default;
  CMemorySource(const CMemorySource&) = delete;
  CMemorySource& operator=(const CMemorySource&) = delete;
  ~CMemorySource() { Close(this); }

  // Closes first, then takes the bytes; position 0.
  void SetData(std::unique_ptr<uint8_t[]> bytes, uint32_t length);

  // The callbacks handed to the decoder; `source` is the CMemorySource.
  // Read copies up to size * count bytes and returns the whole items copied (0 without a source).
  static size_t Read(void* dest, size_t size, size_t count, void* source);
  // SEEK_SET, SEEK_CUR or SEEK_END; a target before 0 or beyond the size fails with -1.
  static int Seek(void* source, int64_t offset, int origin);
  // Frees the bytes; position and size become 0. Returns 0 (-1 without a source).
  static int Close(void* source);
  static long Tell(void* source);

  const uint8_t* Data() const { return data.get(); }
  uint32_t Position() const { return position; }
  uint32_t Size() const { return size; }

 private:
  std::unique_ptr<uint8_t[]> data;
  uint32_t position = 0;
  uint32_t size = 0;
};
