/*
 * Rewrites a surface's pixels with one of nine effects, which ApplySurfaceFilter picks by number
 * after turning away surfaces without pixels, so the helpers need not check. Pixels are 32-bit
 * with blue in the lowest byte and alpha in the highest. Most effects need only the pixel they
 * write, while Blur and Resize also read others and so work through a second buffer. A helper that
 * records itself does so before it touches a pixel.
 */
#include "graphics/Filter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Parameters from count on keep what an earlier filter left there, so after Negative or Opacity
// only filterParam[0] belongs to the recorded type.
void Record(CSurface& s, uint8_t type, const uint8_t* params, int count) {
  s.filterType = type;
  for (int i = 0; i < count; ++i) s.filterParam[i] = params[i];
}

// Blue, green and red through one 256-entry table each; alpha stays.
void MapChannels(CSurface& s, const uint8_t* tb, const uint8_t* tg, const uint8_t* tr) {
  uint32_t* p = s.Pixels();
  const size_t count = s.PixelCount();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t v = p[i];
    p[i] = (v & 0xFF000000u) | uint32_t(tr[(v >> 16) & 0xFF]) << 16 |
           uint32_t(tg[(v >> 8) & 0xFF]) << 8 | tb[v & 0xFF];
  }
}

void MapChannels(CSurface& s, const uint8_t* t) { MapChannels(s, t, t, t); }

// Luminance indexes a ramp from black to the colour p[1], p[2], p[3] at entry 128 and on towards
// white. With p[1] = 200, red is 100 at entry 64, 200 at 128 and 254 at 255.
void GradientMap(CSurface& s, const uint8_t* p) {
  Record(s, FilterGradientMap, p, 4);
  uint32_t table[256];
  for (uint32_t i = 0; i < 128; ++i) {
    const uint32_t r = i * p[1] / 128, g = i * p[2] / 128, b = i * p[3] / 128;
    table[i] = r << 16 | g << 8 | b;
    const uint32_t r2 = p[1] + i * (255 - p[1]) / 128, g2 = p[2] + i * (255 - p[2]) / 128,
                   b2 = p[3] + i * (255 - p[3]) / 128;
    table[128 + i] = r2 << 16 | g2 << 8 | b2;
  }
  uint32_t* px = s.Pixels();
  const size_t count = s.PixelCount();
  for (size_t i = 0; i < count; ++i) {
    px[i] = (px[i] & 0xFF000000u) | table[FilterLuminance(px[i])];
  }
}

// Pulls each channel towards the pixel's luminance, then multiplies by the tint. With p[0] = 128,
// a channel of 100 at luminance 50 becomes 50 + (6400 >> 8) = 75.
void TintedGrey(CSurface& s, const uint8_t* p) {
  Record(s, FilterTintedGrey, p, 4);
  const int32_t keep = p[0];
  uint32_t* px = s.Pixels();
  const size_t count = s.PixelCount();
  for (size_t i = 0; i < count; ++i) {
    const int32_t l = int32_t(FilterLuminance(px[i]));
    uint32_t w[3];
    for (int ch = 0; ch < 3; ++ch) {
      const int32_t v = int32_t((px[i] >> (8 * ch)) & 0xFF);
      // A signed product with an arithmetic shift (rounding towards minus infinity).
      w[ch] = uint32_t(l + ((keep * (v - l)) >> 8)) & 0xFF;
    }
    // w runs blue, green, red while p[1] to p[3] run red, green, blue, hence the crossed indices.
    const uint32_t b = (w[0] * p[3]) >> 8, g = (w[1] * p[2]) >> 8, r = (w[2] * p[1]) >> 8;
    px[i] = (px[i] & 0xFF000000u) | r << 16 | g << 8 | b;
  }
}

void Negative(CSurface& s, const uint8_t* p) {
  // Strength 0 changes nothing, so it returns before Record and the surface keeps the filter noted
  // earlier.
  if (p[0] == 0) return;
  Record(s, FilterNegative, p, 1);
  uint8_t table[256];
  for (int32_t i = 0; i < 256; ++i) {
    // Moves i by p[0] / 255 of the way to 255 - i, so the result always fits a byte. For p[0] =
    // 100, 200 becomes 200 - 56 = 144.
    table[i] = p[0] == 255 ? uint8_t(255 - i) : uint8_t(i + int32_t(p[0]) * (255 - 2 * i) / 255);
  }
  MapChannels(s, table);
}

