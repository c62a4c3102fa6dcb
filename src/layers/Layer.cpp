// The layer's state: placement, opacity, drawing and change tracking.
#include "layers/Layer.h"

#include "graphics/DrawSurface.h"
#include "graphics/FilterTable.h"

// One table serves all layers. It is built on the first call and lives until the program ends, so
// the returned reference stays valid.
CFilterTable& LayerFilterTable() {
  static CFilterTable table;
  return table;
}

CLayer::CLayer() {
  for (CSurface& s : surfaces) {
    s.Init();
    s.SetVisible(false);
  }
}

CSurface* CLayer::Image(int index) {
  return index >= 0 && index < kLayerImageCount ? &surfaces[index] : nullptr;
}

const CSurface* CLayer::Image(int index) const {
  return index >= 0 && index < kLayerImageCount ? &surfaces[index] : nullptr;
}

// Position, the motion parameters, motionSpeed, dragState and the alphaHigh and alphaLow limits
// stay as they are. Image 0 ends up visible but without pixels and with opacity 0, ready for a new
// picture.
void CLayer::Reset(uint8_t type) {
  layerType = type;
  ClearImages();
  surfaces[0].kind = KindPlain;
  surfaces[0].SetVisible(true);
  buttonState = kButtonReset;
  motionMode = MotionNone;
  motionCount = 0;
  transition = TransitionNone;
  transitionStep = 0;
  bindName[0] = 0;
  // The pictures are gone: the next composition redraws where they were (TakeDrawChanges).
  SetAlpha(0);
}

void CLayer::ClearImages() {
  for (CSurface& s : surfaces) {
    s.Destroy();
    s.SetVisible(false);
    s.kind = KindPlain;
  }
  style.ClearText();
}

// The four images share one opacity. The area is marked only when at least one value differs, so
// repeating the same opacity costs no redraw.
void CLayer::SetAlpha(uint8_t a) {
  bool changed = false;
  for (CSurface& s : surfaces) {
    if (s.alpha != a) changed = true;
    s.alpha = a;
  }
  if (changed) dirty.Union(ImageRect(-1));
}

uint8_t CLayer::GetAlpha() const { return HasVisibleImage() ? surfaces[0].alpha : 0; }

// dirty is kept in layer coordinates, so the old place has to be shifted by the distance moved.
// Going from x 10 to x 30 offsets it by -20. This must happen before x and y are overwritten.
void CLayer::SetPosition(int32_t nx, int32_t ny) {
  if (IsShowing()) {
    Rect r = ImageRect(-1);
    dirty.Union(r);
    // The old place, seen from the new position.
    r.Offset(x - nx, y - ny);
    dirty.Union(r);
  }
  x = nx;
  y = ny;
}

void CLayer::MarkAllDirty() {
  for (CSurface& s : surfaces) s.MarkDirty();
}

void CLayer::MarkAllDirty(const Rect& rect) {
  for (CSurface& s : surfaces) s.MarkDirty(rect);
}

// Hidden and transparent images count as long as they have pixels. An index other than -1 and 0 to
// 3 matches no image and leaves the rectangle as constructed.
Rect CLayer::ImageRect(int index) const {
  Rect r;
  for (int i = 0; i < kLayerImageCount; ++i) {
    if (index != -1 && index != i) continue;
    if (surfaces[i].HasPixels()) r.Union(surfaces[i].PlacementRect());
  }
  return r;
}

Rect CLayer::ScreenRect(int index) const {
  Rect r = ImageRect(index);
  if (!r.IsEmpty()) r.Offset(x, y);
  return r;
}

bool CLayer::HitTest(int32_t px, int32_t py, int index) const {
  return ScreenRect(index).Contains(px, py);
}

bool CLayer::HasVisibleImage() const {
  for (const CSurface& s : surfaces)
    if (s.HasPixels() && s.IsVisible()) return true;
  return false;
}

// Stricter than HasVisibleImage: an image at opacity 0 does not count here, so SetPosition marks
// nothing for a faded-out layer.
bool CLayer::IsShowing() const {
  for (const CSurface& s : surfaces)
    if (s.HasPixels() && s.IsVisible() && s.alpha != 0) return true;
  return false;
}

// Images are drawn from 0 to 3, so a higher index covers a lower one.
void CLayer::Draw(CSurface& dst, const Rect* clip) const {
  const int32_t s = buttonState == kButtonPressed ? 1 : 0;
  for (const CSurface& image : surfaces) {
    if (image.IsVisible() && image.HasPixels()) DrawSurface(dst, image, x + s, y + s, clip);
  }
}

void CLayer::DrawBand(CSurface& dst, const Rect& band) const {
  const int32_t s = buttonState == kButtonPressed ? 1 : 0;
  for (const CSurface& image : surfaces) {
    if (image.IsVisible() && image.HasPixels()) DrawSurfaceUntracked(dst, image, x + s, y + s, band);
  }
}

int64_t CLayer::DrawWork(const Rect& area) const {
  const int32_t s = buttonState == kButtonPressed ? 1 : 0;
  int64_t work = 0;
  for (const CSurface& image : surfaces) {
    if (!image.IsVisible() || !image.HasPixels()) continue;
    Rect r;
    r.Set(AddCoordinates(AddCoordinates(x, s), image.x), AddCoordinates(AddCoordinates(y, s), image.y),
          image.width, image.height);
    r.Intersect(area);
    // An outline is four silhouettes of the picture, a shadow one more.
    const int64_t drawings = 1 + (image.HasEdge() ? 4 : 0) + (image.HasShadow() ? 1 : 0);
    // A 100 x 100 picture with outline and shadow, wholly inside area, counts 6 x 10,000 = 60,000
    // pixels. drawings is 64-bit so that the product is too.
    work += drawings * r.Width() * r.Height();
  }
  return work;
}

Rect CLayer::CollectDirty() const {
  Rect r = dirty;
  for (const CSurface& s : surfaces) {
    if (!s.HasPixels() || s.dirty.IsEmpty()) continue;
    // An image's dirty area is relative to the image; adding its offset turns it into layer
    // coordinates.
    Rect d = s.dirty;
    d.Offset(s.x, s.y);
    r.Union(d);
    // Changed pixels change the outline and the shadow drawn from them as well.
    if (s.HasEdge()) {
      d.Inflate(1);
      r.Union(d);
    }
    if (s.HasShadow()) {
      // With an outline as well, d has already been inflated, so the shadow's area includes that
      // extra pixel.
      d.Offset(kDrawShadowOffset, kDrawShadowOffset);
      r.Union(d);
    }
  }
  return r;
}

void CLayer::ClearDirty() {
  for (CSurface& s : surfaces) s.dirty.Zero();
  dirty.Zero();
}

// The layer stays where the motion had brought it; motionSpeed and motionCount are left alone.
void CLayer::StopMotion() {
  for (int32_t& m : motion) m = 0;
  motionMode = MotionNone;
}
