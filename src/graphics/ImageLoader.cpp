#include "graphics/ImageLoader.h"
#include "resources/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "resources/FileLookup.h"

// "読み込みエラー"
const char kImageLoadErrorCaption[] = "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83\x47\x83\x89\x81\x5B";

namespace {

constexpr size_t kBmpHeaderNeeded = 30;  // up to the bits-per-pixel field
constexpr size_t kTgaHeaderSize = 18;

// Where the pixel rows of a picture lie in the file.
struct SImageLayout {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t bitsPerPixel = 0;
  size_t dataOffset = 0;
  size_t rowStride = 0;  // bytes from one file row to the next (bottom row first)
};

bool ReadLayout(const uint8_t* data, size_t length, SImageLayout& out) {
  int64_t w, h;
  if (length >= 2 && data[0] == 'B' && data[1] == 'M') {
    if (length < kBmpHeaderNeeded) return false;
    out.dataOffset = ReadLe32(data + 10);
    w = int32_t(ReadLe32(data + 18));
    h = int32_t(ReadLe32(data + 22));  // negative (top-down) files are not supported
    out.bitsPerPixel = ReadLe16(data + 28);
    const uint64_t rowBytes = (uint64_t(std::max<int64_t>(w, 0)) * out.bitsPerPixel + 7) / 8;
    out.rowStride = size_t((rowBytes + 3) & ~uint64_t(3));
  } else {
    if (length < kTgaHeaderSize) return false;
    w = ReadLe16(data + 12);
    h = ReadLe16(data + 14);
    out.bitsPerPixel = data[16];
    out.dataOffset = kTgaHeaderSize;
    out.rowStride = size_t((uint64_t(w) * out.bitsPerPixel + 7) / 8);
  }
  if (w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide ||
      w * h > kMaxSurfacePixels || out.bitsPerPixel == 0 || out.dataOffset > length) {
    return false;
  }
  // The file must hold every pixel it claims (only the last row's padding may be missing), so a
  // few bytes can never make us allocate a picture far larger than the file.
  const uint64_t rowBytes = (uint64_t(w) * out.bitsPerPixel + 7) / 8;
  const uint64_t needed = uint64_t(out.dataOffset) + uint64_t(h - 1) * out.rowStride + rowBytes;
  if (needed > length) return false;
  out.width = int32_t(w);
  out.height = int32_t(h);
  return true;
}

// The file's pixel bytes, row by row, bounded by what the file actually holds.
class CPixelSource {
 public:
  CPixelSource(const uint8_t* data, size_t length, const SImageLayout& layout)
      : data(data), length(length), layout(layout), bytesPerPixel(layout.bitsPerPixel / 8) {}

  bool Converts() const { return layout.bitsPerPixel == 24 || layout.bitsPerPixel == 32; }

  // Row fileRow (0 = bottom) and how many of its bytes are present.
  const uint8_t* Row(int32_t fileRow, size_t* available) const {
    const uint64_t start = uint64_t(layout.dataOffset) + uint64_t(fileRow) * layout.rowStride;
    if (start >= length) {
      *available = 0;
      return nullptr;
    }
    *available = size_t(std::min<uint64_t>(length - start, layout.rowStride));
    return data + start;
  }

  uint32_t Convert(const uint8_t* p) const {
    if (bytesPerPixel == 4) return ReadLe32(p);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
  }

  size_t BytesPerPixel() const { return bytesPerPixel; }

 private:
  const uint8_t* data;
  size_t length;
  SImageLayout layout;
  size_t bytesPerPixel;
};

// Memory row i of the surface takes file row i; each row its first min(W, W0) pixels.
void CopyRows(CSurface& surface, const CPixelSource& source, const SImageLayout& layout) {
  const int32_t rows = std::min(surface.height, layout.height);
  const int32_t cols = std::min(surface.width, layout.width);
  const size_t bpp = source.BytesPerPixel();
  for (int32_t i = 0; i < rows; ++i) {
    size_t available = 0;
    const uint8_t* row = source.Row(i, &available);
    if (!row) break;
    const int32_t present = int32_t(std::min<size_t>(size_t(cols), available / bpp));
    uint32_t* out = surface.Pixels() + size_t(i) * size_t(surface.width);
    if (bpp == 4) {
      std::memcpy(out, row, size_t(present) * 4);
    } else {
      for (int32_t j = 0; j < present; ++j) out[j] = source.Convert(row + size_t(j) * 3);
    }
  }
}

// The magnified load: surface pixel (j, i) (i from the bottom) takes file pixel
// (ox + j * z / 100, oy + i * z / 100). Samples outside the file's picture (zoom above 100)
// or beyond its bytes become transparent black.
void CopyZoomed(CSurface& surface, const CPixelSource& source, const SImageLayout& layout,
                int32_t zoom) {
  const int64_t w = surface.width, h = surface.height;
  const int64_t ox = (w - w * zoom / 100) / 2;
  const int64_t oy = (h - h * zoom / 100) / 2;
  const size_t bpp = source.BytesPerPixel();
  std::vector<int64_t> columnOffset(static_cast<size_t>(w));
  for (int64_t j = 0; j < w; ++j) {
    const int64_t fx = ox + j * zoom / 100;
    columnOffset[size_t(j)] = (fx >= 0 && fx < layout.width) ? fx * int64_t(bpp) : -1;
  }
  for (int64_t i = 0; i < h; ++i) {
    uint32_t* out = surface.Pixels() + size_t(i) * size_t(w);
    const int64_t fy = oy + i * zoom / 100;
    size_t available = 0;
    const uint8_t* row = (fy >= 0 && fy < layout.height) ? source.Row(int32_t(fy), &available)
                                                         : nullptr;
    for (int64_t j = 0; j < w; ++j) {
      const int64_t off = columnOffset[size_t(j)];
      out[j] = (row && off >= 0 && size_t(off) + bpp <= available) ? source.Convert(row + off) : 0;
    }
  }
}

}  // namespace

bool DecodeImage(CSurface& surface, const uint8_t* data, size_t length, int32_t zoom) {
  SImageLayout layout;
  if (!data || !ReadLayout(data, length, layout)) return false;
  if (!surface.HasPixels()) {
    if (!surface.Create(layout.width, layout.height)) return false;
    // Whatever the file does not provide (other depths) is transparent black.
    surface.Fill(0);
  }
  CPixelSource source(data, length, layout);
  if (source.Converts()) {
    if (zoom == 100 || zoom <= 0) {
      CopyRows(surface, source, layout);
    } else {
      CopyZoomed(surface, source, layout, zoom);
    }
  }
  return true;
}

bool LoadImage(CSurface& surface, const char* name, int32_t zoom, CReport* report) {
  CReport terminal;
  CReport& tell = report ? *report : terminal;
  for (;;) {
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> data = LoadFile(name, &length, kMaxImageFileLength);
    if (data && DecodeImage(surface, data.get(), length, zoom)) {
      data.reset();
      surface.SetFileName(name);
      surface.MarkDirty();
      return true;
    }
    if (tell.Box(name, kImageLoadErrorCaption, kMbRetryCancel | kMbIconQuestion) != kIdRetry) {
      return false;
    }
  }
}
