// The surface record of saved games: placement, size, colour, filter record, flags, opacity,
// kind and file name; pixels come back by reloading the file or filling with the colour.
#include <cstring>
#include <new>

#include "graphics/Filter.h"
#include "resources/ByteOrder.h"
#include "graphics/ImageLoader.h"
#include "graphics/Surface.h"

namespace {

// The length byte counts the name and its zero, so a stored name has at most 254 bytes.
constexpr size_t kMaxRecordName = 254;

}  // namespace

std::unique_ptr<uint8_t[]> CSurface::SaveRecord(uint32_t* outLength) const {
  if (outLength) *outLength = 0;
  if (!HasPixels()) return nullptr;
  size_t nameLength = strnlen(fileName, sizeof(fileName));
  if (nameLength > kMaxRecordName) nameLength = kMaxRecordName;
  const uint32_t total = kSurfaceRecordSize + (nameLength ? uint32_t(nameLength) + 1 : 0);
  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[total]);
  if (!out) return nullptr;
  uint8_t* r = out.get();
  std::memset(r, 0, total);
  WriteLe32(r + 0, uint32_t(x));
  WriteLe32(r + 4, uint32_t(y));
  WriteLe32(r + 8, uint32_t(width));
  WriteLe32(r + 12, uint32_t(height));
  WriteLe32(r + 16, colour);
  r[20] = filterType;
  std::memcpy(r + 24, filterParam, 4);
  r[28] = flags;
  r[29] = alpha;
  WriteLe32(r + 32, kind);
  if (nameLength) {
    r[36] = uint8_t(nameLength + 1);
    std::memcpy(r + 40, fileName, nameLength);
  }
  if (outLength) *outLength = total;
  return out;
}

bool CSurface::LoadRecord(const uint8_t* record, uint32_t length) { return LoadRecordAs(record, length, false); }

bool CSurface::LoadRecordRedrawn(const uint8_t* record, uint32_t length) { return LoadRecordAs(record, length, true); }

bool CSurface::LoadRecordAs(const uint8_t* record, uint32_t length, bool redrawn) {
  Destroy();
  if (!record || length < kSurfaceRecordSize) return false;
  const uint32_t nameField = record[36];
  // The claimed name must be there, with its terminating zero inside the claimed bytes.
  if (nameField != 0) {
    if (length < kSurfaceRecordSize + nameField) return false;
    if (std::memchr(record + kSurfaceRecordSize, 0, nameField) == nullptr) return false;
  }

  if (nameField != 0) {
    const char* name = reinterpret_cast<const char*>(record + kSurfaceRecordSize);
    if (!LoadImage(*this, name, 100)) {
      Destroy();
      return false;
    }
  } else {
    if (!Create(int32_t(ReadLe32(record + 8)), int32_t(ReadLe32(record + 12)))) return false;
    const uint32_t recordKind = ReadLe32(record + 32);
    const bool drawnAgain = recordKind == KindPlain || recordKind == KindText ||
                            (recordKind >= KindFrame && recordKind <= KindFrame + 3);
    if (!(redrawn && drawnAgain && !IsSurfaceFilter(record[20]))) Fill(ReadLe32(record + 16));
  }

  x = int32_t(ReadLe32(record + 0));
  y = int32_t(ReadLe32(record + 4));
  colour = ReadLe32(record + 16);
  filterType = record[20];
  std::memcpy(filterParam, record + 24, 4);
  flags = record[28];
  alpha = record[29];
  kind = ReadLe32(record + 32);

  ApplySurfaceFilter(*this, filterType, filterParam[0], filterParam[1], filterParam[2],
                     filterParam[3]);
  MarkDirty();
  return true;
}
