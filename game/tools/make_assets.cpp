// Asset generator of the sample game "夕暮れリフレイン".
//
// Draws every picture of the game procedurally and synthesises its music and sound effects, so that the
// repository holds no binary data. Usage:
//
//   velmora-game-assets OUTDIR
//
// writes OUTDIR/bg, OUTDIR/chr, OUTDIR/sys, OUTDIR/obj (pictures: BMP with a 40-byte information header,
// bottom-up, 24-bit with padded rows or 32-bit BGRA with straight alpha; 8-bit masks), OUTDIR/se (effects and
// ambience: 44100 Hz 16-bit mono WAV), OUTDIR/music (music: 44100 Hz 16-bit stereo WAV, encoded to Ogg by the
// build) and OUTDIR/movie (the sound of the opening movie, which the build joins to pictures with ffmpeg).
// The program is deterministic: the same build writes the same bytes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
// The factor is not clamped, so a t outside 0 to 1 extrapolates past a or b.
float Mix(float a, float b, float t) { return a + (b - a) * t; }
// An S-curve from 0 at e0 to 1 at e1, flat at both ends. Smooth(250, 330, 270) has t = 0.25 and
// gives 0.0625 * 2.5 = 0.156. The edges must differ, since their distance is the divisor.
float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.f - 2.f * t);
}

// Channels run from 0 to 1. Nothing here limits them; values are clamped only when Byte turns them
// into file bytes.
struct Colour {
  float r, g, b;
};
// Takes 0xRRGGBB: 0xFF8050 becomes 1.0, 128/255 = 0.502 and 80/255 = 0.314.
Colour Rgb(int hex) {
  return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f};
}
Colour MixC(Colour a, Colour b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }
Colour Scale(Colour a, float s) { return {a.r * s, a.g * s, a.b * s}; }

// Deterministic hash noise.
uint32_t Hash(uint32_t x) {
  // Each step can be undone (the multipliers are odd), so different inputs never share a result.
  // Zero stays zero.
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// The casts to unsigned make negative coordinates wrap in a defined way. Only 24 bits are kept
// because a float holds 24 bits exactly, so the result covers 0 to 1 with both ends possible.
float Hash01(int x, int y, int seed) {
  return (Hash(uint32_t(x) * 73856093U ^ uint32_t(y) * 19349663U ^ uint32_t(seed) * 83492791U) & 0xFFFFFF) /
         float(0xFFFFFF);
}
// Blends the hashes of the four surrounding lattice points, so the result stays within 0 to 1 and
// equals the plain hash at whole coordinates. A caller sets the size of the blobs by dividing: x /
// 120 puts lattice points 120 pixels apart.
float ValueNoise(float x, float y, int seed) {
  // floor, not truncation, so that cells left of or above zero have the same size as the others.
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float fx = x - xi, fy = y - yi;
  // Easing the weights makes the slope zero at cell borders, which would otherwise show as
  // creases.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = Hash01(xi, yi, seed), b = Hash01(xi + 1, yi, seed);
  float c = Hash01(xi, yi + 1, seed), d = Hash01(xi + 1, yi + 1, seed);
  return Mix(Mix(a, b, fx), Mix(c, d, fx), fy);
}

// A linear congruential generator whose multiplication wraps modulo 2^32. The sequence depends on
// the seed and on the number of draws so far, so adding or removing one draw changes everything
// drawn from the same object afterwards.
struct Rng {
  uint32_t state;
  explicit Rng(uint32_t seed) : state(seed) {}
  uint32_t Next() {
    state = state * 1664525U + 1013904223U;
    return state;
  }
  // The low bits of such a generator repeat after short periods, so the top 24 are used. They fit
  // a float exactly, which keeps the result below 1.
  float Uniform() { return (Next() >> 8) / float(1 << 24); }
  float Range(float a, float b) { return a + (b - a) * Uniform(); }
};

// ---------------------------------------------------------------------------------------------------------------
// Canvas: straight-alpha RGBA floats, row 0 at the top.

struct Canvas {
  // w and h must stay declared before px: members are initialised in this order, and the size of
  // px is computed from them.
  int w = 0, h = 0;
  std::vector<float> px;  // r, g, b, a
  // Without a colour and an alpha the canvas starts fully transparent. A picture meant to be
  // opaque has to paint every pixel or pass alpha 1.
  Canvas(int width, int height, Colour c = {0, 0, 0}, float a = 0.f) : w(width), h(height), px(size_t(w) * h * 4) {
    for (size_t i = 0; i < size_t(w) * h; ++i) {
      px[i * 4 + 0] = c.r;
      px[i * 4 + 1] = c.g;
      px[i * 4 + 2] = c.b;
      px[i * 4 + 3] = a;
    }
  }
  // No bounds check: x and y must lie inside the canvas. Blend checks first; loops that write
  // pixels directly have to keep their own limits.
  float* At(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
  // Source-over with straight alpha.
  void Blend(int x, int y, Colour c, float a) {
    // Clipping here lets shapes and glows hang over the canvas edge. Dropping a <= 0 also keeps
    // the divisor below above zero.
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.f) return;
    float* p = At(x, y);
    float da = p[3];
    // Half-opaque paint over a half-opaque pixel: oa = 0.5 + 0.5 * 0.5 = 0.75, and the colours mix
    // as 0.5 / 0.75 new to 0.25 / 0.75 old. On an opaque pixel oa stays 1, so opaque pictures
    // remain opaque.
    float oa = a + da * (1.f - a);
    if (oa <= 0.f) return;
    p[0] = (c.r * a + p[0] * da * (1.f - a)) / oa;
    p[1] = (c.g * a + p[1] * da * (1.f - a)) / oa;
    p[2] = (c.b * a + p[2] * da * (1.f - a)) / oa;
    p[3] = oa;
  }
};

using Sdf = std::function<float(float, float)>;

// Fills the shape given by a signed distance (negative inside) with an anti-aliased edge of one pixel.
void FillShape(Canvas& cv, int x0, int y0, int x1, int y1, const Sdf& sdf, Colour c, float alpha = 1.f,
               float grow = 0.f) {
  // The box only limits the work, with x1 and y1 exclusive. It must enclose the shape, its grow
  // and the soft edge, or the shape is cut off straight. A box wholly outside the canvas ends up
  // empty and paints nothing.
  x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(cv.w, x1), y1 = std::min(cv.h, y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // The distance is taken at the pixel centre. Subtracting grow moves the outline outward by
      // that many pixels.
      float d = sdf(x + 0.5f, y + 0.5f) - grow;
      // Half a pixel inside (d = -0.5) is full coverage, on the outline it is 0.5, half a pixel
      // outside it is 0. This needs a distance measured in pixels near the edge.
      float cov = Clamp01(0.5f - d);
      if (cov > 0.f) cv.Blend(x, y, c, cov * alpha);
    }
}

// A cartoon part: a dark outline of the given width, then the fill.
void Part(Canvas& cv, int x0, int y0, int x1, int y1, const Sdf& sdf, Colour fill, Colour line, float lw = 2.5f) {
  // The outline is the same shape grown by lw and painted solid; the fill then covers its inside
  // and leaves a ring of width lw outside the shape. The box is widened by 4, which is room for
  // the line widths in use, up to 3, plus the soft edge.
  FillShape(cv, x0 - 4, y0 - 4, x1 + 4, y1 + 4, sdf, line, 1.f, lw);
  FillShape(cv, x0, y0, x1, y1, sdf, fill);
}

// The shape functions capture their numbers by value, so the returned Sdf stays valid after the
// call.
Sdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Sdf Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    // An approximation: right on the outline itself and along the short axis, too small along the
    // long one. With radii 10 and 20, a point 5 pixels beyond the long end gives 0.25 * 10 = 2.5,
    // so a Part outline comes out thicker there.
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float k = std::hypot(nx, ny);
    return (k - 1.f) * std::min(rx, ry);
  };
}
Sdf RoundBox(float cx, float cy, float hw, float hh, float r) {
  return [=](float x, float y) {
    // hw and hh are the full half sizes with the rounding included: the box is shrunk by r and the
    // distance then reduced by r again. At the centre of a 10 by 5 box with r = 1, qx = -9 and qy
    // = -4, which gives -4 - 1 = -5, the distance to the nearest side.
    float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
  };
}
float SegDist(float px, float py, float ax, float ay, float bx, float by) {
  float dx = bx - ax, dy = by - ay;
  // Clamping the projection makes points beyond an end measure to that end, which rounds the tips
  // of a Capsule. The two ends must differ, since their squared distance is the divisor; a polygon
  // must therefore not repeat a point directly after itself.
  float t = Clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
  return std::hypot(px - ax - dx * t, py - ay - dy * t);
}
Sdf Capsule(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) { return SegDist(x, y, ax, ay, bx, by) - r; };
}
// Convex or concave polygon (even-odd inside test).
Sdf Polygon(std::vector<std::array<float, 2>> pts) {
  // The points are copied into the function, so callers may pass a temporary list.
  return [pts](float x, float y) {
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is included without
    // repeating the first point.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto& a = pts[i];
      const auto& b = pts[j];
      d = std::min(d, SegDist(x, y, a[0], a[1], b[0], b[1]));
      // Counts edges crossed by a ray to the right. Comparing both ends with the same strict test
      // counts a shared corner once, and it skips horizontal edges, so the division never sees a
      // zero height.
      if (((a[1] > y) != (b[1] > y)) && (x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])) inside = !inside;
    }
    return inside ? -d : d;
  };
}
// Fills a polygon, visiting only its bounding box.
void FillPoly(Canvas& cv, const std::vector<std::array<float, 2>>& pts, Colour c, float alpha = 1.f) {
  // The limits start inside out so that the first point sets all four. The margins leave room for
  // truncation, the exclusive upper bound and the soft edge: a right side at 10.9 gives x1 = 13,
  // so column 12 is the last visited.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const auto& p : pts) x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
  FillShape(cv, int(x0) - 2, int(y0) - 2, int(x1) + 3, int(y1) + 3, Polygon(pts), c, alpha, 0.f);
}
// An arc of a circle (a stroke of half-width hw) between two angles (radians, y down).
Sdf Arc(float cx, float cy, float r, float a0, float a1, float hw) {
  // The angles are compared with atan2, so a0 <= a1 must both lie within -pi to pi and an arc
  // cannot run across the left-hand direction. As y points down, negative angles are the upper
  // half of the circle.
  return [=](float x, float y) {
    float ang = std::atan2(y - cy, x - cx);
    if (ang >= a0 && ang <= a1) return std::fabs(std::hypot(x - cx, y - cy) - r) - hw;
    float e0x = cx + r * std::cos(a0), e0y = cy + r * std::sin(a0);
    float e1x = cx + r * std::cos(a1), e1y = cy + r * std::sin(a1);
    // Beside the arc's span the distance is measured to the nearer end point, which gives the
    // stroke round caps.
    return std::min(std::hypot(x - e0x, y - e0y), std::hypot(x - e1x, y - e1y)) - hw;
  };
}

