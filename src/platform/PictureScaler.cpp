/*
 * Fits a picture into an output area, scales it there and maps positions both ways. Configure must
 * come first: it computes the placement and one table of taps per axis, telling which source
 * pixels an output column or row reads and how they mix. OutputOf searches those tables to turn a
 * changed picture area into an output area, and Scale walks them to draw one. The position
 * mappings use just the placement and sizes.
 */
#include "platform/PictureScaler.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int kWeightOne = 256;

// p and q blended with q's weight w of 256, red and blue in one lane pair, green in another.
inline uint32_t Blend(uint32_t p, uint32_t q, int w) {
  // keep and take sum to 256, so a channel reaches at most 255 * 256 and cannot carry into its
  // neighbour; 0 and 200 at w = 64 give 12800 >> 8 = 50. Alpha is lost here, so Scale sets it
  // again.
  const uint32_t keep = static_cast<uint32_t>(kWeightOne - w), take = static_cast<uint32_t>(w);
  const uint32_t rb = (((p & 0xFF00FFu) * keep + (q & 0xFF00FFu) * take) >> 8) & 0xFF00FFu;
  const uint32_t g = (((p & 0x00FF00u) * keep + (q & 0x00FF00u) * take) >> 8) & 0x00FF00u;
  return rb | g;
}

void FillRect(uint32_t* out, int pitch, int x, int y, int width, int height) {
  for (int row = y; row < y + height; ++row)
    std::fill(out + static_cast<size_t>(row) * pitch + x, out + static_cast<size_t>(row) * pitch + x + width, kOpaque);
}

}  // namespace

bool ParseScaleFilter(const std::string& name, EScaleFilter& filter) {
  if (name == "nearest") {
    filter = ScaleNearest;
  } else if (name == "linear") {
    filter = ScaleLinear;
  } else if (name == "sharp") {
    filter = ScaleSharp;
  } else {
    return false;
  }
  return true;
}

const char* ScaleFilterName(EScaleFilter filter) {
  switch (filter) {
    case ScaleNearest: return "nearest";
    case ScaleLinear: return "linear";
    default: return "sharp";
  }
}

