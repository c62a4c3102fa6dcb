#pragma once
// The entry box and the name dialog drawn over the composed screen: they lie above every
// layer, as child windows lie above the picture of their parent. What they cover is kept and
// put back before the next composition, so the layers never see them.

#include <memory>

class CLayer;
class CNameDialog;
class CSurface;
class CTextEntry;
struct SOverlayState;

class CEntryOverlay {
 public:
  CEntryOverlay();
  ~CEntryOverlay();
  CEntryOverlay(const CEntryOverlay&) = delete;
  CEntryOverlay& operator=(const CEntryOverlay&) = delete;

  // Composes the changed areas of the layers, draws the open box and dialog (either may be
  // null) over the screen and presents the union of what changed; false when nothing was
  // presented.
  bool Update(CSurface* screen, CLayer* const* layers, bool wipeRunning, const CTextEntry* entry,
              const CNameDialog* dialog);
  // The same without the present: true when something changed, the screen's dirty rectangle
  // saying what.
  bool Compose(CSurface* screen, CLayer* const* layers, bool wipeRunning, const CTextEntry* entry,
               const CNameDialog* dialog);
  // Forgets what the overlay covers without putting it back (the screen was rebuilt as a whole).
  void Forget();

 private:
  std::unique_ptr<SOverlayState> state;
};
