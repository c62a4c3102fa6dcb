#pragma once
// The nine image filters, applied in place to a whole surface. The last one applied is recorded
// in the surface's filterType and filterParam so a saved game can apply it again.

#include <cstdint>

#include "graphics/Surface.h"

enum : uint8_t {
  FilterGradientMap = 1,
  FilterTintedGrey = 2,
  FilterNegative = 3,
  FilterOpacity = 4,
  FilterBrightness = 5,
  FilterBorders = 6,
  FilterBlur = 7,
  FilterResize = 8,
  FilterSoftEdges = 9,
};

// A type ApplySurfaceFilter applies (the others leave the surface as it is).
inline bool IsSurfaceFilter(int32_t type) { return type >= FilterGradientMap && type <= FilterSoftEdges; }

// One filter; types other than 1 to 9, and surfaces without pixels, are left alone.
void ApplySurfaceFilter(CSurface& surface, int32_t type, uint8_t p1, uint8_t p2, uint8_t p3,
                        uint8_t p4);

// The luminance filters 1 and 2 use: blue carries the largest weight, red the smallest.
inline uint32_t FilterLuminance(uint32_t pixel) {
  const uint32_t b = pixel & 0xFF, g = (pixel >> 8) & 0xFF, r = (pixel >> 16) & 0xFF;
  const uint32_t l = ((153 * b) >> 8) + ((79 * g) >> 8) + ((32 * r) >> 8);
  return l > 255 ? 255 : l;
}
