#pragma once
// The entry box and the name dialog drawn over the composed screen: they lie above every
// layer, as child windows lie above the picture of their parent. What they cover is kept and
// put back before the next composition, so the layers never see them.

class CLayer;
class CSurface;

// Composes the changed areas of the layers, draws the open box and dialog over the screen and
// presents the union of what changed; false when nothing was presented.
bool UpdateScreenWithEntry(CSurface* screen, CLayer* const* layers, bool wipeRunning);

// Forgets what the overlay covers without putting it back (the screen was rebuilt as a whole).
void ForgetEntryOverlay();
