// Sliders: construction, the track, values and the thumb's reaction to the pointer.
#include "layers/Bar.h"

#include <algorithm>

#include "layers/Button.h"
#include "layers/Layer.h"
#include "layers/MouseCapture.h"

namespace {

bool IsHorizontal(const CLayer& layer) { return layer.layerType == LayerHBar; }

void PlaceThumb(CLayer& layer, int32_t position) {
  for (int i : {kBarImageThumbHot, kBarImageThumb}) {
    if (IsHorizontal(layer)) {
      layer.surfaces[i].x = position;
    } else {
      layer.surfaces[i].y = position;
    }
  }
  // The track spans the bar, so marking all of it covers the thumb's old and new places.
  layer.MarkAllDirty();
}

bool MakeThumbImage(CSurface& image, int32_t w, int32_t h, bool visible) {
  if (!image.Create(w, h)) return false;
  image.Fill(0);
  image.x = 0;
  image.y = 0;
  image.SetVisible(visible);
  return true;
}

}  // namespace

bool IsBar(const CLayer& layer) { return layer.layerType == LayerHBar || layer.layerType == LayerVBar; }

void MakeBar(CLayer& layer, const Rect& rect, int32_t knob) {
  layer.x = rect.left;
  layer.y = rect.top;
  layer.Reset(LayerPlain);
  const int32_t w = rect.Width(), h = rect.Height();
  CSurface& track = layer.surfaces[kBarImageTrack];
  if (track.Create(w, h)) {
    track.Fill(0);
    track.x = 0;
    track.y = 0;
    track.SetVisible(true);
  }
  layer.layerType = w > h ? LayerHBar : LayerVBar;
  const int32_t tw = IsHorizontal(layer) ? knob : w;
  const int32_t th = IsHorizontal(layer) ? h : knob;
  MakeThumbImage(layer.surfaces[kBarImageThumbHot], tw, th, false);
  MakeThumbImage(layer.surfaces[kBarImageThumb], tw, th, true);
  layer.surfaces[kLayerTextImage].SetVisible(false);
  layer.MarkAllDirty();
}

Rect BarTrackRect(const CLayer& layer) {
  const Rect t = layer.ScreenRect(kBarImageTrack);
  const CSurface& thumb = layer.surfaces[kBarImageThumbHot];
  Rect r;
  if (IsHorizontal(layer)) {
    r = Rect{t.left, t.top + 1, t.right - thumb.width, t.bottom - 1};
  } else {
    r = Rect{t.left + 1, t.top, t.right - 1, t.bottom - thumb.height};
  }
  return r;
}

int32_t BarTrackLength(const CLayer& layer) {
  const Rect r = BarTrackRect(layer);
  return IsHorizontal(layer) ? r.Width() : r.Height();
}

int32_t GetBarValue(const CLayer& layer, int32_t position) {
  if (!IsBar(layer)) return 0;
  const int32_t length = BarTrackLength(layer);
  if (length <= 0) return 0;
  return int32_t(int64_t(position) * 100 / length);
}

void SetBarValue(CLayer& layer, int32_t percent) {
  // Only a bar has a thumb: the images of any other layer stay where they are.
  if (!IsBar(layer)) return;
  const int32_t length = std::max(BarTrackLength(layer), 0);
  const int32_t v = std::clamp(percent, 0, 100);
  PlaceThumb(layer, int32_t(int64_t(v) * length / 100));
}

int BarMouseDown(CLayer& layer, int32_t x, int32_t y, CMouseCapture* capture) {
  if (!layer.HitTest(x, y, kBarImageTrack)) {
    layer.dragState = 0;
    return kNoHit;
  }
  // A click on the track beside the thumb leaves the thumb where it is.
  if (!layer.HitTest(x, y, kBarImageThumbHot)) return kNoHit;
  if (capture) {
    // A bar without room for its thumb gets no clip: its rectangle would be inside out.
    const Rect r = BarTrackRect(layer);
    const SRegionRect clip{r.left, r.top, r.right, r.bottom};
    capture->Capture(BarTrackLength(layer) > 0 ? &clip : nullptr);
  }
  SetButtonState(layer, kButtonHot);
  layer.dragState = 2;
  return 1;
}

int BarMouseUp(CLayer& layer, int32_t, int32_t, CMouseCapture* capture) {
  SetButtonState(layer, kButtonNormal);
  if (layer.dragState != 2) return kNoHit;
  layer.dragState = 0;
  if (capture) capture->Release();
  const CSurface& thumb = layer.surfaces[kBarImageThumbHot];
  return IsHorizontal(layer) ? thumb.x : thumb.y;
}

int BarMouseMove(CLayer& layer, int32_t x, int32_t y) {
  if (layer.dragState == 2) {
    const Rect r = layer.ScreenRect(-1);
    const int32_t raw = IsHorizontal(layer) ? x - r.left : y - r.top;
    // The capture's clip keeps the pointer on the track; without one (or with a pointer moved
    // past it) the thumb still stays between the track's ends.
    const int32_t position = std::clamp(raw, 0, std::max(BarTrackLength(layer), 0));
    PlaceThumb(layer, position);
    return position;
  }
  if (layer.HitTest(x, y, kBarImageThumbHot)) {
    SetButtonState(layer, kButtonHot);
    layer.dragState = 1;
    return 1;
  }
  SetButtonState(layer, kButtonNormal);
  layer.dragState = 0;
  return kNoHit;
}
