// Plain scalar kernels (the reference the vector forms are checked against), the choice of the
// kernels at run time, and the clipped rectangle loops.
#include "graphics/Blit.h"

#include <algorithm>
#include <cstring>

namespace {

inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFFu; }

// (a.ch * k + b.ch * (255 - k)) >> 8 for blue, green and red; alpha byte 0.
inline uint32_t MixRgb(uint32_t a, uint32_t b, uint32_t k) {
  // The weights add up to 255 but the shift divides by 256, so even full weight loses a little:
  // 255 * 255 >> 8 is 254. Callers therefore handle weights 0 and 255 themselves where the pixel
  // must come through exactly. k must not exceed 255, or this subtraction wraps.
  const uint32_t inv = 255 - k;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= ((Ch(a, shift) * k + Ch(b, shift) * inv) >> 8) << shift;
  }
  return out;
}

// Here a is the source's share and col takes the rest. The result is made opaque whatever alpha
// the source pixel carries.
void ScalarOpaqueFade(uint32_t* d, const uint32_t* s, int32_t n, uint32_t a, uint32_t col) {
  for (int32_t i = 0; i < n; ++i) d[i] = MixRgb(s[i], col, a) | 0xFF000000u;
}

// Uses the source pixel's own alpha as its weight. A blended pixel keeps the destination's alpha
// byte, while a fully opaque one is copied whole, alpha included.
void ScalarAlpha(uint32_t* d, const uint32_t* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t k = s[i] >> 24;
    if (k == 0) continue;
    if (k == 255) {
      d[i] = s[i];
      continue;
    }
    d[i] = MixRgb(s[i], d[i], k) | (d[i] & 0xFF000000u);
  }
}

void ScalarAlphaScaled(uint32_t* d, const uint32_t* s, int32_t n, uint32_t t) {
  for (int32_t i = 0; i < n; ++i) {
    // The pixel's alpha and the overall opacity multiply to at most 65025. Products below 256 are
    // skipped as invisible, and the rest are rounded up: 128 * 128 = 16384 gives 64. Only 255 *
    // 255 reaches k = 255, since 254 * 255 rounds to 254, so the plain copy happens just for an
    // opaque pixel at full opacity.
    const uint32_t m = (s[i] >> 24) * t;
    if (m < 256) continue;
    const uint32_t k = (m + 255) >> 8;
    if (k == 255) {
      d[i] = s[i];
      continue;
    }
    d[i] = MixRgb(s[i], d[i], k) | (d[i] & 0xFF000000u);
  }
}

void ScalarAlphaAccumulate(uint32_t* d, const uint32_t* s, int32_t n, uint32_t t) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t m = (s[i] >> 24) * t;
    if (m < 256) continue;
    const uint32_t k = (m + 255) >> 8;
    if (k == 255) {
      d[i] = s[i];
      continue;
    }
    const uint32_t da = d[i] >> 24;
    // The new coverage fills a share of what is still transparent: da = 100 with k = 128 adds 155
    // * 128 >> 8 = 77 and gives 177. The sum cannot pass 255, so it fits the top byte.
    const uint32_t na = da + (((255 - da) * k) >> 8);
    d[i] = MixRgb(s[i], d[i], k) | (na << 24);
  }
}

void ScalarSilhouetteDarken(uint32_t* d, const uint32_t* s, int32_t n, uint32_t t) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t sa = s[i] >> 24;
    if (sa == 0) continue;
    // Only the source's alpha matters; its colour is never read. Full alpha at full opacity gives
    // f = 255 - 254 = 1, which brings each channel to 0. The destination's alpha byte is kept.
    const uint32_t f = 255 - ((t * sa) >> 8);
    uint32_t out = d[i] & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) out |= ((Ch(d[i], shift) * f) >> 8) << shift;
    d[i] = out;
  }
}

