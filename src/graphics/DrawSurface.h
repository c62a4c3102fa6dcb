#pragma once
// The one blending blit: draws src onto dst with clipping, outline, drop shadow and the blend
// kernel its flags call for.

#include <cstdint>

#include "graphics/Rect.h"
#include "graphics/Surface.h"

// The drop shadow lies this many pixels right of and below the picture.
constexpr int32_t kDrawShadowOffset = 4;

// (dx, dy) is the position of src's layer in dst coordinates (src's own x, y are added); clip,
// when given, limits all drawing, outline and shadow included, to a rectangle of dst.
void DrawSurface(CSurface& dst, const CSurface& src, int32_t dx, int32_t dy,
                 const Rect* clip = nullptr);

// DrawSurface that leaves dst's dirty area alone, so that bands of one picture (clip rectangles
// that do not overlap) can be drawn at the same time.
void DrawSurfaceUntracked(CSurface& dst, const CSurface& src, int32_t dx, int32_t dy, const Rect& clip);
