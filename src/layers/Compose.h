#pragma once
// Composition of the frame: the changed areas of the 50 layers are gathered into one rectangle,
// only that rectangle of the screen surface is redrawn from the layers, and only that rectangle
// of the window is repainted.

#include "graphics/Rect.h"
#include "graphics/Surface.h"

class CLayer;

// layers holds 51 slots: slot 0 is never used, slots 1 to 50 may be null.
// True when something is to be repainted. While a mask wipe runs, the wipe draws the screen
// itself: true at once, and the layers' changed areas keep accumulating.
bool ComposeScreen(CSurface& screen, CLayer* const* layers, bool wipeRunning = false);

// Redraws area of the screen from the layers, without clearing it first; the screen's dirty
// rectangle becomes area. The background's picture (layer 1, image 0) is always drawn opaque.
void RenderArea(CSurface& screen, CLayer* const* layers, const Rect& area);

// Shows the screen in the main window: its dirty rectangle, or all of it (a paint request).
void Present(const CSurface& screen, bool wholeScreen = false);

// Compose and, when anything changed, present; false (nothing) without a screen.
bool UpdateScreen(CSurface* screen, CLayer* const* layers, bool wipeRunning = false);