// ---------------------------------------------------------------------------------------------------------------
// File writers

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  // Low byte first, as BMP and WAV need on any host: 0x1234 is stored as 34 12. Bits above the
  // sixteenth are dropped.
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// An existing file of that name is replaced. A failure ends the whole program with status 1,
// leaving the files written before it in place, so callers need no error handling.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "velmora-game-assets: cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
}

// BITMAPFILEHEADER + BITMAPINFOHEADER; bits 8 (with a grey palette), 24 or 32.
std::vector<uint8_t> BmpHeader(int w, int h, int bits, uint32_t imageSize) {
  // 256 palette entries of 4 bytes. The pixels thus start at byte 54, or at 1078 for 8-bit
  // pictures.
  uint32_t paletteSize = bits == 8 ? 1024 : 0;
  uint32_t offset = 14 + 40 + paletteSize;
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  // The size of the whole file: an 800 x 600 picture at 24 bits has 1,440,000 bytes of pixels and
  // 1,440,054 in all. imageSize must already include the row padding.
  Put32(b, offset + imageSize);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(h));  // positive: bottom-up
  Put16(b, 1);
  Put16(b, uint32_t(bits));
  Put32(b, 0);  // BI_RGB
  Put32(b, imageSize);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, bits == 8 ? 256 : 0);
  Put32(b, 0);
  if (bits == 8)
    for (int i = 0; i < 256; ++i) {
      // Entry i is the grey level i (blue, green, red, reserved), so a pixel's index is also its
      // brightness.
      b.push_back(uint8_t(i));
      b.push_back(uint8_t(i));
      b.push_back(uint8_t(i));
      b.push_back(0);
    }
  return b;
}

// Clamping first keeps values outside 0 to 1 from wrapping around in the byte. Rounding is to the
// nearest: 0.5 gives 127.5 and so 128.
uint8_t Byte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.f)); }

void WriteBmp24(const fs::path& path, Canvas& cv) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
  int stride = (cv.w * 3 + 3) & ~3;
  auto b = BmpHeader(cv.w, cv.h, 24, uint32_t(stride * cv.h));
  // The last canvas row goes first, to match the positive height in the header.
  for (int y = cv.h - 1; y >= 0; --y) {
    for (int x = 0; x < cv.w; ++x) {
      // Each pixel is stored as blue, green, red, the reverse of the canvas order.
      const float* p = cv.At(x, y);
      // Composite over black where the canvas is not opaque.
      b.push_back(Byte(p[2] * p[3]));
      b.push_back(Byte(p[1] * p[3]));
      b.push_back(Byte(p[0] * p[3]));
    }
    for (int pad = cv.w * 3; pad < stride; ++pad) b.push_back(0);
  }
  WriteFile(path, b);
}

void WriteBmp32(const fs::path& path, Canvas& cv) {
  // Four bytes per pixel make every row a multiple of four, so no padding is needed.
  auto b = BmpHeader(cv.w, cv.h, 32, uint32_t(cv.w * cv.h * 4));
  for (int y = cv.h - 1; y >= 0; --y)
    for (int x = 0; x < cv.w; ++x) {
      const float* p = cv.At(x, y);
      // Colour is stored as it is, not multiplied by alpha. Where alpha rounds to 0 the colour is
      // cleared too, so invisible pixels have one fixed value.
      uint8_t a = Byte(p[3]);
      b.push_back(a ? Byte(p[2]) : 0);
      b.push_back(a ? Byte(p[1]) : 0);
      b.push_back(a ? Byte(p[0]) : 0);
      b.push_back(a);
    }
  WriteFile(path, b);
}

// rowsTopDown must hold w * h bytes without padding, top row first; flipping and padding are done
// here.
void WriteBmp8(const fs::path& path, int w, int h, const std::vector<uint8_t>& rowsTopDown) {
  int stride = (w + 3) & ~3;
  auto b = BmpHeader(w, h, 8, uint32_t(stride * h));
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) b.push_back(rowsTopDown[size_t(y) * w + x]);
    for (int pad = w; pad < stride; ++pad) b.push_back(0);
  }
  WriteFile(path, b);
}

// Samples are interleaved (left, right, left, right for stereo), so their number must be a
// multiple of channels.
void WriteWav(const fs::path& path, int channels, const std::vector<float>& samples) {
  std::vector<uint8_t> b;
  uint32_t dataSize = uint32_t(samples.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for the
  // data chunk's header make 36, plus the samples.
  Put32(b, 36 + dataSize);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, uint32_t(channels));
  Put32(b, 44100);
  // Bytes per second and, below, bytes per frame: 176400 and 4 for stereo, 88200 and 2 for mono.
  Put32(b, uint32_t(44100 * channels * 2));
  Put16(b, uint32_t(channels * 2));
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, dataSize);
  for (float s : samples) {
    // A sample beyond full scale would wrap to the opposite sign in 16 bits, so it is clamped
    // first. Scaling by 32767 lets both -1 and 1 fit.
    long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
    // The step through uint16_t keeps the sign from spreading into the upper bits: -1 is passed on
    // as 0xFFFF.
    Put16(b, uint32_t(uint16_t(int16_t(v))));
  }
  WriteFile(path, b);
}

// ---------------------------------------------------------------------------------------------------------------
// Backgrounds (800 x 600, opaque)

constexpr int kW = 800, kH = 600;

// stops must not be empty and must be sorted by position, from 0 at row y0 to 1 at row y1 - 1. The
// rows must lie inside the canvas, as pixels are written directly.
void VerticalGradient(Canvas& cv, const std::vector<std::pair<float, Colour>>& stops, int y0 = 0, int y1 = kH) {
  for (int y = y0; y < y1; ++y) {
    // The inner max keeps a gradient of a single row from dividing by zero.
    float t = float(y - y0) / float(std::max(1, y1 - y0 - 1));
    Colour c = stops.front().second;
    // Looks for the first stop at or beyond t and mixes it with the one before. Until it is found,
    // c holds the last stop passed, which is also the colour below the final stop.
    for (size_t i = 1; i < stops.size(); ++i)
      if (t <= stops[i].first) {
        // The lower bound allows two stops at the same position, which then make a hard step.
        float k = (t - stops[i - 1].first) / std::max(1e-6f, stops[i].first - stops[i - 1].first);
        c = MixC(stops[i - 1].second, stops[i].second, Smooth(0, 1, k));
        break;
      } else {
        c = stops[i].second;
      }
    // Overwrites instead of blending and sets alpha to 1, so it erases what was there and has to
    // run before anything else is drawn on these rows.
    for (int x = 0; x < cv.w; ++x) {
      float* p = cv.At(x, y);
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1.f;
    }
  }
}

void Stars(Canvas& cv, int count, int yMax, uint32_t seed, float bright = 1.f) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    float x = rng.Range(0, kW), y = rng.Range(0, float(yMax));
    float r = rng.Range(0.5f, 1.6f);
    // Stars fade toward the horizon: the factor is 1 at the top and 0.4 at yMax.
    float a = rng.Range(0.3f, 1.f) * bright * (1.f - y / float(yMax) * 0.6f);
    Colour c = MixC(Rgb(0xFFFFFF), Rgb(0xFFE9B0), rng.Uniform());
    FillShape(cv, int(x - 4), int(y - 4), int(x + 5), int(y + 5), Circle(x, y, r), c, a);
  }
}

void Glow(Canvas& cv, float cx, float cy, float radius, Colour c, float strength) {
  int r = int(radius);
  for (int y = int(cy) - r; y <= int(cy) + r; ++y)
    for (int x = int(cx) - r; x <= int(cx) + r; ++x) {
      // The light falls off with the square of the rest of the way: a quarter of the strength at
      // half the radius, nothing at the rim. The loops are not clipped; Blend drops the pixels
      // outside the canvas.
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
      if (d < 1.f) cv.Blend(x, y, c, strength * (1.f - d) * (1.f - d));
    }
}

