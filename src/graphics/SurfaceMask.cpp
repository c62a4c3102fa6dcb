// The two mask operations of the wipe transition and the alpha dilation of outlined text.
#include <cstring>
#include <memory>
#include <new>

#include "graphics/Surface.h"

// Scales the colours by mask / 256 and keeps alpha, except where the mask is 0. A mask of 255 has
// to be skipped, as 255 * 255 >> 8 would turn full white into 254. With a mask of 128, a channel
// of 200 becomes 100. The dirty area is left for the caller to mark.
void CSurface::MaskDarken(const uint8_t* mask, size_t maskLength) {
  if (!HasPixels() || !mask || maskLength < PixelCount()) return;
  uint32_t* p = pixels.get();
  const size_t count = PixelCount();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t m = mask[i];
    if (m == 255) continue;
    if (m == 0) {
      p[i] = 0;  // transparent black, alpha included
      continue;
    }
    uint32_t out = p[i] & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) out |= ((((p[i] >> shift) & 0xFF) * m) >> 8) << shift;
    p[i] = out;
  }
}

void CSurface::MaskMix(const CSurface& first, const uint8_t* mask, size_t maskLength,
                       const CSurface& second) {
  if (!HasPixels() || !first.HasPixels() || !second.HasPixels() || !mask) return;
  if (first.width != width || first.height != height || second.width != width ||
      second.height != height || maskLength < PixelCount()) {
    return;
  }
  uint32_t* p = pixels.get();
  const uint32_t* a = first.pixels.get();
  const uint32_t* b = second.pixels.get();
  const size_t count = PixelCount();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t m = mask[i];
    // The two end values copy the whole pixel, alpha included; in between, alpha stays that of
    // this surface's own pixel.
    if (m == 255) {
      p[i] = a[i];
    } else if (m == 0) {
      p[i] = b[i];
    } else {
      // Each product is shifted on its own before the sum.
      uint32_t out = p[i] & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t ca = (a[i] >> shift) & 0xFF, cb = (b[i] >> shift) & 0xFF;
        // The weights add up to 255, so the sum never carries into the next channel: two channels
        // of 255 at mask 128 give 127 + 126 = 253.
        out |= (((ca * m) >> 8) + ((cb * (255 - m)) >> 8)) << shift;
      }
      p[i] = out;
    }
  }
}

void CSurface::DilateAlpha() {
  if (!HasPixels()) return;
  const size_t count = PixelCount();
  std::unique_ptr<uint8_t[]> old(new (std::nothrow) uint8_t[count]);
  if (!old) return;
  uint32_t* p = pixels.get();
  // Alphas are read from this copy because the loop overwrites them in place; otherwise a value
  // just written would spread on across the picture.
  for (size_t i = 0; i < count; ++i) old[i] = uint8_t(p[i] >> 24);
  // Memory rows run bottom-up; "above" and "below" are the neighbouring memory rows either way.
  const size_t w = size_t(width);
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t col = 0; col < width; ++col) {
      const size_t i = size_t(row) * w + size_t(col);
      // The pixel's own alpha takes no part: a lone opaque pixel ends at 0 while its four direct
      // neighbours become 255. The edge tests also stop col 0 from reading the end of the previous
      // memory row.
      uint8_t a = 0;
      if (col > 0 && old[i - 1] > a) a = old[i - 1];
      if (col + 1 < width && old[i + 1] > a) a = old[i + 1];
      if (row > 0 && old[i - w] > a) a = old[i - w];
      if (row + 1 < height && old[i + w] > a) a = old[i + w];
      p[i] = (p[i] & 0x00FFFFFFu) | (uint32_t(a) << 24);
    }
  }
}
