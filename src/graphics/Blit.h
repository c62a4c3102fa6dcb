#pragma once
// The five blend kernels of DrawSurface. Each draws the part r of src (src coordinates) with its
// top-left corner at (ox, oy) of dst, clipped to both pictures, and leaves dst's dirty area alone.
// The per-row loops exist as a plain scalar form (the reference) and as SSE2 and AVX2 forms that
// give bit-identical results; the fastest one the processor supports is chosen at run time.

#include <cstdint>

#include "graphics/BlitRows.h"
#include "graphics/Rect.h"
#include "graphics/Surface.h"

// No per-pixel alpha: fades towards src colour; a = src alpha.
void BlitOpaque(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src, const Rect& r);
// Per-pixel alpha at full surface opacity.
void BlitAlpha(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src, const Rect& r);
// Per-pixel alpha times src alpha.
void BlitAlphaScaled(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src, const Rect& r);
// BlitAlphaScaled that also builds dst's alpha channel (dst with kFlagAlpha).
void BlitAlphaAccumulate(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src,
                         const Rect& r);
// The shape of src in src colour at src alpha (or at the given opacity, as the shadow does).
void BlitSilhouette(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src, const Rect& r);
void BlitSilhouette(CSurface& dst, int32_t ox, int32_t oy, const CSurface& src, const Rect& r,
                    uint8_t opacity);