// A row of roofs and houses as a silhouette along the bottom.
void TownSilhouette(Canvas& cv, float base, float height, Colour c, uint32_t seed, bool lit) {
  Rng rng(seed);
  // The row starts left of the picture and runs past its right side, so no gap shows at either
  // edge.
  float x = -20;
  while (x < kW + 20) {
    float w = rng.Range(50, 120), h = rng.Range(height * 0.5f, height);
    float top = base - h;
    // The house reaches down to the bottom of the picture, not just to base. Whatever belongs in
    // front of the town must be drawn later.
    FillShape(cv, int(x) - 2, int(top) - 40, int(x + w) + 2, kH, RoundBox(x + w / 2, (top + kH) / 2, w / 2, (kH - top) / 2, 1),
              c);
    // A pitched roof on some houses.
    if (rng.Uniform() < 0.6f)
      FillShape(cv, int(x) - 8, int(top) - 40, int(x + w) + 8, int(top) + 2,
                Polygon({{x - 6, top + 1}, {x + w / 2, top - rng.Range(14, 30)}, {x + w + 6, top + 1}}), c);
    // Unlit towns make no draws for windows, so the same seed gives different houses with and
    // without light.
    if (lit)
      for (int k = 0; k < 3; ++k)
        if (rng.Uniform() < 0.55f) {
          // The window is 12 wide and starts at least 20 before the house's right side, so it
          // stays on the wall. The max keeps the vertical range from turning round on low houses.
          float wx = x + rng.Range(8, w - 20), wy = top + rng.Range(10, std::max(12.f, h - 20));
          FillShape(cv, int(wx) - 1, int(wy) - 1, int(wx) + 14, int(wy) + 12, RoundBox(wx + 6, wy + 5, 6, 5, 1),
                    Rgb(0xFFD27A), 0.9f);
          Glow(cv, wx + 6, wy + 5, 18, Rgb(0xFFB347), 0.25f);
        }
    // A negative step lets houses overlap, a positive one leaves a gap. With widths of at least 50
    // the loop advances by 44 or more and so ends.
    x += w + rng.Range(-6, 10);
  }
}

void MakeTitle(const fs::path& out) {
  Canvas cv(kW, kH);
  VerticalGradient(cv, {{0.f, Rgb(0x1B1446)}, {0.35f, Rgb(0x5B2C6F)}, {0.65f, Rgb(0xE0645A)}, {0.85f, Rgb(0xFFB56B)},
                        {1.f, Rgb(0xFFD89A)}});
  // The scene is painted from back to front: sky, stars, glow, clouds, town, pole. Each later
  // layer covers the earlier ones, so the order of the calls is part of the picture.
  Stars(cv, 140, 250, 11, 0.9f);
  Glow(cv, 560, 470, 260, Rgb(0xFFD0A0), 0.35f);
  // Thin clouds lit from below.
  for (int y = 250; y < 460; ++y)
    for (int x = 0; x < kW; ++x) {
      // Noise cells much wider than high (120 by 18 and 40 by 8) stretch the blobs into flat
      // streaks.
      float n = ValueNoise(x / 120.f, y / 18.f, 3) * 0.7f + ValueNoise(x / 40.f, y / 8.f, 4) * 0.3f;
      // Only noise above 0.55 shows. The last two factors fade the layer in over rows 250 to 330
      // and out over 420 to 460, so that it has no visible border.
      float a = Smooth(0.55f, 0.8f, n) * 0.5f * Smooth(250, 330, float(y)) * (1 - Smooth(420, 460, float(y)));
      cv.Blend(x, y, MixC(Rgb(0xFF9A7A), Rgb(0xFFE0B0), float(y - 250) / 210.f), a);
    }
  TownSilhouette(cv, 560, 90, Rgb(0x24142E), 5, true);
  // A utility pole with wires, a summer evening in a small town.
  FillShape(cv, 120, 300, 140, kH, RoundBox(130, 450, 6, 150, 2), Rgb(0x1A0F22));
  FillShape(cv, 100, 320, 162, 340, RoundBox(130, 330, 28, 4, 2), Rgb(0x1A0F22));
  for (int x = 0; x < kW; ++x) {
    float y1 = 330 + 0.00012f * (x - 460) * (x - 460) - 25;
    float y2 = y1 + 12;
    // Each call may touch only column x, so the round caps of neighbouring pieces do not blend
    // twice and thicken the soft edge.
    for (float y : {y1, y2}) FillShape(cv, x, int(y) - 2, x + 1, int(y) + 3, Capsule(float(x), y, x + 1.f, y, 0.6f), Rgb(0x1A0F22));
  }
  WriteBmp24(out / "bg" / "title.bmp", cv);
}

void MakeRoom(const fs::path& out) {
  Canvas cv(kW, kH);
  // Wall in warm evening light.
  VerticalGradient(cv, {{0.f, Rgb(0xB98A6A)}, {0.7f, Rgb(0xD9A27A)}, {1.f, Rgb(0xC08560)}}, 0, 460);
  // Floor boards.
  for (int y = 460; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      float* p = cv.At(x, y);
      float board = std::fmod(float(x) + (y - 460) * 0.9f * (x - 400) / 400.f, 90.f) < 2.f ? 0.7f : 1.f;
      // Noise cells of 30 by 3 pixels give long streaks along the boards, varying the brightness
      // between 0.92 and 1.
      float grain = 0.92f + 0.08f * ValueNoise(x / 30.f, y / 3.f, 9);
      Colour c = Scale(MixC(Rgb(0x8A5A3A), Rgb(0x6A4028), float(y - 460) / 140.f), board * grain);
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1;
    }
  FillShape(cv, 0, 452, kW, 468, RoundBox(400, 460, 400, 6, 0), Rgb(0x5A3A26));
  // The window: orange sky, a far town, the frame.
  const float wx0 = 90, wy0 = 70, wx1 = 470, wy1 = 360;
  for (int y = int(wy0); y < int(wy1); ++y)
    for (int x = int(wx0); x < int(wx1); ++x) {
      float t = (y - wy0) / (wy1 - wy0);
      // Two ramps that overlap: violet turns to orange over the upper 60 percent, and the result
      // turns to yellow from the middle down.
      Colour c = MixC(MixC(Rgb(0x6A4C9C), Rgb(0xF07850), Smooth(0, 0.6f, t)), Rgb(0xFFC27A), Smooth(0.5f, 1, t));
      float* p = cv.At(x, y);
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1;
    }
  Glow(cv, 330, 300, 120, Rgb(0xFFE0A0), 0.6f);
  {
    // The silhouette spans the full width and reaches the bottom of the canvas, so it is drawn on
    // a transparent canvas of its own and only the part inside the window is copied over.
    Canvas town(kW, kH);
    TownSilhouette(town, 345, 45, Rgb(0x4A2A3A), 21, false);
    for (int y = int(wy0); y < int(wy1); ++y)
      for (int x = int(wx0); x < int(wx1); ++x) {
        const float* p = town.At(x, y);
        cv.Blend(x, y, {p[0], p[1], p[2]}, p[3]);
      }
  }
  Colour frame = Rgb(0xF2E6D8), frameLine = Rgb(0x7A5A48);
  // Takes a centre and half sizes. The frame is drawn after the view so that it covers the view's
  // hard edges.
  auto bar = [&](float cx, float cy, float hw, float hh) {
    Part(cv, int(cx - hw), int(cy - hh), int(cx + hw) + 1, int(cy + hh) + 1, RoundBox(cx, cy, hw, hh, 1), frame, frameLine,
         1.5f);
  };
  bar((wx0 + wx1) / 2, wy0, (wx1 - wx0) / 2 + 10, 8);
  bar((wx0 + wx1) / 2, wy1, (wx1 - wx0) / 2 + 10, 10);
  bar(wx0, (wy0 + wy1) / 2, 8, (wy1 - wy0) / 2);
  bar(wx1, (wy0 + wy1) / 2, 8, (wy1 - wy0) / 2);
  bar((wx0 + wx1) / 2, (wy0 + wy1) / 2, 5, (wy1 - wy0) / 2);
  // A curtain on the right of the window.
  FillShape(cv, 470, 50, 560, 420,
            Polygon({{472, 56}, {540, 56}, {556, 200}, {530, 410}, {480, 414}, {492, 220}}), Rgb(0x7FA7C9), 0.95f);
  for (int i = 0; i < 4; ++i)
    FillShape(cv, 470, 50, 560, 420, Capsule(488 + i * 14.f, 70, 496 + i * 12.f, 400, 1.5f), Rgb(0x5A7FA0), 0.6f);
  // Sunlight patch from the window on the wall and the floor.
  FillPoly(cv, {{470, 360}, {90, 360}, {300, 600}, {760, 600}}, Rgb(0xFFC080), 0.18f);
  // A desk with a lamp and a calendar on the wall.
  Part(cv, 560, 330, 790, 600, RoundBox(675, 345, 110, 12, 3), Rgb(0x9A6A48), Rgb(0x4A2E1E), 2);
  Part(cv, 570, 355, 600, 600, RoundBox(585, 480, 12, 125, 2), Rgb(0x8A5A3A), Rgb(0x4A2E1E), 2);
  Part(cv, 750, 355, 780, 600, RoundBox(765, 480, 12, 125, 2), Rgb(0x8A5A3A), Rgb(0x4A2E1E), 2);
  Part(cv, 640, 250, 700, 335, Capsule(670, 330, 690, 275, 4), Rgb(0x3A3A44), Rgb(0x202028), 1.5f);
  Part(cv, 660, 240, 730, 290, Polygon({{672, 250}, {716, 240}, {728, 282}, {690, 290}}), Rgb(0xE8D070), Rgb(0x806A30), 1.5f);
  Part(cv, 600, 90, 720, 230, RoundBox(660, 160, 55, 65, 3), Rgb(0xFAF7F0), Rgb(0x6A5A50), 2);
  FillShape(cv, 600, 90, 720, 130, RoundBox(660, 112, 55, 16, 3), Rgb(0xD04040));
  // Four rows of six days, 16 pixels apart across and 18 down; the very last one is marked in red.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c)
      FillShape(cv, 600, 130, 720, 230, RoundBox(620 + c * 16.f, 146 + r * 18.f, 5, 5, 1),
                (r == 3 && c == 5) ? Rgb(0xD04040) : Rgb(0xB0A8A0), 0.9f);
  // Shading toward the corners.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The distance is 1 on an ellipse of 520 by 420 around the centre. In a corner d is about
      // 1.05, which Smooth turns into 0.71 and the factor into an alpha of 0.35. It runs last so
      // that it darkens everything alike.
      float d = std::hypot((x - 400) / 520.f, (y - 300) / 420.f);
      cv.Blend(x, y, Rgb(0x2A1020), Smooth(0.6f, 1.3f, d) * 0.5f);
    }
  WriteBmp24(out / "bg" / "room.bmp", cv);
}

