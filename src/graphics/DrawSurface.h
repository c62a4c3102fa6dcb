#pragma once
// The one blending blit: draws src onto dst with clipping, outline, drop shadow and the blend
// kernel its flags call for.

#include <cstdint>

#include "graphics/Rect.h"
#include "graphics/Surface.h"

// (dx, dy) is the position of src's layer in dst coordinates (src's own x, y are added); clip,
// when given, limits drawing to a rectangle of dst (outline and shadow are clipped to dst only).
void DrawSurface(CSurface& dst, const CSurface& src, int32_t dx, int32_t dy,
                 const Rect* clip = nullptr);