void Opacity(CSurface& s, const uint8_t* p) {
  Record(s, FilterOpacity, p, 1);
  uint32_t* px = s.Pixels();
  const size_t count = s.PixelCount();
  for (size_t i = 0; i < count; ++i) {
    // Dividing by 256 means p[0] = 255 turns alpha 255 into 254.
    const uint32_t a = ((px[i] >> 24) * p[0]) >> 8;
    px[i] = (px[i] & 0x00FFFFFFu) | a << 24;
  }
}

void Brightness(CSurface& s, const uint8_t* p) {
  const int32_t b = p[0];
  if (b == 128) return;
  const uint8_t all[4] = {p[0], p[0], p[0], p[0]};
  Record(s, FilterBrightness, all, 4);
  uint8_t table[256];
  for (int32_t i = 0; i < 256; ++i) {
    // Below 128 the channel is scaled towards black; above it, the distance to white shrinks. b =
    // 64 takes 200 to 100, b = 192 takes 100 to 177.
    int32_t v;
    if (b == 0) {
      v = 0;
    } else if (b == 255) {
      v = 255;
    } else if (b < 128) {
      v = 2 * b * i / 255;
    } else {
      v = i + 2 * (b - 128) * (255 - i) / 255;
    }
    table[i] = uint8_t(v);
  }
  MapChannels(s, table);
}

// p[0] and p[2] are the strip widths at x = 0 and x = w, p[1] and p[3] the heights at y = 0 and y
// = h.
void Borders(CSurface& s, const uint8_t* p) {
  Record(s, FilterBorders, p, 4);
  const int32_t w = s.width, h = s.height;
  s.Fill(0, Rect{0, 0, w, p[1]});
  s.Fill(0, Rect{0, h - p[3], w, h});
  s.Fill(0, Rect{0, 0, p[0], h});
  s.Fill(0, Rect{w - p[2], 0, w, h});
}

// Box blur over the (2r + 1)^2 square clipped to the picture: the square's sum is the sum of
// its column sums, so two running passes give the exact totals that are then divided.
void Blur(CSurface& s, const uint8_t* p) {
  const uint8_t all[4] = {p[0], p[0], p[0], p[0]};
  Record(s, FilterBlur, all, 4);
  const int32_t r = p[0];
  const int32_t w = s.width, h = s.height;
  const size_t count = s.PixelCount();
  // The row sums get their own buffer, three per pixel, so the second pass can overwrite the
  // picture while it still needs them. The largest total, 511 * 511 * 255, fits in 32 bits.
  std::unique_ptr<uint32_t[]> horizontal(new (std::nothrow) uint32_t[count * 3]);
  if (!horizontal) return;
  const uint32_t* px = s.Pixels();
  for (int32_t row = 0; row < h; ++row) {
    const uint32_t* in = px + size_t(row) * size_t(w);
    uint32_t* out = horizontal.get() + size_t(row) * size_t(w) * 3;
    uint32_t sum[3] = {0, 0, 0};
    // Window [col - r, col + r]; start with [0, r - 1] and slide.
    for (int32_t c = 0; c < std::min(r, w); ++c)
      for (int ch = 0; ch < 3; ++ch) sum[ch] += (in[c] >> (8 * ch)) & 0xFF;
    for (int32_t col = 0; col < w; ++col) {
      // Column 0 adds pixel r to the preloaded ones and drops nothing. The tests against w and 0
      // clip the window, also when r exceeds the width.
      const int32_t add = col + r, drop = col - r - 1;
      if (add < w)
        for (int ch = 0; ch < 3; ++ch) sum[ch] += (in[add] >> (8 * ch)) & 0xFF;
      if (drop >= 0)
        for (int ch = 0; ch < 3; ++ch) sum[ch] -= (in[drop] >> (8 * ch)) & 0xFF;
      for (int ch = 0; ch < 3; ++ch) out[size_t(col) * 3 + size_t(ch)] = sum[ch];
    }
  }
  uint32_t* dst = s.Pixels();
  std::vector<uint32_t> sum(size_t(w) * 3, 0);
  for (int32_t row = 0; row < std::min(r, h); ++row)
    for (size_t i = 0; i < size_t(w) * 3; ++i) sum[i] += horizontal[size_t(row) * size_t(w) * 3 + i];
  for (int32_t row = 0; row < h; ++row) {
    const int32_t add = row + r, drop = row - r - 1;
    if (add < h)
      for (size_t i = 0; i < size_t(w) * 3; ++i) sum[i] += horizontal[size_t(add) * size_t(w) * 3 + i];
    if (drop >= 0)
      for (size_t i = 0; i < size_t(w) * 3; ++i) sum[i] -= horizontal[size_t(drop) * size_t(w) * 3 + i];
    // Divides by the pixels really inside the picture, so edges do not darken: with r = 2 and 10
    // rows, row 0 counts 3 rows and row 5 counts 5.
    const uint32_t rows = uint32_t(std::min(h - 1, row + r) - std::max(0, row - r) + 1);
    uint32_t* out = dst + size_t(row) * size_t(w);
    for (int32_t col = 0; col < w; ++col) {
      const uint32_t cols = uint32_t(std::min(w - 1, col + r) - std::max(0, col - r) + 1);
      const uint32_t n = rows * cols;
      const uint32_t* t = &sum[size_t(col) * 3];
      out[col] = 0xFF000000u | (t[2] / n) << 16 | (t[1] / n) << 8 | (t[0] / n);
    }
  }
}

