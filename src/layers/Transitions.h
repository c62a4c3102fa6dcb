#pragma once
// The transitions a layer runs on its own: fades of its opacity, a cross-fade from its old
// picture to a new one, the doubled-picture blur and the shake. They only set the layer's
// fields; the layer's Tick advances them one step per timer tick.

#include <cstdint>

class CLayer;

// Fades the opacity by step per tick between low and high (0 and 255 for -1): a fade out starts
// from high, a fade in from low. Nothing on a layer without a visible image.
void StartFade(CLayer& layer, int32_t step, int32_t high, int32_t low);
// Loads name into image 0 under the old picture (now image 1), which fades away by step per
// tick (1 for step 0) and is destroyed once transparent.
void StartCrossFade(CLayer& layer, const char* name, int32_t step, int32_t high, int32_t low);
// Two copies of the layer's merged picture (or of name, when given) that fade by step per tick
// and drift together as they become opaque (apart as they become transparent).
void StartBlurIn(CLayer& layer, const char* name, int32_t step, int32_t high, int32_t low);
// Shakes the layer count ticks (16 bits: 0 wraps to 65535) by amplitude pixels around its place.
void StartShake(CLayer& layer, int32_t count, int32_t amplitude);