// Paints one colour through the source's alpha, with the same thresholds and rounding as
// ScalarAlphaScaled. At full weight col is stored as it is, including its own alpha byte.
void ScalarSilhouetteColour(uint32_t* d, const uint32_t* s, int32_t n, uint32_t col, uint32_t k) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t m = (s[i] >> 24) * k;
    if (m < 256) continue;
    const uint32_t f = (m + 255) >> 8;
    if (f == 255) {
      d[i] = col;
      continue;
    }
    d[i] = MixRgb(col, d[i], f) | (d[i] & 0xFF000000u);
  }
}

const SBlitRowKernels kScalarKernels = {
    "scalar",          ScalarOpaqueFade,       ScalarAlpha,           ScalarAlphaScaled,
    ScalarAlphaAccumulate, ScalarSilhouetteDarken, ScalarSilhouetteColour,
};

// Null means that no kernels were set and the automatic choice applies.
const SBlitRowKernels* chosenKernels = nullptr;

const SBlitRowKernels& AutoKernels() {
  // The processor is examined once, on the first call; later calls reuse the stored pointer. The
  // scalar table is the fallback when neither vector form is offered.
  static const SBlitRowKernels* best = [] {
    if (const SBlitRowKernels* k = Avx2BlitRows()) return k;
    if (const SBlitRowKernels* k = Sse2BlitRows()) return k;
    return &kScalarKernels;
  }();
  return *best;
}

// Clips the part r of src drawn at (ox, oy) to both pictures. False when nothing is left.
bool ClipBlit(const CSurface& dst, int32_t& ox, int32_t& oy, const CSurface& src, Rect& r) {
  if (!dst.HasPixels() || !src.HasPixels()) return false;
  Rect part = r;
  part.Intersect(src.Bounds());
  if (part.IsEmpty()) return false;
  // 64-bit sums keep positions near the 32-bit limits from overflowing. Whatever the source's
  // bounds cut off on the left or top moves the target by the same amount: r.left = -10 drawn at
  // ox = 5 starts at 15.
  int64_t dl = int64_t(ox) + (part.left - r.left);
  int64_t dt = int64_t(oy) + (part.top - r.top);
  int64_t dr = dl + part.Width();
  int64_t db = dt + part.Height();
  const int64_t cl = std::max<int64_t>(dl, 0), ct = std::max<int64_t>(dt, 0);
  const int64_t cr = std::min<int64_t>(dr, dst.width), cb = std::min<int64_t>(db, dst.height);
  if (cl >= cr || ct >= cb) return false;
  // Pixels cut by the destination are skipped in the source too. An 80-pixel-wide part drawn at x
  // = -20 starts 20 pixels in, is 60 wide and lands at 0. The caller's values change only from
  // here on, so a false return leaves them as they were.
  part.left += int32_t(cl - dl);
  part.top += int32_t(ct - dt);
  part.right = part.left + int32_t(cr - cl);
  part.bottom = part.top + int32_t(cb - ct);
  ox = int32_t(cl);
  oy = int32_t(ct);
  r = part;
  return true;
}

// Runs a row kernel over the clipped rectangle, one row address per row. The rows are walked
// bottom up, which is upward in memory (the bottom row is stored first), so the caches' stream
// prefetchers run ahead of the loads; a surface drawn onto itself keeps the top-down walk, as
// its rows may overlap.
template <typename RowFn>
void ForEachRow(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src, const Rect& rect,
                RowFn&& row) {
  Rect r = rect;
  if (!ClipBlit(dst, ox, oy, src, r)) return;
  const int32_t w = r.Width();
  if (&dst == &src) {
    for (int32_t i = 0; i < r.Height(); ++i) {
      row(dst.PixelRow(ox, oy + i, w), src.PixelRow(r.left, r.top + i, w), w);
    }
    return;
  }
  for (int32_t i = r.Height() - 1; i >= 0; --i) {
    row(dst.PixelRow(ox, oy + i, w), src.PixelRow(r.left, r.top + i, w), w);
  }
}

}  // namespace

const SBlitRowKernels& ScalarBlitRows() { return kScalarKernels; }

