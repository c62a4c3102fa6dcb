/*
 * Manages the life of a surface's two buffers, the pixels and the bitmap header describing them,
 * and the fields that go with them. Create and CopyFrom first empty the surface, allocate both
 * buffers into locals and move them in only when both exist, so pixels and header are present or
 * absent together. Each new buffer takes a fresh serial number. PixelRow turns top-down
 * coordinates into addresses in the bottom-up buffer.
 */
#include "graphics/Surface.h"
#include "resources/ByteOrder.h"

#include <cstring>
#include <new>

namespace {

// The header that lets the presentation hand the buffer on as an uncompressed bottom-up bitmap.
void WriteBitmapHeader(uint8_t* h, int32_t w, int32_t hgt) {
  // Clearing first leaves the fields not written below at zero. A positive height is what marks
  // the rows as bottom-up, and the pixel cap keeps the byte size within 32 bits.
  std::memset(h, 0, kSurfaceHeaderSize);
  WriteLe32(h + 0, kSurfaceHeaderSize);
  WriteLe32(h + 4, uint32_t(w));
  WriteLe32(h + 8, uint32_t(hgt));
  WriteLe16(h + 12, 1);
  WriteLe16(h + 14, 32);
  WriteLe32(h + 16, 0);
  WriteLe32(h + 20, uint32_t(w) * uint32_t(hgt) * 4u);
}

constexpr std::align_val_t kPixelAlignment{64};

// Counting up before returning makes 1 the first serial, which leaves 0 to mean no pixels.
uint64_t NextPixelSerial() {
  static uint64_t last = 0;
  return ++last;
}

}  // namespace

// Memory from the aligned operator new must be released with the same alignment, which a plain
// delete[] would not pass.
void CSurface::SPixelDelete::operator()(uint32_t* p) const {
  ::operator delete[](p, kPixelAlignment);
}

CSurface::PixelBuffer CSurface::AllocatePixels(size_t count) {
  void* p = ::operator new[](count * sizeof(uint32_t), kPixelAlignment, std::nothrow);
  return PixelBuffer(static_cast<uint32_t*>(p));
}

void CSurface::Init() {
  pixels.reset();
  header.reset();
  dirty.Zero();
  fileName[0] = 0;
  colour = 0xFF000000;
  std::memset(filterParam, 0, sizeof(filterParam));
  Destroy();
}

// Unlike Init, this keeps colour, filterParam and dirty, so they survive a later Create unless the
// caller resets them.
void CSurface::Destroy() {
  pixels.reset();
  header.reset();
  pixelSerial = 0;
  x = y = width = height = 0;
  filterType = 0;
  alpha = 0;
  kind = KindPlain;
  flags = kFlagAlpha;
  fileName[0] = 0;
}

bool CSurface::Create(int32_t w, int32_t h) {
  Destroy();
  if (w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide ||
      int64_t(w) * h > kMaxSurfacePixels) {
    return false;
  }
  // The new pixels are uninitialised; the caller has to fill or overwrite them before they are
  // shown.
  PixelBuffer buffer = AllocatePixels(size_t(w) * size_t(h));
  std::unique_ptr<uint8_t[]> info(new (std::nothrow) uint8_t[kSurfaceHeaderSize]);
  if (!buffer || !info) return false;
  WriteBitmapHeader(info.get(), w, h);
  pixels = std::move(buffer);
  header = std::move(info);
  pixelSerial = NextPixelSerial();
  width = w;
  height = h;
  flags = kFlagAlpha;
  dirty.Set(0, 0, w, h);
  return true;
}

void CSurface::CopyFrom(const CSurface* src) {
  // Copying onto itself must stop here, since Destroy would free the very pixels to be copied.
  if (!src || src == this) return;
  Destroy();
  if (src->HasPixels()) {
    size_t count = src->PixelCount();
    PixelBuffer buffer = AllocatePixels(count);
    std::unique_ptr<uint8_t[]> info(new (std::nothrow) uint8_t[kSurfaceHeaderSize]);
    // When memory runs out the surface stays empty, with none of the source's fields; HasPixels
    // tells the caller.
    if (!buffer || !info) return;
    std::memcpy(buffer.get(), src->pixels.get(), count * 4);
    std::memcpy(info.get(), src->header.get(), kSurfaceHeaderSize);
    pixels = std::move(buffer);
    header = std::move(info);
    pixelSerial = NextPixelSerial();
  }
  x = src->x;
  y = src->y;
  width = src->width;
  height = src->height;
  colour = src->colour;
  filterType = src->filterType;
  std::memcpy(filterParam, src->filterParam, sizeof(filterParam));
  flags = src->flags;
  alpha = src->alpha;
  kind = src->kind;
  dirty = src->dirty;
  std::memcpy(fileName, src->fileName, sizeof(fileName));
}

uint32_t* CSurface::PixelRow(int32_t px, int32_t py, int32_t count) {
  return const_cast<uint32_t*>(static_cast<const CSurface*>(this)->PixelRow(px, py, count));
}

const uint32_t* CSurface::PixelRow(int32_t px, int32_t py, int32_t count) const {
  // The sum is 64-bit so a huge px or count cannot wrap past the check. In a picture 4 wide and 3
  // high, pixel (1, 0) lies at index (3 - 1 - 0) * 4 + 1 = 9, in the last row of memory.
  if (!pixels || px < 0 || py < 0 || count < 0 || int64_t(px) + count > width || py >= height) {
    return nullptr;
  }
  return pixels.get() + size_t(height - 1 - py) * size_t(width) + size_t(px);
}

Rect CSurface::Bounds() const {
  Rect r;
  r.Set(0, 0, width, height);
  return r;
}

Rect CSurface::PlacementRect() const {
  Rect r;
  r.left = x;
  r.top = y;
  r.right = AddCoordinates(x, width);  // a picture placed at the edge of the range stays inside it
  r.bottom = AddCoordinates(y, height);
  return r;
}

Rect CSurface::MarkDirty() {
  dirty = Bounds();
  return dirty;
}

// Replaces the recorded area instead of joining it, and does not clip rect to the picture.
Rect CSurface::MarkDirty(const Rect& rect) {
  dirty = rect;
  return dirty;
}

void CSurface::SetFileName(const char* name) {
  if (!name) {
    fileName[0] = 0;
    return;
  }
  size_t n = std::strlen(name);
  // Longer names are cut to 255 bytes so the terminating zero always fits.
  if (n >= sizeof(fileName)) n = sizeof(fileName) - 1;
  std::memcpy(fileName, name, n);
  fileName[n] = 0;
}
