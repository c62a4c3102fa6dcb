#include "layers/Compose.h"

#include <algorithm>

#include "layers/BandWorkers.h"
#include "layers/Layer.h"
#include "platform/Window.h"

namespace {

// The background's picture is always drawn opaque (see RenderArea).
constexpr int kBackgroundLayer = 1;
constexpr int kBackgroundPicture = 0;

// Bands are at least this many rows high, and each thread takes about four of them, so that a
// thread whose rows hold less finds more to do.
constexpr int32_t kMinBandRows = 8;
constexpr int kBandsPerThread = 4;

void PrepareBackground(CLayer* const* layers) {
  if (CLayer* bg = layers[kBackgroundLayer]) {
    // The background is opaque, fading towards its colour; the previous background lying over
    // it during a cross-fade blends by its alpha.
    bg->surfaces[kBackgroundPicture].SetAlphaChannel(false);
    bg->surfaces[1].SetAlphaChannel(true);
  }
}

int64_t AreaWork(CLayer* const* layers, const Rect& area) {
  int64_t work = 0;
  for (int i = 1; i <= kLayerCount; ++i)
    if (layers[i]) work += layers[i]->DrawWork(area);
  return work;
}

// Each band of rows is drawn through every layer by one thread; a pixel gets the same layers
// in the same order as on one thread, so the result is the same to the bit.
void DrawInBands(CSurface& screen, CLayer* const* layers, const Rect& area, CBandWorkers& workers) {
  const int32_t rows = area.Height();
  const int32_t wanted = workers.Threads() * kBandsPerThread;
  const int32_t bandRows = std::max(kMinBandRows, (rows + wanted - 1) / wanted);
  const int bands = int((rows + bandRows - 1) / bandRows);
  auto drawBand = [&](int band) {
    Rect r = area;
    r.top = area.top + band * bandRows;
    r.bottom = std::min(area.bottom, r.top + bandRows);
    for (int i = 1; i <= kLayerCount; ++i)
      if (layers[i]) layers[i]->DrawBand(screen, r);
  };
  workers.Run(bands, drawBand);
}

}  // namespace

bool ComposeScreen(CSurface& screen, CLayer* const* layers, bool wipeRunning, CBandWorkers* workers) {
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
  RenderArea(screen, layers, area, workers);
  return true;
}

void RenderArea(CSurface& screen, CLayer* const* layers, const Rect& area, CBandWorkers* workers) {
  PrepareBackground(layers);
  // Waking the workers costs more than a small area takes to draw.
  if (AreaWork(layers, area) >= kParallelComposeWork) {
    CBandWorkers& pool = workers ? *workers : ComposeWorkers();
    if (pool.Threads() > 1) {
      Rect clipped = area;
      clipped.Intersect(screen.Bounds());
      if (!clipped.IsEmpty()) DrawInBands(screen, layers, clipped, pool);
      screen.dirty = area;
      return;
    }
  }
  for (int i = 1; i <= kLayerCount; ++i)
    if (layers[i]) layers[i]->Draw(screen, &area);
  screen.dirty = area;
}

void RenderAreaInBands(CSurface& screen, CLayer* const* layers, const Rect& area, CBandWorkers& workers) {
  PrepareBackground(layers);
  Rect clipped = area;
  clipped.Intersect(screen.Bounds());
  if (!clipped.IsEmpty()) DrawInBands(screen, layers, clipped, workers);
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

bool UpdateScreen(CSurface* screen, CLayer* const* layers, bool wipeRunning, CBandWorkers* workers) {
  if (!screen || !layers) return false;
  if (!ComposeScreen(*screen, layers, wipeRunning, workers)) return false;
  Present(*screen);
  return true;
}