SPixelRect FitPicture(int outWidth, int outHeight, int pictureWidth, int pictureHeight) {
  SPixelRect r;
  if (outWidth <= 0 || outHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return r;
  // The side that limits the scale fills the output; the other keeps the aspect, rounded.
  if (int64_t(outWidth) * pictureHeight <= int64_t(outHeight) * pictureWidth) {
    r.width = outWidth;
    // Adding half the divisor rounds to nearest: 800 x 600 in 1000 x 1000 gives 1200800 / 1600 =
    // 750 rows, leaving y = 125.
    r.height = static_cast<int>((int64_t(pictureHeight) * outWidth * 2 + pictureWidth) / (2 * int64_t(pictureWidth)));
  } else {
    r.height = outHeight;
    r.width = static_cast<int>((int64_t(pictureWidth) * outHeight * 2 + pictureHeight) / (2 * int64_t(pictureHeight)));
  }
  // A very thin picture can round to 0: 1000 x 1 in 100 x 100 gives 1200 / 2000 = 0, raised to 1.
  r.width = std::clamp(r.width, 1, outWidth);
  r.height = std::clamp(r.height, 1, outHeight);
  r.x = (outWidth - r.width) / 2;
  r.y = (outHeight - r.height) / 2;
  return r;
}

std::vector<CPictureScaler::STap> CPictureScaler::MakeTaps(int n, int d, EScaleFilter filter) {
  std::vector<STap> taps(static_cast<size_t>(std::max(d, 0)));
  if (n <= 0 || d <= 0) return taps;
  // Sharp blends from the picture enlarged k times, k the least whole factor reaching d.
  const int64_t k = filter == ScaleSharp ? std::max<int64_t>(1, (int64_t(d) + n - 1) / n) : 1;
  const int64_t length = int64_t(n) * k;
  for (int64_t u = 0; u < d; ++u) {
    STap& t = taps[static_cast<size_t>(u)];
    if (filter == ScaleNearest) {
      // Pixel centres decide: n = 2, d = 3 gives 0, 1, 1. The weight stays 0, so Scale copies
      // without blending.
      t.first = t.second = static_cast<int>(((2 * u + 1) * n) / (2 * int64_t(d)));
      continue;
    }
    // The centre of output pixel u in the (enlarged) source, in 256ths of a pixel, from the
    // centre of its first pixel.
    int64_t s = ((2 * u + 1) * length * kWeightOne) / (2 * int64_t(d)) - kWeightOne / 2;
    // Enlarging puts the outermost centres beyond the source's: linear with n = 2, d = 4 has s
    // from -64 to 320, held to 0..256.
    s = std::clamp<int64_t>(s, 0, (length - 1) * kWeightOne);
    const int64_t a = s / kWeightOne;
    const int64_t b = std::min(a + 1, length - 1);
    t.first = static_cast<int>(a / k);
    t.second = static_cast<int>(b / k);
    // Neighbours inside one enlarged block are the same source pixel and need no blend. Sharp with
    // n = 2, d = 3 has k = 2; u = 1 gives s = 384, so a = 1, b = 2, and pixels 0 and 1 mix at 128.
    t.weight = t.first == t.second ? 0 : static_cast<int>(s % kWeightOne);
  }
  return taps;
}

void CPictureScaler::Configure(int pw, int ph, int ow, int oh, EScaleFilter f) {
  if (pw == pictureWidth && ph == pictureHeight && ow == outWidth && oh == outHeight && f == filter &&
      !columns.empty())
    return;
  pictureWidth = pw;
  pictureHeight = ph;
  outWidth = ow;
  outHeight = oh;
  filter = f;
  placement = FitPicture(ow, oh, pw, ph);
  columns = MakeTaps(pw, placement.width, f);
  rows = MakeTaps(ph, placement.height, f);
}

// A tap of weight 0 still counts its second pixel, so the run may be a little wide but not short:
// for linear taps with n = 2, d = 4, a change of [1, 2) yields 0 to 4.
void CPictureScaler::Reach(const std::vector<STap>& taps, int from, int to, int& outFrom, int& outTo) {
  // Taps only grow along the axis: the output pixels that read [from, to) are one run.
  const auto begin = std::partition_point(taps.begin(), taps.end(), [&](const STap& t) { return t.second < from; });
  const auto end = std::partition_point(begin, taps.end(), [&](const STap& t) { return t.first < to; });
  outFrom = static_cast<int>(begin - taps.begin());
  outTo = static_cast<int>(end - taps.begin());
}

SPixelRect CPictureScaler::OutputOf(const SPixelRect& r) const {
  SPixelRect out;
  if (r.Empty() || columns.empty() || rows.empty()) return out;
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  Reach(columns, r.x, r.x + r.width, x0, x1);
  Reach(rows, r.y, r.y + r.height, y0, y1);
  if (x1 <= x0 || y1 <= y0) return out;
  out.x = placement.x + x0;
  out.y = placement.y + y0;
  out.width = x1 - x0;
  out.height = y1 - y0;
  return out;
}

void CPictureScaler::Scale(const uint32_t* picture, int picturePitch, uint32_t* out, int outPitch,
                           const SPixelRect& outRect, int originX, int originY) const {
  const int x0 = std::max(outRect.x, placement.x) - placement.x;
  const int y0 = std::max(outRect.y, placement.y) - placement.y;
  const int x1 = std::min(outRect.x + outRect.width, placement.x + placement.width) - placement.x;
  const int y1 = std::min(outRect.y + outRect.height, placement.y + placement.height) - placement.y;
  for (int v = y0; v < y1; ++v) {
    const STap& ty = rows[static_cast<size_t>(v)];
    const uint32_t* upper = picture + static_cast<size_t>(ty.first) * picturePitch;
    const uint32_t* lower = picture + static_cast<size_t>(ty.second) * picturePitch;
    // Shifted so that u, counted from the placement's left edge, indexes it directly: with
    // placement.x = 100 and originX = 300 the shift is -200, and u starts at 200 or more.
    uint32_t* line = out + static_cast<ptrdiff_t>(placement.y + v - originY) * outPitch + (placement.x - originX);
    for (int u = x0; u < x1; ++u) {
      const STap& tx = columns[static_cast<size_t>(u)];
      uint32_t p = upper[tx.first];
      if (tx.weight) p = Blend(p, upper[tx.second], tx.weight);
      if (ty.weight) {
        uint32_t q = lower[tx.first];
        if (tx.weight) q = Blend(q, lower[tx.second], tx.weight);
        p = Blend(p, q, ty.weight);
      }
      line[u] = p | kOpaque;
    }
  }
}

void CPictureScaler::FillBars(uint32_t* out, int outPitch) const {
  const SPixelRect& p = placement;
  // The top and bottom bars take the full width and the side bars just the placement's rows, so no
  // pixel is painted twice. With an empty placement the second call covers the whole output.
  FillRect(out, outPitch, 0, 0, outWidth, p.y);
  FillRect(out, outPitch, 0, p.y + p.height, outWidth, outHeight - p.y - p.height);
  FillRect(out, outPitch, 0, p.y, p.x, p.height);
  FillRect(out, outPitch, p.x + p.width, p.y, outWidth - p.x - p.width, p.height);
}

void CPictureScaler::OutputToPicture(int ox, int oy, int& px, int& py) const {
  auto axis = [](int o, int start, int length, int n) {
    if (length <= 0 || n <= 0) return 0;
    // The pixel's centre decides, as for the picture's pixels drawn into it.
    const int64_t inside = std::clamp<int64_t>(int64_t(o) - start, 0, length - 1);
    // The same formula as the nearest taps, so a click finds the pixel that filter drew: with 800
    // shown as 1000, position 999 gives 799.
    return static_cast<int>((2 * inside + 1) * n / (2 * int64_t(length)));
  };
  px = axis(ox, placement.x, placement.width, pictureWidth);
  py = axis(oy, placement.y, placement.height, pictureHeight);
}

void CPictureScaler::PictureToOutput(int px, int py, int& ox, int& oy) const {
  auto axis = [](int p, int start, int length, int n) {
    if (n <= 0) return start;
    // Not clamped, unlike the way back: a point outside the picture may land outside the
    // placement.
    return start + static_cast<int>((2 * int64_t(p) + 1) * length / (2 * int64_t(n)));
  };
  ox = axis(px, placement.x, placement.width, pictureWidth);
  oy = axis(py, placement.y, placement.height, pictureHeight);
}