void MakeStreet(const fs::path& out) {
  Canvas cv(kW, kH);
  // The sky ends at row 330, exactly where the road loop begins; together they make every pixel
  // opaque.
  VerticalGradient(cv, {{0.f, Rgb(0x060A22)}, {0.5f, Rgb(0x14194A)}, {1.f, Rgb(0x2A2050)}}, 0, 330);
  Stars(cv, 60, 200, 31, 0.6f);
  // Road in perspective toward a vanishing point.
  const float vx = 400, vy = 330;
  for (int y = 330; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      float t = float(y - 330) / 270.f;
      Colour c = MixC(Rgb(0x2A2434), Rgb(0x4A3A40), t);
      // Dividing by the distance from the horizon makes the centre line narrow with depth: about 5
      // pixels to each side at the bottom, one pixel at row 330, where the max prevents a division
      // by zero. The dashes shorten toward the horizon because the fmod argument changes faster
      // where t is small.
      float lane = std::fabs((x - vx) / std::max(1.f, (y - vy))) < 0.02f && std::fmod(float(y) * 0.3f / (t + 0.1f), 10.f) < 5 ? 1.f : 0.f;
      c = MixC(c, Rgb(0x9A8A70), lane * 0.5f);
      float* p = cv.At(x, y);
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1;
    }
  // Shop fronts on both sides, lit from inside.
  auto side = [&](bool left) {
    for (int i = 0; i < 5; ++i) {
      float depth = i / 5.f;
      float xNear = left ? 0 + i * 62.f : kW - i * 62.f;
      float xFar = left ? xNear + 62 : xNear - 62;
      // A piece's far edge is the next one's near edge, so the walls join: piece 0 runs from 40 to
      // 92 at the top and from 600 to 552 at the bottom, and piece 1 starts at 92 and 552.
      float topNear = 40 + i * 52.f, topFar = topNear + 52;
      float botNear = 600 - i * 48.f, botFar = botNear - 48;
      Colour wall = MixC(Rgb(0x2A1E30), Rgb(0x1A1428), depth);
      FillPoly(cv, {{xNear, topNear}, {xFar, topFar}, {xFar, botFar}, {xNear, botNear}}, wall);
      // Lit shop window.
      float wt = 0.45f, wb = 0.85f;
      // The corners are interpolated along the piece's own near and far edges, so the window
      // follows the same perspective as the wall.
      FillPoly(cv,
               {{Mix(xNear, xFar, 0.12f), Mix(topNear, botNear, wt)},
                         {Mix(xNear, xFar, 0.88f), Mix(topFar, botFar, wt)},
                         {Mix(xNear, xFar, 0.88f), Mix(topFar, botFar, wb)},
                         {Mix(xNear, xFar, 0.12f), Mix(topNear, botNear, wb)}},
                MixC(Rgb(0xFFC870), Rgb(0xFF9050), depth), 0.85f);
      Glow(cv, Mix(xNear, xFar, 0.5f), Mix(Mix(topNear, botNear, 0.65f), Mix(topFar, botFar, 0.65f), 0.5f), 90 - i * 10.f,
           Rgb(0xFFB060), 0.25f);
    }
  };
  side(true);
  side(false);
  // Strings of paper lanterns across the street.
  for (int row = 0; row < 3; ++row) {
    // Rows farther away hang lower, sag less, span less and carry smaller lanterns.
    float y0 = 70 + row * 70.f, sag = 40 - row * 10.f;
    float xl = 0 + row * 90.f, xr = kW - row * 90.f;
    float size = 1.f - row * 0.25f;
    for (int x = int(xl); x < int(xr); ++x) {
      float t = (x - xl) / (xr - xl);
      // 4t(1 - t) is 0 at both ends and 1 in the middle, so the first string drops from 70 to 110.
      // The lanterns below use the same curve to stay on the string.
      float y = y0 + sag * 4 * t * (1 - t);
      cv.Blend(x, int(y), Rgb(0x101018), 0.9f);
    }
    // 9, 7 and 5 sections. As k runs from 1 to n - 1, the ends stay free and 8, 6 and 4 lanterns
    // hang.
    int n = 9 - row * 2;
    for (int k = 1; k < n; ++k) {
      float t = float(k) / n;
      float x = Mix(xl, xr, t), y = y0 + sag * 4 * t * (1 - t) + 14 * size;
      // The wide glow goes under the lantern, the small bright spot at the end over it.
      Glow(cv, x, y, 60 * size, Rgb(0xFF7040), 0.35f);
      Part(cv, int(x - 16), int(y - 20), int(x + 17), int(y + 21), Ellipse(x, y, 12 * size, 15 * size),
           MixC(Rgb(0xFF5A3A), Rgb(0xFFB070), 0.3f), Rgb(0x601A10), 1.2f);
      FillShape(cv, int(x - 8), int(y - 18), int(x + 9), int(y + 19), RoundBox(x, y - 14 * size, 6 * size, 2.5f * size, 1),
                Rgb(0x201010));
      FillShape(cv, int(x - 8), int(y - 18), int(x + 9), int(y + 19), RoundBox(x, y + 14 * size, 6 * size, 2.5f * size, 1),
                Rgb(0x201010));
      Glow(cv, x - 3 * size, y - 4 * size, 8 * size, Rgb(0xFFF0C0), 0.7f);
    }
  }
  WriteBmp24(out / "bg" / "street.bmp", cv);
}

// The seed only shapes the small bumps of the ridge. The night and the dawn picture pass the same
// one, so both show the same hill.
void HillSilhouette(Canvas& cv, Colour c, uint32_t seed) {
  for (int x = 0; x < kW; ++x) {
    // A bell-shaped rise of 60 pixels around x = 560 on a base line at 430; the noise lowers the
    // ridge by up to 10.
    float top = 430 - 60 * std::exp(-((x - 560) * (x - 560)) / 60000.f) + 10 * ValueNoise(x / 60.f, 0, int(seed));
    // The first row is covered only in part, which smooths the ridge: for top = 372.25, row 372
    // gets alpha 0.75 and the rows below get 1.
    for (int y = int(top); y < kH; ++y) cv.Blend(x, y, c, y == int(top) ? 1.f - (top - int(top)) : 1.f);
  }
  // A lone tree on the hill.
  FillShape(cv, 540, 300, 580, 400, RoundBox(560, 360, 5, 40, 2), c);
  // Overlapping circles of one opaque colour merge into a single crown. Each entry is an offset
  // from (560, 330) and a radius.
  for (auto [dx, dy, r] : std::vector<std::array<float, 3>>{{0, -10, 30}, {-25, 5, 22}, {25, 2, 24}, {-8, -35, 20}, {14, -28, 18}})
    FillShape(cv, int(560 + dx - r - 2), int(330 + dy - r - 2), int(560 + dx + r + 2), int(330 + dy + r + 2),
              Circle(560 + dx, 330 + dy, r), c);
}

void MakeHill(const fs::path& out) {
  Canvas cv(kW, kH);
  VerticalGradient(cv, {{0.f, Rgb(0x02041A)}, {0.6f, Rgb(0x0C1A48)}, {1.f, Rgb(0x28386A)}}, 0, kH);
  Stars(cv, 420, 440, 41, 1.f);
  // The milky way as a soft band.
  for (int y = 0; y < 440; ++y)
    for (int x = 0; x < kW; ++x) {
      // The band's middle line falls by 0.45 per column from (100, 60). d reaches 1 at 70 pixels
      // above or below it, where the band has faded out.
      float d = std::fabs((y - 60) - (x - 100) * 0.45f) / 70.f;
      float n = ValueNoise(x / 50.f, y / 50.f, 42);
      cv.Blend(x, y, Rgb(0xB8C8FF), (1 - Smooth(0, 1, d)) * 0.18f * (0.5f + n));
    }
  // The moon.
  Glow(cv, 150, 110, 120, Rgb(0xC8D8FF), 0.25f);
  FillShape(cv, 110, 70, 190, 150, Circle(150, 110, 30), Rgb(0xF4F2E0));
  HillSilhouette(cv, Rgb(0x05060E), 44);
  // Town lights below the hill and lanterns along the river.
  Rng rng(43);
  // The hill is opaque, so these lights must come after it. Rows from 470 down lie below the whole
  // ridge.
  for (int i = 0; i < 160; ++i) {
    float x = rng.Range(0, kW), y = rng.Range(470, 590);
    Colour c = rng.Uniform() < 0.3f ? Rgb(0xFF8050) : Rgb(0xFFD890);
    Glow(cv, x, y, rng.Range(3, 8), c, 0.8f);
  }
  for (int i = 0; i < 40; ++i) {
    // The lanterns are 20 pixels apart on a sine that swings between rows 515 and 565.
    float t = i / 40.f;
    float x = t * kW, y = 540 + 25 * std::sin(t * 5.f);
    Glow(cv, x, y, 10, Rgb(0xFF6A3A), 0.9f);
  }
  WriteBmp24(out / "bg" / "hill.bmp", cv);
}

void MakeDawn(const fs::path& out) {
  Canvas cv(kW, kH);
  VerticalGradient(cv, {{0.f, Rgb(0x2A4A8A)}, {0.35f, Rgb(0x8AA0D0)}, {0.6f, Rgb(0xF0B0A0)}, {0.75f, Rgb(0xFFD09A)},
                        {1.f, Rgb(0xFFE8C0)}});
  Stars(cv, 25, 120, 51, 0.35f);
  Glow(cv, 250, 370, 320, Rgb(0xFFE0A0), 0.55f);
  // The sun is drawn before the cloud streaks and the hill, so both can pass in front of it.
  FillShape(cv, 200, 320, 300, 420, Circle(250, 370, 34), Rgb(0xFFF4D8));
  for (int y = 200; y < 420; ++y)
    for (int x = 0; x < kW; ++x) {
      float n = ValueNoise(x / 150.f, y / 14.f, 52);
      cv.Blend(x, y, MixC(Rgb(0xFFA0A0), Rgb(0xFFE0C0), float(y - 200) / 220.f), Smooth(0.6f, 0.85f, n) * 0.55f);
    }
  HillSilhouette(cv, Rgb(0x3A2A4A), 44);
  WriteBmp24(out / "bg" / "dawn.bmp", cv);
}

