#pragma once
// Composition of the frame: the changed areas of the 50 layers are gathered into one rectangle,
// only that rectangle of the screen surface is redrawn from the layers, and only that rectangle
// of the window is repainted.

#include "graphics/Rect.h"
#include "graphics/Surface.h"

class CBandWorkers;
class CLayer;

// An area whose pictures (their outlines and shadows counted) cover at least this many pixels
// in all is drawn in bands by the composition's worker threads (BandWorkers.h); a smaller one on
// the engine thread alone. Measured with compose_bench's area cases on a loaded machine: four
// full-screen pictures drawn over 512 x 512 pixels (1M) are the smallest work that bands of two
// threads drew faster (0.82 of the time); at 362 x 362 (0.5M) waking the workers cost more than
// it saved, and a typical tick (about 0.45M) stays on the engine thread.
constexpr int64_t kParallelComposeWork = 1024 * 1024;

// layers holds 51 slots: slot 0 is never used, slots 1 to 50 may be null.
// True when something is to be repainted. While a mask wipe runs, the wipe draws the screen
// itself: true at once, and the layers' changed areas keep accumulating.
// workers, when given, draws a large area instead of the composition's own pool.
bool ComposeScreen(CSurface& screen, CLayer* const* layers, bool wipeRunning = false,
                   CBandWorkers* workers = nullptr);

// Redraws area of the screen from the layers, without clearing it first; the screen's dirty
// rectangle becomes area. The background's picture (layer 1, image 0) is always drawn opaque.
void RenderArea(CSurface& screen, CLayer* const* layers, const Rect& area, CBandWorkers* workers = nullptr);
// RenderArea in bands of rows on the given workers, whatever the size of the area.
void RenderAreaInBands(CSurface& screen, CLayer* const* layers, const Rect& area, CBandWorkers& workers);

// Shows the screen in the main window: its dirty rectangle, or all of it (a paint request).
void Present(const CSurface& screen, bool wholeScreen = false);

// Compose and, when anything changed, present; false (nothing) without a screen.
bool UpdateScreen(CSurface* screen, CLayer* const* layers, bool wipeRunning = false,
                  CBandWorkers* workers = nullptr);
