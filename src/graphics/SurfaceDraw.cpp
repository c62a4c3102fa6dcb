// Filling and simple line drawing into a surface.
#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "graphics/Surface.h"

namespace {

// count pixels of one colour: memset when its four bytes are the same (clearing to 0 above all),
// else four pixels a store where the processor has SSE2, and the rest one by one.
void FillPixels(uint32_t* p, size_t count, uint32_t colour) {
  if ((colour & 0xFF) * 0x01010101u == colour) {
    std::memset(p, int(colour & 0xFF), count * sizeof(uint32_t));
    return;
  }
  size_t i = 0;
#ifdef __SSE2__
  const __m128i four = _mm_set1_epi32(int(colour));
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
#endif
  for (; i < count; ++i) p[i] = colour;
}

}  // namespace

void CSurface::Fill(uint32_t colourValue) {
  if (!HasPixels()) return;
  // Every pixel is written, whatever the count (odd sizes included).
  FillPixels(pixels.get(), PixelCount(), colourValue);
  dirty.Union(Bounds());
}

void CSurface::Fill(uint32_t colourValue, const Rect& rect) {
  if (!HasPixels()) return;
  Rect r = rect;
  r.Intersect(Bounds());
  if (r.IsEmpty()) return;
  dirty.Union(r);
  const int32_t w = r.Width();
  for (int32_t row = r.top; row < r.bottom; ++row) {
    FillPixels(PixelRow(r.left, row, w), size_t(w), colourValue);
  }
}

void CSurface::SetPixel(uint32_t colourValue, int32_t px, int32_t py) {
  if (uint32_t* p = PixelRow(px, py, 1)) *p = colourValue;
}

void CSurface::FrameRect(uint32_t colourValue) { FrameRect(colourValue, Bounds()); }

void CSurface::FrameRect(uint32_t colourValue, const Rect& rect) {
  if (!HasPixels()) return;
  dirty.Union(rect);
  const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  Fill(colourValue, Rect{l, t, r, t + 1});
  Fill(colourValue, Rect{l, b - 1, r, b});
  Fill(colourValue, Rect{l, t, l + 1, b});
  Fill(colourValue, Rect{r - 1, t, r, b});
}

void CSurface::ChamferFrame(uint32_t colourValue, int32_t n, uint32_t fillColour) {
  ChamferFrame(colourValue, Bounds(), n, fillColour);
}

void CSurface::ChamferFrame(uint32_t colourValue, const Rect& rect, int32_t n,
                            uint32_t fillColour) {
  if (!HasPixels()) return;
  dirty.Union(rect);
  const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  Fill(colourValue, Rect{l + n, t, r - n, t + 1});
  Fill(colourValue, Rect{l + n, b - 1, r - n, b});
  Fill(colourValue, Rect{l, t + n, l + 1, b - n});
  Fill(colourValue, Rect{r - 1, t + n, r, b - n});
  if (n < 2) {
    if (fillColour != 0) Fill(fillColour, Rect{l + 1, t + 1, r - 1, b - 1});
    return;
  }
  // The cut corners: one diagonal pixel per row on each side, the row between them filled.
  for (int32_t k = 0; k <= n - 2; ++k) {
    const int32_t m = n - k - 1;
    SetPixel(colourValue, l + m, t + k + 1);
    SetPixel(colourValue, r - n + k, t + k + 1);
    SetPixel(colourValue, l + m, b - k - 2);
    SetPixel(colourValue, r - n + k, b - k - 2);
    if (fillColour != 0) {
      Fill(fillColour, Rect{l + m + 1, t + k + 1, r - n + k, t + k + 2});
      Fill(fillColour, Rect{l + m + 1, b - k - 2, r - n + k, b - k - 1});
    }
  }
  // The centre starts below and ends above the corner rows, so the fill never covers the
  // outline's innermost diagonal pixels.
  if (fillColour != 0) Fill(fillColour, Rect{l + 1, t + n, r - 1, b - n});
}

void CSurface::SetRGB(uint32_t colourValue) {
  if (!HasPixels()) return;
  uint32_t* p = pixels.get();
  const size_t count = PixelCount();
  for (size_t i = 0; i < count; ++i) p[i] = (p[i] & 0xFF000000u) | colourValue;
  MarkDirty();
}
