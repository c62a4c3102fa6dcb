#include "layers/Compose.h"

#include "layers/Layer.h"
#include "platform/Window.h"

namespace {

// The background's picture is always drawn opaque (see RenderArea).
constexpr int kBackgroundLayer = 1;
constexpr int kBackgroundPicture = 0;

}  // namespace

bool ComposeScreen(CSurface& screen, CLayer* const* layers, bool wipeRunning) {
  if (wipeRunning) return true;
  Rect area;
  for (int i = 1; i <= kLayerCount; ++i) {
    CLayer* layer = layers[i];
    if (!layer) continue;
    Rect r = layer->CollectDirty();
    if (!r.IsEmpty()) {
      r.Offset(layer->x, layer->y);
      area.Union(r);
    }
    layer->ClearDirty();
    // Pictures that moved, changed size, visibility, opacity or pixels are redrawn where they
    // were as well: the screen never keeps a picture that no layer holds.
    area.Union(layer->TakeDrawChanges(i == kBackgroundLayer ? kBackgroundPicture : -1));
  }
  area.Intersect(screen.Bounds());
  if (area.IsEmpty()) return false;
  RenderArea(screen, layers, area);
  return true;
}

void RenderArea(CSurface& screen, CLayer* const* layers, const Rect& area) {
  if (CLayer* bg = layers[kBackgroundLayer]) {
    // The background is opaque, fading towards its colour; the previous background lying over
    // it during a cross-fade blends by its alpha.
    bg->surfaces[kBackgroundPicture].SetAlphaChannel(false);
    bg->surfaces[1].SetAlphaChannel(true);
  }
  for (int i = 1; i <= kLayerCount; ++i)
    if (layers[i]) layers[i]->Draw(screen, &area);
  screen.dirty = area;
}

void Present(const CSurface& screen, bool wholeScreen) {
  if (!screen.HasPixels()) return;
  Rect r = wholeScreen ? screen.Bounds() : screen.dirty;
  r.Intersect(screen.Bounds());
  if (r.IsEmpty()) return;
  SScreenImage image;
  image.pixels = screen.Pixels();
  image.width = screen.width;
  image.height = screen.height;
  image.pitch = screen.width;
  image.bottomUp = true;
  PresentScreen(image, r.left, r.top, r.right, r.bottom);
}

bool UpdateScreen(CSurface* screen, CLayer* const* layers, bool wipeRunning) {
  if (!screen || !layers) return false;
  if (!ComposeScreen(*screen, layers, wipeRunning)) return false;
  Present(*screen);
  return true;
}
