// The icons of the engine's message boxes, drawn from a few shapes in the unit square: discs, a
// triangle and thick strokes, sampled 4 x 4 times in each pixel for smooth edges.
#include <algorithm>
#include <cmath>

#include "ui/BoxLayout.h"

namespace {

constexpr uint32_t kErrorRed = 0xFFD83B3B;
constexpr uint32_t kQuestionBlue = 0xFF2B6CC4;
constexpr uint32_t kInformationBlue = 0xFF2D7BD6;
constexpr uint32_t kWarningYellow = 0xFFF2C12E;
constexpr uint32_t kWarningEdge = 0xFFB58512;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kInk = 0xFF202020;
constexpr int kSamples = 4;

struct SPoint {
  double x, y;
};

double Distance(SPoint a, SPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance from p to the segment a-b.
double ToSegment(SPoint p, SPoint a, SPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return Distance(p, {a.x + t * dx, a.y + t * dy});
}

bool InDisc(SPoint p) { return Distance(p, {0.5, 0.5}) <= 0.47; }

// The warning triangle, its point up; inset shrinks it (for its edge).
bool InTriangle(SPoint p, double inset) {
  const SPoint a{0.5, 0.05 + 2 * inset}, b{0.03 + 1.7 * inset, 0.93 - inset}, c{0.97 - 1.7 * inset, 0.93 - inset};
  auto side = [](SPoint p, SPoint u, SPoint v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
  const double s1 = side(p, a, b), s2 = side(p, b, c), s3 = side(p, c, a);
  return (s1 <= 0 && s2 <= 0 && s3 <= 0) || (s1 >= 0 && s2 >= 0 && s3 >= 0);
}

// The question mark's hook: the upper part of a ring, from its left round over the top to its
// lower right, then a short stroke down to the stem.
bool InQuestionMark(SPoint p) {
  const SPoint centre{0.5, 0.37};
  const double radius = 0.15, half = 0.065;
  const double angle = std::atan2(p.y - centre.y, p.x - centre.x);  // y grows downwards
  const bool onRing = std::abs(Distance(p, centre) - radius) <= half && (angle <= 0.9 || angle >= 3.0);
  const SPoint hookEnd{centre.x + radius * std::cos(0.9), centre.y + radius * std::sin(0.9)};
  const bool onStem = ToSegment(p, hookEnd, {0.5, 0.56}) <= half || ToSegment(p, {0.5, 0.56}, {0.5, 0.63}) <= half;
  const bool onDot = Distance(p, {0.5, 0.77}) <= 0.075;
  return onRing || onStem || onDot;
}

// The colour of the icon at p, with alpha 0 outside it.
uint32_t IconColour(unsigned icon, SPoint p) {
  switch (icon) {
    case kMbIconError:
      if (!InDisc(p)) return 0;
      if (ToSegment(p, {0.32, 0.32}, {0.68, 0.68}) <= 0.06 || ToSegment(p, {0.68, 0.32}, {0.32, 0.68}) <= 0.06)
        return kWhite;
      return kErrorRed;
    case kMbIconQuestion:
      if (!InDisc(p)) return 0;
      return InQuestionMark(p) ? kWhite : kQuestionBlue;
    case kMbIconInformation:
      if (!InDisc(p)) return 0;
      if (Distance(p, {0.5, 0.27}) <= 0.075 || ToSegment(p, {0.5, 0.43}, {0.5, 0.75}) <= 0.065) return kWhite;
      return kInformationBlue;
    case kMbIconWarning:
      if (!InTriangle(p, 0.0)) return 0;
      if (!InTriangle(p, 0.035)) return kWarningEdge;
      if (ToSegment(p, {0.5, 0.36}, {0.5, 0.64}) <= 0.055 || Distance(p, {0.5, 0.79}) <= 0.06) return kInk;
      return kWarningYellow;
    default:
      return 0;
  }
}

}  // namespace

void PaintBoxIcon(unsigned icon, const SBoxRect& rect, std::vector<uint32_t>& pixels, int stride) {
  if (rect.w <= 0 || rect.h <= 0 || stride <= 0) return;
  const int rows = static_cast<int>(pixels.size() / static_cast<size_t>(stride));
  for (int y = std::max(0, rect.y); y < std::min(rows, rect.y + rect.h); ++y) {
    for (int x = std::max(0, rect.x); x < std::min(stride, rect.x + rect.w); ++x) {
      // The mean of the samples, each colour weighted by its alpha.
      unsigned sum[3] = {}, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const SPoint p{(x - rect.x + (sx + 0.5) / kSamples) / rect.w, (y - rect.y + (sy + 0.5) / kSamples) / rect.h};
          const uint32_t c = IconColour(icon, p);
          if (!(c >> 24)) continue;
          ++covered;
          for (int k = 0; k < 3; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
        }
      }
      if (!covered) continue;
      uint32_t& out = pixels[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)];
      uint32_t blended = 0xFF000000u;
      const unsigned all = kSamples * kSamples;
      for (int k = 0; k < 3; ++k) {
        const unsigned under = (out >> (8 * k)) & 0xFF;
        blended |= ((sum[k] + under * (all - covered)) / all) << (8 * k);
      }
      out = blended;
    }
  }
}
