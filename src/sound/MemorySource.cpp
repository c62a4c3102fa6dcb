/*
 * Lets a decoder read a byte array as if it were a file. The callbacks are static and get the
 * object as an untyped pointer; a null one gives 0 items or -1. Read and Seek move one shared
 * position and keep it within 0 and size, which the subtraction in Read relies on.
 */
#include "sound/MemorySource.h"

#include <cstdio>
#include <cstring>

void CMemorySource::SetData(std::unique_ptr<uint8_t[]> bytes, uint32_t length) {
  Close(this);
  data = std::move(bytes);
  // Without bytes the size is 0 whatever length says, so Seek cannot leave the start.
  size = data ? length : 0;
  position = 0;
}

size_t CMemorySource::Read(void* dest, size_t itemSize, size_t count, void* source) {
  auto* self = static_cast<CMemorySource*>(source);
  if (!self || !dest || itemSize == 0 || !self->data) return 0;
  const size_t left = self->size - self->position;
  // Whole items only, as fread counts them; no product that could overflow.
  const size_t items = count < left / itemSize ? count : left / itemSize;
  const size_t n = items * itemSize;
  std::memcpy(dest, self->data.get() + self->position, n);
  self->position += static_cast<uint32_t>(n);
  return items;
}

int CMemorySource::Seek(void* source, int64_t offset, int origin) {
  auto* self = static_cast<CMemorySource*>(source);
  if (!self) return -1;
  int64_t target;
  switch (origin) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<int64_t>(self->position) + offset; break;
    case SEEK_END: target = static_cast<int64_t>(self->size) + offset; break;
    default: return -1;
  }
  // The end itself is a valid target: seeking there and asking Tell gives the length.
  if (target < 0 || target > static_cast<int64_t>(self->size)) return -1;
  self->position = static_cast<uint32_t>(target);
  return 0;
}

int CMemorySource::Close(void* source) {
  auto* self = static_cast<CMemorySource*>(source);
  if (!self) return -1;
  self->position = 0;
  self->size = 0;
  self->data.reset();
  return 0;
}

long CMemorySource::Tell(void* source) {
  auto* self = static_cast<CMemorySource*>(source);
  if (!self) return -1;
  return static_cast<long>(self->position);
}
