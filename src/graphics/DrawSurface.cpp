#include "graphics/DrawSurface.h"

#include "graphics/Blit.h"

namespace {

constexpr uint8_t kShadowOpacity = 128;

// The part of src that lands inside area when src's top-left corner is at (px, py); false when
// none does. at is where it lands, from the part of src it comes from.
bool ClipPlacement(const CSurface& src, int32_t px, int32_t py, const Rect& area, Rect& at, Rect& from) {
  at = src.Bounds();
  at.Offset(px, py);
  at.Intersect(area);
  if (at.IsEmpty()) return false;
  from = at;
  from.Offset(AddCoordinates(0, -int64_t(px)), AddCoordinates(0, -int64_t(py)));
  return true;
}

// Draws src; every rectangle of dst it touches is added to dirty, when given.
void Draw(CSurface& dst, const CSurface& src, int32_t dx, int32_t dy, const Rect* clip, Rect* dirty) {
  if (src.HasAlphaChannel() && src.alpha == 0) return;

  Rect area = dst.Bounds();
  if (clip) area.Intersect(*clip);
  if (area.IsEmpty()) return;

  const int32_t px = AddCoordinates(dx, src.x);
  const int32_t py = AddCoordinates(dy, src.y);
  Rect at, from;

  // Outline and shadow are silhouettes of the whole picture, each clipped to area on its own:
  // a redraw of part of the screen draws exactly the pixels of a whole redraw inside it and
  // nothing outside it.
  auto silhouette = [&](int32_t ox, int32_t oy, int opacity) {
    if (!ClipPlacement(src, AddCoordinates(px, ox), AddCoordinates(py, oy), area, at, from)) return;
    if (opacity < 0) {
      BlitSilhouette(dst, at.left, at.top, src, from);
    } else {
      BlitSilhouette(dst, at.left, at.top, src, from, uint8_t(opacity));
    }
    if (dirty) dirty->Union(at);
  };
  if (src.HasEdge()) {
    silhouette(1, 0, -1);
    silhouette(-1, 0, -1);
    silhouette(0, -1, -1);
    silhouette(0, 1, -1);
  }
  if (src.HasShadow()) silhouette(kDrawShadowOffset, kDrawShadowOffset, kShadowOpacity);

  if (!ClipPlacement(src, px, py, area, at, from)) return;
  if (dirty) dirty->Union(at);
  const int32_t ox = at.left;
  const int32_t oy = at.top;
  if (!src.HasAlphaChannel()) {
    BlitOpaque(dst, ox, oy, src, from);
  } else if (dst.HasAlphaChannel()) {
    BlitAlphaAccumulate(dst, ox, oy, src, from);
  } else if (src.alpha == 255) {
    BlitAlpha(dst, ox, oy, src, from);
  } else {
    BlitAlphaScaled(dst, ox, oy, src, from);
  }
}

}  // namespace

void DrawSurface(CSurface& dst, const CSurface& src, int32_t dx, int32_t dy, const Rect* clip) {
  Draw(dst, src, dx, dy, clip, &dst.dirty);
}

void DrawSurfaceUntracked(CSurface& dst, const CSurface& src, int32_t dx, int32_t dy, const Rect& clip) {
  Draw(dst, src, dx, dy, &clip, nullptr);
}
