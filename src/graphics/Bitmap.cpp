/*
 * Shrinks a surface by averaging square blocks of pixels and writes the result behind a 54-byte
 * BMP header in one allocation. The header is zeroed first, so only the nonzero fields are set.
 * The caller owns the returned buffer, and the length is reported only on success.
 */
#include "graphics/Bitmap.h"
#include "resources/ByteOrder.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kPixelsPerMetre = 121;

}  // namespace

std::unique_ptr<uint8_t[]> MakeBitmap(const CSurface& surface, int32_t n, uint32_t* outLength) {
  if (outLength) *outLength = 0;
  if (!surface.HasPixels() || n < 1) return nullptr;
  const int32_t w = surface.width, h = surface.height;
  // An 800 x 600 surface with n = 6 gives 132 x 100, and the 8 spare columns are split 4 to each
  // side. Widths in multiples of 4 also make each 3-byte-per-pixel row a multiple of 4 bytes, as
  // BMP requires, without padding.
  const int32_t ow = 4 * ((w / n) / 4);
  const int32_t oh = 4 * ((h / n) / 4);
  const int32_t left = (w - ow * n) / 2;
  const int32_t top = (h - oh * n) / 2;
  const uint32_t total = kBitmapFileHeaderSize + uint32_t(ow) * uint32_t(oh) * 3u;

  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[total]);
  if (!out) return nullptr;
  uint8_t* b = out.get();
  std::memset(b, 0, kBitmapFileHeaderSize);
  b[0] = 'B';
  b[1] = 'M';
  WriteLe32(b + 2, total);
  WriteLe32(b + 10, kBitmapFileHeaderSize);
  WriteLe32(b + 14, 40);
  WriteLe32(b + 18, uint32_t(ow));
  WriteLe32(b + 22, uint32_t(oh));
  WriteLe16(b + 26, 1);
  WriteLe16(b + 28, 24);
  WriteLe32(b + 38, kPixelsPerMetre);
  WriteLe32(b + 42, kPixelsPerMetre);

  const uint32_t area = uint32_t(n) * uint32_t(n);
  for (int32_t oy = 0; oy < oh; ++oy) {
    // BMP stores the bottom row first when the height is positive, so output row 0 goes last.
    uint8_t* row = b + kBitmapFileHeaderSize + size_t(oh - 1 - oy) * size_t(ow) * 3;
    for (int32_t ox = 0; ox < ow; ++ox) {
      uint64_t sum[3] = {0, 0, 0};
      for (int32_t r = 0; r < n; ++r) {
        const uint32_t* src = surface.PixelRow(left + ox * n, top + oy * n + r, n);
        for (int32_t c = 0; c < n; ++c) {
          for (int ch = 0; ch < 3; ++ch) sum[ch] += (src[c] >> (8 * ch)) & 0xFF;
        }
      }
      for (int ch = 0; ch < 3; ++ch) row[size_t(ox) * 3 + size_t(ch)] = uint8_t(sum[ch] / area);
    }
  }
  if (outLength) *outLength = total;
  return out;
}