// Nearest-neighbour resize; the surface is created anew (so nothing is recorded) and shown.
void Resize(CSurface& s, const uint8_t* p) {
  const int64_t w = s.width, h = s.height;
  // Percentages round down: 50 percent of 641 gives 320.
  const int64_t nw = int64_t(p[0]) * w / 100, nh = int64_t(p[1]) * h / 100;
  CSurface scaled;
  // A zero percentage, or a size beyond the pixel cap, leaves the picture as it is.
  if (nw <= 0 || nh <= 0 || !scaled.Create(int32_t(nw), int32_t(nh))) return;
  std::vector<int32_t> column(static_cast<size_t>(nw));
  for (int64_t j = 0; j < nw; ++j) column[size_t(j)] = int32_t(j * w / nw);
  const uint32_t* src = s.Pixels();
  uint32_t* out = scaled.Pixels();
  for (int64_t i = 0; i < nh; ++i) {
    const uint32_t* in = src + size_t(i * h / nh) * size_t(w);
    uint32_t* row = out + size_t(i) * size_t(nw);
    for (int64_t j = 0; j < nw; ++j) row[j] = in[column[size_t(j)]];
  }
  // Only now may s lose its old pixels, since scaled was sampled from them. The copy must follow,
  // as it takes its length from the new size of s.
  if (!s.Create(int32_t(nw), int32_t(nh))) return;
  std::memcpy(s.Pixels(), scaled.Pixels(), s.PixelCount() * 4);
  s.SetVisible(true);
}

void SoftEdges(CSurface& s, const uint8_t* p) {
  Record(s, FilterSoftEdges, p, 4);
  const int32_t w = s.width, h = s.height;
  const int32_t left = p[0], bottom = p[1], right = p[2], top = p[3];
  std::vector<uint32_t> g(static_cast<size_t>(w));
  for (int32_t j = 0; j < w; ++j) {
    // A width of 0 never reaches its division, as neither j < 0 nor j > w can hold. With w = 100
    // and both widths 10, column 0 gets 0, column 5 gets 127 and column 99 gets 25.
    g[size_t(j)] = j < left ? uint32_t(j * 255 / left)
                 : j > w - right ? uint32_t((w - j) * 255 / right) : 255u;
  }
  uint32_t* px = s.Pixels();
  for (int32_t i = 0; i < h; ++i) {
    const uint32_t f = i < bottom ? uint32_t(i * 255 / bottom)
                     : i > h - top ? uint32_t((h - i) * 255 / top) : 255u;
    uint32_t* row = px + size_t(i) * size_t(w);
    for (int32_t j = 0; j < w; ++j) {
      // Replaces the old alpha instead of scaling it. Row and column factors multiply, so corners
      // fade more: 127 and 127 give 63.
      row[j] = (row[j] & 0x00FFFFFFu) | ((f * g[size_t(j)] / 255) << 24);
    }
  }
}

}  // namespace

void ApplySurfaceFilter(CSurface& surface, int32_t type, uint8_t p1, uint8_t p2, uint8_t p3,
                        uint8_t p4) {
  if (!surface.HasPixels()) return;
  const uint8_t p[4] = {p1, p2, p3, p4};
  switch (type) {
    case FilterGradientMap: GradientMap(surface, p); break;
    case FilterTintedGrey: TintedGrey(surface, p); break;
    case FilterNegative: Negative(surface, p); break;
    case FilterOpacity: Opacity(surface, p); break;
    case FilterBrightness: Brightness(surface, p); break;
    case FilterBorders: Borders(surface, p); break;
    case FilterBlur: Blur(surface, p); break;
    case FilterResize: Resize(surface, p); break;
    case FilterSoftEdges: SoftEdges(surface, p); break;
    default: break;
  }
}