void MakePlain(const fs::path& out) {
  // Alpha 1 is needed: WriteBmp24 composites over black, so white on the default transparent
  // canvas would be written as black.
  Canvas black(kW, kH, {0, 0, 0}, 1), white(kW, kH, {1, 1, 1}, 1);
  WriteBmp24(out / "bg" / "black.bmp", black);
  WriteBmp24(out / "bg" / "white.bmp", white);
}

// ---------------------------------------------------------------------------------------------------------------
// Characters (400 x 600, 32-bit with per-pixel alpha; the figure stands on the bottom edge, centred on x = 200)

struct Look {
  // Filled by position, so the order here must match the lists in MakeCharacters. The ...Line
  // colours are the outlines that Part draws around the fill before them.
  Colour hair, hairLine, skin, skinLine, cloth, clothLine, accent, eye;
  // longHair selects the hair and its flower; girl selects the clothes, the larger eyes and the
  // blush. accent is read only in those two branches.
  bool longHair, girl;
};

enum class Face { Normal, Smile, Sad, Serious };

void Eye(Canvas& cv, float cx, float cy, bool girl, Face face, Colour iris, bool left) {
  Colour line = Rgb(0x2A1A1A);
  // A smiling eye is a single closed arc. The early return also leaves out the brows.
  if (face == Face::Smile) {
    FillShape(cv, int(cx - 20), int(cy - 16), int(cx + 21), int(cy + 16), Arc(cx, cy + 6, 13, -kPi * 0.9f, -kPi * 0.1f, 2.4f),
              line);
    return;
  }
  float ry = girl ? 15.f : 11.f, rx = girl ? 10.f : 9.f;
  if (face == Face::Sad) ry *= 0.8f;
  // Stacked from back to front: a dark ellipse 2 pixels larger as the rim, the white, the iris,
  // the pupil and a highlight.
  FillShape(cv, int(cx - 16), int(cy - 20), int(cx + 17), int(cy + 20), Ellipse(cx, cy, rx + 2, ry + 2), line);
  FillShape(cv, int(cx - 16), int(cy - 20), int(cx + 17), int(cy + 20), Ellipse(cx, cy, rx, ry), Rgb(0xFFFFFF));
  FillShape(cv, int(cx - 16), int(cy - 20), int(cx + 17), int(cy + 20), Ellipse(cx, cy + 2, rx * 0.78f, ry * 0.82f), iris);
  FillShape(cv, int(cx - 16), int(cy - 20), int(cx + 17), int(cy + 20), Ellipse(cx, cy + 3, rx * 0.38f, ry * 0.42f),
            Scale(iris, 0.35f));
  FillShape(cv, int(cx - 16), int(cy - 20), int(cx + 17), int(cy + 20), Circle(cx - rx * 0.3f, cy - ry * 0.35f, 2.8f),
            Rgb(0xFFFFFF));
  // Upper lid.
  FillShape(cv, int(cx - 18), int(cy - 22), int(cx + 19), int(cy), Arc(cx, cy + ry * 0.6f, rx + ry * 0.5f, -kPi * 0.85f,
                                                                         -kPi * 0.15f, 2.2f),
            line);
  // Brows tell the mood.
  float s = left ? 1.f : -1.f;
  // On the left eye Sad puts the brow's outer end 6 lower and the inner end 6 higher; Serious
  // pulls the inner end down by 5.
  float tilt = face == Face::Sad ? -6.f : (face == Face::Serious ? 5.f : 0.f);
  FillShape(cv, int(cx - 20), int(cy - 40), int(cx + 21), int(cy - 14),
            Capsule(cx - 11, cy - ry - 9 - tilt * s, cx + 11, cy - ry - 9 + tilt * s, 2.2f), line);
}

void Figure(const fs::path& path, const Look& lk, Face face) {
  // Layers from back to front: long hair, body, neck, clothes, head, fringe, face. The back hair
  // has to come before the body and the fringe after the head. Nothing outside the figure is
  // painted, so it stays transparent.
  Canvas cv(400, 600);
  const float cx = 200, headY = 230;
  // Long hair behind the body.
  if (lk.longHair)
    Part(cv, 90, 140, 310, 520,
         Polygon({{112, 230}, {288, 230}, {300, 420}, {276, 500}, {200, 470}, {124, 500}, {100, 420}}), lk.hair, lk.hairLine,
         3);
  // Body.
  Sdf torso = Polygon({{cx - 62, 330}, {cx + 62, 330}, {cx + 122, 420}, {cx + 140, 600}, {cx - 140, 600}, {cx - 122, 420}});
  Part(cv, 50, 320, 350, 600, torso, lk.cloth, lk.clothLine, 3);
  Part(cv, 165, 290, 236, 350, RoundBox(cx, 318, 22, 30, 8), lk.skin, lk.skinLine, 2.5f);
  if (lk.girl) {
    // A yukata: crossed collar, a sash and a pattern of pale blossoms.
    Part(cv, 120, 330, 280, 500, Polygon({{cx - 40, 332}, {cx + 8, 420}, {cx - 8, 430}, {cx - 56, 340}}), Rgb(0xFFF4F0),
         lk.clothLine, 2);
    Part(cv, 120, 330, 280, 500, Polygon({{cx + 40, 332}, {cx + 56, 340}, {cx + 4, 432}, {cx - 10, 420}}), Rgb(0xFFF4F0),
         lk.clothLine, 2);
    Part(cv, 60, 470, 340, 540, Polygon({{cx - 132, 478}, {cx + 132, 478}, {cx + 136, 530}, {cx - 136, 530}}), lk.accent,
         Rgb(0x8A6A20), 2.5f);
    // A generator of its own with a fixed seed: the blossoms sit at the same places in each
    // picture of a figure, so the cloth does not change with the expression.
    Rng rng(7);
    for (int i = 0; i < 14; ++i) {
      float x = rng.Range(80, 320), y = rng.Range(350, 600);
      // The sash lies in these rows and was drawn already, so blossoms there would sit on top of
      // it. Both coordinates are drawn before the tests, so a rejected blossom does not shift the
      // later ones.
      if (y > 470 && y < 540) continue;
      // The torso shape serves as a test here: the distance is negative inside, so only centres at
      // least 8 pixels within the outline pass.
      if (torso(x, y) > -8) continue;
      for (int p = 0; p < 5; ++p) {
        // Five petals 72 degrees apart on a circle of radius 6.
        float a = p * 2 * kPi / 5;
        FillShape(cv, int(x - 14), int(y - 14), int(x + 15), int(y + 15), Circle(x + 6 * std::cos(a), y + 6 * std::sin(a), 4.5f),
                  Rgb(0xFFE0EC), 0.9f);
      }
      FillShape(cv, int(x - 4), int(y - 4), int(x + 5), int(y + 5), Circle(x, y, 2.5f), lk.accent);
    }
  } else {
    // A short-sleeved shirt open over a T-shirt.
    Part(cv, 140, 330, 260, 600, Polygon({{cx - 44, 334}, {cx + 44, 334}, {cx + 50, 600}, {cx - 50, 600}}), Rgb(0x3A4A6A),
         lk.clothLine, 2);
    Part(cv, 120, 326, 200, 420, Polygon({{cx - 60, 330}, {cx - 30, 330}, {cx - 4, 400}, {cx - 30, 410}}), lk.cloth,
         lk.clothLine, 2.5f);
    Part(cv, 200, 326, 280, 420, Polygon({{cx + 60, 330}, {cx + 30, 330}, {cx + 4, 400}, {cx + 30, 410}}), lk.cloth,
         lk.clothLine, 2.5f);
    for (int i = 0; i < 4; ++i)
      FillShape(cv, 180, 400, 230, 600, Circle(cx + 36, 430 + i * 42.f, 4), lk.clothLine);
  }
  // Head.
  Part(cv, 100, 120, 300, 340, Ellipse(cx, headY, 80, 92), lk.skin, lk.skinLine, 3);
  Part(cv, 104, 220, 130, 270, Ellipse(118, 244, 10, 16), lk.skin, lk.skinLine, 2);
  Part(cv, 270, 220, 296, 270, Ellipse(282, 244, 10, 16), lk.skin, lk.skinLine, 2);
  // Hair on top and bangs.
  if (lk.longHair) {
    Part(cv, 100, 120, 300, 260,
         Polygon({{112, 250}, {116, 190}, {150, 146}, {200, 132}, {250, 146}, {284, 190}, {288, 250}, {268, 210},
                  {240, 232}, {226, 196}, {200, 222}, {176, 194}, {150, 232}, {130, 206}}),
         lk.hair, lk.hairLine, 3);
    // A flower ornament.
    for (int p = 0; p < 5; ++p) {
      // The quarter turn back makes the first petal point straight up, as y grows downward.
      float a = p * 2 * kPi / 5 - kPi / 2;
      Part(cv, 240, 140, 300, 200, Circle(266 + 10 * std::cos(a), 168 + 10 * std::sin(a), 8), Rgb(0xFFFFFF), Rgb(0xC06080),
           1.5f);
    }
    // Covers the place where the five outlined petals meet.
    FillShape(cv, 250, 150, 285, 185, Circle(266, 168, 5), lk.accent);
  } else {
    Part(cv, 100, 110, 300, 260,
         Polygon({{114, 236}, {110, 180}, {136, 140}, {180, 122}, {236, 124}, {276, 150}, {292, 196}, {286, 238},
                  {268, 200}, {252, 226}, {236, 190}, {214, 220}, {196, 186}, {172, 222}, {158, 188}, {136, 226}}),
         lk.hair, lk.hairLine, 3);
    // A cowlick.
    Part(cv, 180, 96, 240, 140, Polygon({{196, 128}, {214, 100}, {222, 108}, {214, 130}}), lk.hair, lk.hairLine, 2.5f);
  }
  // Face.
  Eye(cv, 166, 252, lk.girl, face, lk.eye, true);
  Eye(cv, 234, 252, lk.girl, face, lk.eye, false);
  if (lk.girl)
    for (float bx : {150.f, 250.f})
      FillShape(cv, int(bx - 16), 266, int(bx + 17), 296, Ellipse(bx, 282, 14, 7), Rgb(0xFF8090), 0.35f);
  Colour mouth = Rgb(0x7A2A2A);
  // Smile and Normal use positive angles, the lower half of a circle, so the corners turn up; Sad
  // uses the upper half and turns them down. Serious is a straight stroke.
  switch (face) {
    case Face::Smile:
      FillShape(cv, 180, 280, 221, 310, Arc(cx, 284, 14, kPi * 0.15f, kPi * 0.85f, 2.2f), mouth);
      break;
    case Face::Sad:
      FillShape(cv, 180, 290, 221, 320, Arc(cx, 310, 12, -kPi * 0.8f, -kPi * 0.2f, 2.f), mouth);
      break;
    case Face::Serious:
      FillShape(cv, 186, 296, 215, 304, Capsule(190, 300, 210, 300, 1.8f), mouth);
      break;
    case Face::Normal:
      FillShape(cv, 184, 286, 217, 306, Arc(cx, 290, 10, kPi * 0.2f, kPi * 0.8f, 2.f), mouth);
      break;
  }
  WriteBmp32(path, cv);
}