const SBlitRowKernels* Sse2BlitRows() { return Sse2BlitRowsTable(); }

const SBlitRowKernels* Avx2BlitRows() {
#if defined(__x86_64__) || defined(__i386__)
  // Initialises the processor data that the next test reads, which matters if this is reached
  // before static constructors have run.
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx2")) return nullptr;
  return Avx2BlitRowsTable();
#else
  return nullptr;
#endif
}

const SBlitRowKernels& ActiveBlitRows() { return chosenKernels ? *chosenKernels : AutoKernels(); }

// Stores the pointer, not a copy, so the table must outlive its use; null returns to the automatic
// choice.
void SetActiveBlitRows(const SBlitRowKernels* kernels) { chosenKernels = kernels; }

void BlitOpaque(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src, const Rect& r) {
  const uint32_t a = src.alpha;
  const uint32_t col = src.colour;
  // With alpha 0 nothing of the source shows, and filling with col avoids the rounding loss of the
  // blend. At 255 the rows are copied with their alpha bytes, unlike the fade in between, which
  // forces them to 255.
  if (a == 0) {
    ForEachRow(dst, ox, oy, src, r,
               [col](uint32_t* d, const uint32_t*, int32_t n) { std::fill_n(d, n, col); });
  } else if (a == 255) {
    ForEachRow(dst, ox, oy, src, r, [](uint32_t* d, const uint32_t* s, int32_t n) {
      std::memcpy(d, s, size_t(n) * 4);
    });
  } else {
    auto fn = ActiveBlitRows().opaqueFade;
    ForEachRow(dst, ox, oy, src, r,
               [fn, a, col](uint32_t* d, const uint32_t* s, int32_t n) { fn(d, s, n, a, col); });
  }
}

void BlitAlpha(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src, const Rect& r) {
  auto fn = ActiveBlitRows().alpha;
  ForEachRow(dst, ox, oy, src, r, [fn](uint32_t* d, const uint32_t* s, int32_t n) { fn(d, s, n); });
}

void BlitAlphaScaled(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src, const Rect& r) {
  auto fn = ActiveBlitRows().alphaScaled;
  const uint32_t t = src.alpha;
  ForEachRow(dst, ox, oy, src, r,
             [fn, t](uint32_t* d, const uint32_t* s, int32_t n) { fn(d, s, n, t); });
}

// Unlike BlitAlphaScaled, this also raises the destination's alpha, which suits a target that is
// itself partly transparent.
void BlitAlphaAccumulate(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src,
                         const Rect& r) {
  auto fn = ActiveBlitRows().alphaAccumulate;
  const uint32_t t = src.alpha;
  ForEachRow(dst, ox, oy, src, r,
             [fn, t](uint32_t* d, const uint32_t* s, int32_t n) { fn(d, s, n, t); });
}

void BlitSilhouette(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src, const Rect& r) {
  BlitSilhouette(dst, ox, oy, src, r, src.alpha);
}

void BlitSilhouette(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src, const Rect& r,
                    uint8_t opacity) {
  const uint32_t col = src.colour;
  const uint32_t t = opacity;
  // Opaque black needs only a multiplication per channel, so it has its own kernel; any other
  // colour, including black with a lower alpha, is blended.
  if (col == 0xFF000000u) {
    auto fn = ActiveBlitRows().silhouetteDarken;
    ForEachRow(dst, ox, oy, src, r,
               [fn, t](uint32_t* d, const uint32_t* s, int32_t n) { fn(d, s, n, t); });
  } else {
    auto fn = ActiveBlitRows().silhouetteColour;
    // Folds the colour's own alpha into the opacity, rounding up: alpha 128 at opacity 255 gives
    // 128, and 255 with 255 stays 255.
    const uint32_t k = ((col >> 24) * t + 255) >> 8;
    ForEachRow(dst, ox, oy, src, r,
               [fn, col, k](uint32_t* d, const uint32_t* s, int32_t n) { fn(d, s, n, col, k); });
  }
}
