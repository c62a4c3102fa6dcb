#pragma once
// Whether a message line fits the text area of its message layer, measured with the same
// fixed-advance layout the window draws it with: its widest line against the area's width, its
// lines against the lines the area holds (each line takes the font size and 2 pixels between).

#include <string_view>

#include "explore/ExploreReport.h"

class CLayer;

// True when the text (Shift-JIS, line feeds between lines) does not fit; the measures, the area
// and the layer go into out. A layer without a text area has nothing to overflow.
bool TextOverflows(const CLayer& layer, std::string_view sjisText, SOverflow* out);