void MakeCharacters(const fs::path& out) {
  // The values follow the declaration order of Look; the colours share one type, so a swapped pair
  // would still compile.
  Look minato{Rgb(0x27304A), Rgb(0x10141F), Rgb(0xF6D9C2), Rgb(0x9A6A58), Rgb(0xF2F4F8), Rgb(0x4A5468),
              Rgb(0x4A7ACF), Rgb(0x3A4A7A), false, false};
  Look yuzuha{Rgb(0xB8642E), Rgb(0x5A2A10), Rgb(0xFBE0CE), Rgb(0xA06A58), Rgb(0xE0506A), Rgb(0x6A1A2A),
              Rgb(0xF2C24A), Rgb(0x8A4A2A), true, true};
  Figure(out / "chr" / "minato_a.bmp", minato, Face::Normal);
  Figure(out / "chr" / "minato_b.bmp", minato, Face::Serious);
  Figure(out / "chr" / "yuzuha_a.bmp", yuzuha, Face::Smile);
  Figure(out / "chr" / "yuzuha_b.bmp", yuzuha, Face::Sad);
}

// ---------------------------------------------------------------------------------------------------------------
// Interface pictures (32-bit with partial alpha)

void Panel(Canvas& cv, float x0, float y0, float x1, float y1, float r, Colour fill, float fillA, Colour border, float borderA) {
  // The same box shape serves the fill and the border, so the two always run parallel.
  Sdf box = RoundBox((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, r);
  FillShape(cv, int(x0) - 2, int(y0) - 2, int(x1) + 3, int(y1) + 3, box, fill, fillA);
  // Turns the edge into a stripe: the value is negative where the box distance lies between -3 and
  // -1, so the border is 2 pixels wide and leaves one pixel of fill outside it. The lambda refers
  // to the local box, which is fine because FillShape is done with it before returning.
  FillShape(cv, int(x0) - 2, int(y0) - 2, int(x1) + 3, int(y1) + 3,
            [&](float x, float y) { return std::fabs(box(x, y) + 2.f) - 1.f; }, border, borderA);
}

void MakeInterface(const fs::path& out) {
  {
    // Message window: a dark translucent panel with a lighter rim, transparent around it.
    Canvas cv(800, 200);
    Panel(cv, 16, 10, 784, 192, 14, Rgb(0x101830), 0.78f, Rgb(0xC8D4F0), 0.85f);
    // A sheen that fades from alpha 0.25 at row 12 to almost nothing at row 189.
    for (int y = 12; y < 190; ++y)
      for (int x = 18; x < 782; ++x) cv.Blend(x, y, Rgb(0x304070), 0.25f * (1.f - (y - 12) / 178.f));
    WriteBmp32(out / "sys" / "meswin.bmp", cv);
  }
  {
    Canvas cv(200, 44);
    Panel(cv, 2, 2, 198, 42, 10, Rgb(0x3A2A5A), 0.88f, Rgb(0xF0C8E0), 0.9f);
    WriteBmp32(out / "sys" / "name.bmp", cv);
  }
  {
    // Wait icon: a pale diamond; the auto-read image: a green disc with a play triangle.
    Canvas icon(24, 28), autoIcon(24, 28);
    Part(icon, 0, 0, 24, 28, Polygon({{12, 7}, {20, 17}, {12, 27}, {4, 17}}), Rgb(0xFFF0A0), Rgb(0x806020), 1.2f);
    Part(autoIcon, 0, 0, 24, 28, Circle(12, 17, 9.5f), Rgb(0x70E0A0), Rgb(0x206040), 1.2f);
    FillShape(autoIcon, 0, 0, 24, 28, Polygon({{9, 12}, {17, 17}, {9, 22}}), Rgb(0x104020));
    WriteBmp32(out / "sys" / "wait.bmp", icon);
    WriteBmp32(out / "sys" / "wait_auto.bmp", autoIcon);
  }
  {
    // Backdrop of the backlog view with three entry slots.
    Canvas cv(800, 600, Rgb(0x080C1C), 0.9f);
    // Slots 164 high at a pitch of 180: rows 20 to 184, 200 to 364 and 380 to 544.
    for (int i = 0; i < 3; ++i) Panel(cv, 24, 20 + i * 180.f, 776, 184 + i * 180.f, 10, Rgb(0x1A2448), 0.6f, Rgb(0x8090C0), 0.6f);
    WriteBmp32(out / "sys" / "logbg.bmp", cv);
  }
  {
    Canvas cv(800, 600, Rgb(0x141A30), 0.94f);
    Panel(cv, 40, 40, 760, 560, 16, Rgb(0x202A50), 0.7f, Rgb(0xC8D4F0), 0.8f);
    WriteBmp32(out / "sys" / "config_bg.bmp", cv);
  }
  {
    // Choice buttons: normal and hot.
    Canvas normal(560, 48), hot(560, 48);
    Panel(normal, 2, 2, 558, 46, 12, Rgb(0x203060), 0.8f, Rgb(0xC8D4F0), 0.9f);
    Panel(hot, 2, 2, 558, 46, 12, Rgb(0xC05070), 0.88f, Rgb(0xFFE8F0), 1.f);
    WriteBmp32(out / "sys" / "choice.bmp", normal);
    WriteBmp32(out / "sys" / "choice_hot.bmp", hot);
  }
  {
    // Bars: a track of 400 x 24 and a thumb of 32 x 24 at rest and hot.
    Canvas track(400, 24), thumb(32, 24), thumbHot(32, 24);
    // The groove is 8 high with a radius of 4, so its ends are fully round. The rest of the 24
    // rows stays transparent, which makes the track as tall as the thumb.
    Panel(track, 2, 8, 398, 16, 4, Rgb(0x0A0E1E), 0.8f, Rgb(0x8090C0), 0.9f);
    Part(thumb, 0, 0, 32, 24, RoundBox(16, 12, 12, 9, 5), Rgb(0xD8E0F8), Rgb(0x404A70), 1.5f);
    Part(thumbHot, 0, 0, 32, 24, RoundBox(16, 12, 12, 9, 5), Rgb(0xFFC0D8), Rgb(0x703050), 1.5f);
    WriteBmp32(out / "sys" / "bar_track.bmp", track);
    WriteBmp32(out / "sys" / "bar_thumb.bmp", thumb);
    WriteBmp32(out / "sys" / "bar_thumb_hot.bmp", thumbHot);
  }
}

// The menus: title menu buttons, save and load slots, the picture of an empty slot, the name entry panel.
void MakeMenus(const fs::path& out) {
  {
    // Title menu buttons, 240 x 44: a dusky panel, and lit in evening orange under the pointer.
    Canvas normal(240, 44), hot(240, 44);
    Panel(normal, 2, 2, 238, 42, 20, Rgb(0x2A1A40), 0.72f, Rgb(0xF8D8C0), 0.85f);
    Panel(hot, 2, 2, 238, 42, 20, Rgb(0xD0604A), 0.9f, Rgb(0xFFF0D8), 1.f);
    // Both states get the same ornaments at the same places, so only the colours differ between
    // them.
    for (Canvas* cv : {&normal, &hot})
      for (float x : {22.f, 218.f}) FillShape(*cv, int(x) - 5, 16, int(x) + 6, 29, Polygon({{x, 17}, {x + 4, 22}, {x, 27}, {x - 4, 22}}), Rgb(0xFFE0B0), 0.9f);
    WriteBmp32(out / "sys" / "menu.bmp", normal);
    WriteBmp32(out / "sys" / "menu_hot.bmp", hot);
  }
  {
    // A save slot, 340 x 100: a frame for the 112 x 84 thumbnail on the left, the text on the right.
    Canvas normal(340, 100), hot(340, 100);
    Panel(normal, 2, 2, 338, 98, 10, Rgb(0x1A2448), 0.82f, Rgb(0x8090C0), 0.9f);
    Panel(hot, 2, 2, 338, 98, 10, Rgb(0x6A3050), 0.9f, Rgb(0xFFD0E0), 1.f);
    // The dark field measures 118 x 90, a rim of 3 pixels around a thumbnail of 112 x 84.
    for (Canvas* cv : {&normal, &hot}) FillShape(*cv, 4, 4, 126, 96, RoundBox(64, 50, 59, 45, 2), Rgb(0x000000), 0.6f);
    WriteBmp32(out / "sys" / "slot.bmp", normal);
    WriteBmp32(out / "sys" / "slot_hot.bmp", hot);
    // The picture of a slot that holds no game: dark, with a faint diagonal hatching.
    Canvas empty(112, 84, Rgb(0x101426), 1.f);
    // x + y is constant along a diagonal, so this gives stripes 2 wide that repeat every 12
    // pixels.
    for (int y = 0; y < 84; ++y)
      for (int x = 0; x < 112; ++x)
        if ((x + y) % 12 < 2) empty.Blend(x, y, Rgb(0x404C78), 0.6f);
    // Opaque from the start, so the 24-bit format loses nothing.
    WriteBmp24(out / "sys" / "noimage.bmp", empty);
  }
  {
    // The name entry panel, 520 x 220, and the quick save notice plate, 300 x 40.
    Canvas panel(520, 220);
    Panel(panel, 2, 2, 518, 218, 16, Rgb(0x141A30), 0.9f, Rgb(0xF0C8E0), 0.9f);
    WriteBmp32(out / "sys" / "entry.bmp", panel);
    Canvas plate(300, 40);
    Panel(plate, 2, 2, 298, 38, 12, Rgb(0x101830), 0.85f, Rgb(0xC8D4F0), 0.85f);
    WriteBmp32(out / "sys" / "notice.bmp", plate);
  }
}

// Sixteen wipe masks "obj\mask_A00.bmp" .. "mask_A15.bmp": a soft diagonal curtain drawn from the left. Where a mask
// is 255 the old picture stays, where it is 0 the new one shows.
void MakeMasks(const fs::path& out) {
  // For each pixel, the moment at which the curtain passes it. Computed once, since all sixteen
  // masks differ only in where the front stands. It grows from the lower left corner (about 0) to
  // the upper right (about 1), with noise of up to 0.02 either way to roughen the edge.
  std::vector<float> order(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      order[size_t(y) * kW + x] = (x + (kH - y) * 0.4f) / (kW + kH * 0.4f) + 0.04f * (ValueNoise(x / 24.f, y / 24.f, 61) - 0.5f);
  std::vector<uint8_t> mask(size_t(kW) * kH);
  for (int i = 0; i < 16; ++i) {
    // The front moves from -0.025 to 1.1 in steps of 0.075, with a soft edge of 0.1 on each side.
    // For i = 7 it stands at 0.5: pixels with order up to 0.4 are 0 and those from 0.6 are 255.
    float front = (i + 1) / 16.f * 1.2f - 0.1f;
    for (size_t p = 0; p < mask.size(); ++p) mask[p] = Byte(Smooth(front - 0.1f, front + 0.1f, order[p]));
    char name[32];
    std::snprintf(name, sizeof name, "mask_A%02d.bmp", i);
    WriteBmp8(out / "obj" / name, kW, kH, mask);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Sound

constexpr float kRate = 44100.f;

float Note(int midi) { return 440.f * std::pow(2.f, (midi - 69) / 12.f); }

// Adds a plucked or bell-like tone to a buffer of interleaved frames.
void AddTone(std::vector<float>& buf, int channels, float start, float dur, float freq, float amp, float pan, float decay,
             float bright) {
  // start must not be negative and buf must hold at least one frame, since the frame count is the
  // divisor of the wrap below.
  int s0 = int(start * kRate), n = int(dur * kRate);
  int frames = int(buf.size()) / channels;
  for (int i = 0; i < n; ++i) {
    int f = (s0 + i) % frames;  // wrap so that loops are seamless
    float t = i / kRate;
    // Three factors: an attack of 5 ms (t * 200 reaches 1), the exponential decay, and a linear
    // release over the last 33 ms. The first and last bring the tone to zero at its ends, so it
    // does not click.
    float env = std::min(1.f, t * 200.f) * std::exp(-t * decay) * std::min(1.f, (dur - t) * 30.f);
    float ph = 2 * kPi * freq * t;
    // The base tone plus its second and third harmonics; bright = 0 leaves a pure sine.
    float v = (std::sin(ph) + bright * 0.5f * std::sin(2 * ph) + bright * 0.25f * std::sin(3 * ph)) * amp * env;
    // Tones are added to what is there, so any number can overlap. The sum may exceed 1 until
    // Normalise scales it. Mono ignores pan.
    if (channels == 1) {
      buf[f] += v;
    } else {
      // The factors come to 1 - pan and 1 + pan: a centred tone is at full level on both sides,
      // and pan = 0.4 gives 0.6 left and 1.4 right.
      buf[f * 2] += v * (1 - pan) * 0.5f * 2;
      buf[f * 2 + 1] += v * (1 + pan) * 0.5f * 2;
    }
  }
}

void Normalise(std::vector<float>& buf, float peak) {
  // The tiny starting value keeps a silent buffer from dividing by zero; it simply stays silent.
  float m = 1e-6f;
  for (float v : buf) m = std::max(m, std::fabs(v));
  // Brings the loudest sample to exactly peak, raising quiet buffers as well. The amplitudes given
  // to AddTone therefore only matter relative to each other. It has to run after the last tone and
  // before WriteWav, which would clip a louder sum.
  for (float& v : buf) v *= peak / m;
}

struct Track {
  float bpm;
  // A chord must not be empty: its first note is also the bass note, and its size is used as a
  // divisor.
  std::vector<std::vector<int>> chords;  // one chord (MIDI notes) per bar
  // Eight entries make one bar, so eight chords go with 64 entries.
  std::vector<int> melody;               // one note per eighth, 0 = rest
  float bellMix;
  bool drums;
};

void MakeTrack(const fs::path& path, const Track& tr) {
  // At 84 beats per minute a beat lasts 0.714 s and a bar 2.857 s, so eight bars come to 22.9 s.
  float beat = 60.f / tr.bpm, bar = beat * 4;
  float length = bar * float(tr.chords.size());
  // Doubling after the truncation keeps the count even, so that no frame is left half.
  std::vector<float> buf(size_t(length * kRate) * 2, 0.f);
  for (size_t b = 0; b < tr.chords.size(); ++b) {
    float t0 = b * bar;
    // The arpeggio below cycles through the chord an octave up: three notes play as 0, 1, 2, 0, 1,
    // 2, 0, 1 over the eight eighths of the bar.
    const auto& ch = tr.chords[b];
    // Soft pad: the chord held for the bar.
    for (size_t k = 0; k < ch.size(); ++k)
      AddTone(buf, 2, t0, bar, Note(ch[k]), 0.10f, k % 2 ? 0.4f : -0.4f, 0.4f, 0.2f);
    // Bass on beats 1 and 3.
    AddTone(buf, 2, t0, beat * 2, Note(ch[0] - 12), 0.22f, 0, 1.5f, 0.6f);
    AddTone(buf, 2, t0 + beat * 2, beat * 2, Note(ch[0] - 12), 0.18f, 0, 1.5f, 0.6f);
    // Arpeggio in eighths.
    for (int e = 0; e < 8; ++e)
      AddTone(buf, 2, t0 + e * beat / 2, beat, Note(ch[e % ch.size()] + 12), 0.07f, e % 2 ? 0.5f : -0.5f, 5.f, 0.3f);
    // The beats alternate between 55 and 70 Hz, and the first beat of the bar is the loudest.
    if (tr.drums)
      for (int q = 0; q < 4; ++q) {
        // A low drum on each beat, like a festival taiko far away.
        AddTone(buf, 2, t0 + q * beat, 0.4f, q % 2 ? 70.f : 55.f, q == 0 ? 0.5f : 0.3f, 0, 9.f, 0.f);
      }
  }
  // The index alone sets the time: entry 8 starts the second bar. A note lasts 1.2 beats and so
  // rings into the following eighths; near the end of the track AddTone carries the rest over to
  // the beginning.
  for (size_t i = 0; i < tr.melody.size(); ++i)
    if (tr.melody[i])
      AddTone(buf, 2, i * beat / 2, beat * 1.2f, Note(tr.melody[i]), 0.16f, 0.1f, 2.5f, tr.bellMix);
  Normalise(buf, 0.6f);
  WriteWav(path, 2, buf);
}

void MakeMusic(const fs::path& out) {
  // m01: a quiet evening in the room.
  MakeTrack(out / "music" / "m01.wav",
            {84,
             {{65, 69, 72, 76}, {67, 71, 74}, {64, 67, 71}, {69, 72, 76}, {62, 65, 69, 72}, {67, 71, 74}, {60, 64, 67, 71},
              {60, 64, 67, 72}},
             {76, 0, 74, 72, 0, 74, 76, 0, 79, 0, 77, 76, 74, 0, 0, 0, 72, 0, 71, 72, 0, 74, 76, 0, 74, 0, 72, 0, 69, 0, 0, 0,
              72, 0, 74, 76, 0, 77, 76, 74, 72, 0, 0, 71, 72, 0, 74, 0, 76, 0, 74, 72, 0, 71, 72, 0, 72, 0, 0, 0, 0, 0, 0, 0},
             0.4f, false});
  // m02: the night of the festival (pentatonic, with drums).
  MakeTrack(out / "music" / "m02.wav",
            {100,
             {{62, 69, 74}, {60, 67, 72}, {62, 69, 74}, {57, 64, 69}, {58, 65, 70}, {60, 67, 72}, {62, 69, 74}, {62, 69, 74}},
             {74, 76, 79, 0, 81, 79, 76, 0, 74, 0, 72, 74, 76, 0, 0, 0, 79, 81, 84, 0, 81, 79, 76, 74, 72, 0, 74, 0, 69, 0, 0, 0,
              81, 0, 79, 76, 74, 0, 76, 0, 79, 0, 76, 74, 72, 0, 0, 0, 74, 76, 79, 0, 76, 74, 72, 69, 74, 0, 0, 0, 0, 0, 0, 0},
             0.9f, true});
  // m03: the title, the hill and the dawn.
  MakeTrack(out / "music" / "m03.wav",
            {72,
             {{60, 64, 67, 71}, {67, 71, 74}, {69, 72, 76}, {65, 69, 72, 76}, {60, 64, 67, 72}, {67, 71, 74}, {65, 69, 72},
              {60, 64, 67, 72}},
             {79, 0, 0, 76, 77, 0, 79, 0, 81, 0, 0, 79, 77, 0, 76, 0, 74, 0, 0, 76, 77, 0, 74, 0, 72, 0, 0, 0, 0, 0, 0, 0,
              79, 0, 0, 76, 77, 0, 79, 0, 84, 0, 0, 81, 79, 0, 77, 0, 76, 0, 0, 74, 72, 0, 74, 0, 72, 0, 0, 0, 0, 0, 0, 0},
             0.6f, false});
}

std::vector<float> Mono(float seconds) { return std::vector<float>(size_t(seconds * kRate), 0.f); }

void MakeEffects(const fs::path& out) {
  // One generator serves the knocks, the cicadas and the crowd in turn, so changing the number of
  // draws in one effect also changes the sound of the later ones.
  Rng rng(77);
  {
    // se_001: three knocks on a wooden door.
    auto buf = Mono(1.2f);
    for (int k = 0; k < 3; ++k) {
      // The knocks start at 0.05, 0.27 and 0.49 s and last 0.12 s, so they end well within the 1.2
      // s buffer; the write below has no check of its own.
      int s0 = int((0.05f + k * 0.22f) * kRate);
      for (int i = 0; i < int(0.12f * kRate); ++i) {
        float t = i / kRate;
        float env = std::exp(-t * 45.f);
        // Two sines form the wooden body. The noise dies away much faster than they do and only
        // marks the strike.
        float v = (std::sin(2 * kPi * 180 * t) * 0.7f + std::sin(2 * kPi * 410 * t) * 0.3f + rng.Range(-0.4f, 0.4f) * std::exp(-t * 200.f)) * env;
        buf[size_t(s0 + i)] += v;
      }
    }
    Normalise(buf, 0.8f);
    WriteWav(out / "se" / "se_001.wav", 1, buf);
  }
  {
    // se_002: the deep temple bell that rewinds the evening.
    auto buf = Mono(5.f);
    // Each row is a frequency in Hz, a level and a decay rate. The higher partials fade sooner, so
    // the sound grows darker as it rings.
    const float partials[][3] = {{110, 1.f, 0.5f}, {220.6f, 0.6f, 0.8f}, {263, 0.4f, 1.1f}, {331, 0.3f, 1.4f}, {440.8f, 0.2f, 2.f}, {52, 0.5f, 0.4f}};
    for (size_t i = 0; i < buf.size(); ++i) {
      float t = i / kRate;
      float v = 0;
      for (auto& p : partials) v += std::sin(2 * kPi * p[0] * t) * p[1] * std::exp(-t * p[2]);
      // The first factor is an attack of about 3 ms; the second lets the level swing by 15 percent
      // 2.2 times a second.
      v *= std::min(1.f, t * 300.f) * (1.f + 0.15f * std::sin(2 * kPi * 2.2f * t));
      buf[i] = v;
    }
    Normalise(buf, 0.85f);
    WriteWav(out / "se" / "se_002.wav", 1, buf);
  }
  {
    // se_003: a glass set down on the desk, ice clinking.
    auto buf = Mono(1.f);
    for (int k = 0; k < 3; ++k) {
      // Three clinks at 2200, 2930 and 3660 Hz, 0.09 s apart. They overlap and are summed.
      float f = 2200 + k * 730.f;
      int s0 = int((0.02f + k * 0.09f) * kRate);
      for (int i = 0; i < int(0.6f * kRate) && s0 + i < int(buf.size()); ++i) {
        float t = i / kRate;
        buf[size_t(s0 + i)] += (std::sin(2 * kPi * f * t) + 0.4f * std::sin(2 * kPi * f * 2.7f * t)) * std::exp(-t * 14.f) * 0.5f;
      }
    }
    Normalise(buf, 0.6f);
    WriteWav(out / "se" / "se_003.wav", 1, buf);
  }
  {
    // se_010: evening cicadas (higurashi), a loop for the ambience channel.
    auto buf = Mono(6.f);
    for (int call = 0; call < 9; ++call) {
      float start = rng.Range(0, 6), dur = rng.Range(1.5f, 3.f), f = rng.Range(3800, 4600), amp = rng.Range(0.3f, 0.7f);
      for (int i = 0; i < int(dur * kRate); ++i) {
        float t = i / kRate;
        // 7.5 pulses a second; squaring them below narrows each one.
        float pulse = 0.5f + 0.5f * std::sin(2 * kPi * 7.5f * t);
        float env = std::sin(kPi * t / dur) * pulse * pulse;
        // The phase is this frequency times t, so the pitch heard falls twice as fast as the
        // formula suggests: a call at 4000 Hz ends near 4000 * (1 - 0.24) = 3040 Hz.
        float fr = f * (1.f - 0.12f * t / dur);
        // Calls running past the end go on at the beginning, which lets the six seconds loop
        // without a break.
        size_t at = size_t(int((start + t) * kRate)) % buf.size();
        // Multiplying by a 60 Hz sine roughens the tone into a buzz.
        buf[at] += std::sin(2 * kPi * fr * t) * std::sin(2 * kPi * 60 * t) * env * amp;
      }
    }
    Normalise(buf, 0.35f);
    WriteWav(out / "se" / "se_010.wav", 1, buf);
  }
  {
    // se_011: the murmur of a festival crowd, a loop for the ambience channel.
    auto buf = Mono(6.f);
    float lp = 0, lp2 = 0;
    for (size_t i = 0; i < buf.size(); ++i) {
      float t = i / kRate;
      float noise = rng.Range(-1, 1);
      // Two smoothing filters in a row: each moves 5 percent of the way to its input per sample.
      // That removes the hiss and leaves a dull rumble. lp and lp2 carry over from sample to
      // sample, so the samples must be computed in order.
      lp += (noise - lp) * 0.05f;
      lp2 += (lp - lp2) * 0.05f;
      float swell = 0.7f + 0.3f * std::sin(2 * kPi * t / 6.f) * std::sin(2 * kPi * t * 0.7f);
      buf[i] = lp2 * swell;
    }
    // Fade the seam so that the loop does not click.
    for (int i = 0; i < 2000; ++i) {
      float k = i / 2000.f;
      // Fades from the last 2000 samples into the first ones. Sample 0 becomes the old sample at
      // size - 2000, which directly follows the sample that is last after the cut below, so the
      // loop joins smoothly.
      buf[size_t(i)] = buf[size_t(i)] * k + buf[buf.size() - 2000 + size_t(i)] * (1 - k);
    }
    // The tail now lives in the beginning and has to go, but only after the fade has read it.
    buf.resize(buf.size() - 2000);
    Normalise(buf, 0.3f);
    WriteWav(out / "se" / "se_011.wav", 1, buf);
  }
  {
    // se_902: the chime when a choice is taken.
    auto buf = Mono(0.8f);
    // The second tone starts 0.08 s later, a fifth higher. Both end by 0.8 s, the length of the
    // buffer; a longer one would wrap round and sound at the start.
    AddTone(buf, 1, 0.f, 0.8f, Note(84), 0.5f, 0, 5.f, 0.5f);
    AddTone(buf, 1, 0.08f, 0.7f, Note(91), 0.4f, 0, 5.f, 0.5f);
    Normalise(buf, 0.6f);
    WriteWav(out / "se" / "se_902.wav", 1, buf);
  }
}

// The sound of the opening movie: six seconds, a rising phrase of bells over a held chord, and the temple
// bell at the end; 44100 Hz stereo.
void MakeMovieSound(const fs::path& out) {
  std::vector<float> buf(size_t(6.f * kRate) * 2, 0.f);
  // The chord stops at 5.8 s, and odd note numbers go to the right, even ones to the left.
  for (int n : {48, 55, 60, 64, 67}) AddTone(buf, 2, 0.f, 5.8f, Note(n), 0.08f, n % 2 ? 0.3f : -0.3f, 0.35f, 0.2f);
  const int phrase[] = {72, 74, 76, 79, 81, 79, 84};
  // A note every 0.45 s from 0.4 to 3.1 s, placed left, centre and right in turn.
  for (int i = 0; i < 7; ++i) AddTone(buf, 2, 0.4f + i * 0.45f, 1.6f, Note(phrase[i]), 0.2f, (i % 3 - 1) * 0.4f, 2.2f, 0.7f);
  // 3.9 s plus 2.1 s ends exactly with the buffer. Anything longer would wrap into the opening of
  // the movie.
  AddTone(buf, 2, 3.9f, 2.1f, 110.f, 0.5f, 0, 0.8f, 0.4f);
  AddTone(buf, 2, 3.9f, 2.1f, 220.6f, 0.3f, 0, 1.1f, 0.3f);
  Normalise(buf, 0.6f);
  WriteWav(out / "movie" / "opening.wav", 2, buf);
}

}  // namespace

// Returns 2 for wrong usage; a file that cannot be written ends the program with 1 from within
// WriteFile.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmora-game-assets OUTDIR\n");
    return 2;
  }
  fs::path out = argv[1];
  for (const char* dir : {"bg", "chr", "sys", "obj", "se", "music", "movie"}) fs::create_directories(out / dir);
  // The steps share no state: each one seeds its own generators and draws on its own canvases, so
  // their order does not affect the files.
  MakeTitle(out);
  MakeRoom(out);
  MakeStreet(out);
  MakeHill(out);
  MakeDawn(out);
  MakePlain(out);
  MakeCharacters(out);
  MakeInterface(out);
  MakeMenus(out);
  MakeMasks(out);
  MakeMovieSound(out);
  MakeMusic(out);
  MakeEffects(out);
  return 0;
}
