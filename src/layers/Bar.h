#pragma once
// Sliders: a layer of type LayerHBar or LayerVBar whose thumb (image 1 hot, image 2 at rest)
// the player drags along its track (image 0). Positions are the thumb's left (or top) edge
// inside the layer; values are percentages of the track length.

#include <cstdint>

#include "graphics/Rect.h"

class CLayer;
class CMouseCapture;

constexpr int kBarImageTrack = 0;
constexpr int kBarImageThumbHot = 1;
constexpr int kBarImageThumb = 2;
constexpr int32_t kDefaultThumbSize = 32;

bool IsBar(const CLayer& layer);
// rect in screen coordinates; knob the thumb's length along the bar.
void MakeBar(CLayer& layer, const Rect& rect, int32_t knob);
// The screen rectangle the thumb's left (top) edge may take while dragged.
Rect BarTrackRect(const CLayer& layer);
// The track length: the room the thumb moves in; 0 or less when the thumb fills the bar.
int32_t BarTrackLength(const CLayer& layer);
// position * 100 / length; 0 for a track without room and for a layer that is no bar.
int32_t GetBarValue(const CLayer& layer, int32_t position);
// Puts the thumb at percent (limited to 0..100) of the track; nothing for a layer that is no bar.
void SetBarValue(CLayer& layer, int32_t percent);

// The bar's side of the pointer handlers of Button.h.
int BarMouseDown(CLayer& layer, int32_t x, int32_t y, CMouseCapture* capture);
int BarMouseUp(CLayer& layer, int32_t x, int32_t y, CMouseCapture* capture);
int BarMouseMove(CLayer& layer, int32_t x, int32_t y);
