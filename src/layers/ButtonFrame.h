#pragma once
// The procedural panels of buttons and windows: a white chamfered outline around a grey one
// filled with the colour of one of four styles.

#include "graphics/Rect.h"

class CLayer;

constexpr int kFrameStyleCount = 4;

// Draws the panel of style (0..3) into image index, over rect (layer coordinates) or, when rect
// is null or empty, over the image as it is placed. An image without pixels is created at the
// rectangle's size. An index outside 0..3 or a style outside 0..3 does nothing.
void MakeFramePanel(CLayer& layer, int index, const Rect* rect, int style);
