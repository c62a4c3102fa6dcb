#include "graphics/DrawSurface.h"

#include "graphics/Blit.h"

namespace {

constexpr uint8_t kShadowOpacity = 128;
constexpr int32_t kShadowOffset = 4;

}  // namespace

void DrawSurface(CSurface& dst, const CSurface& src, int32_t dx, int32_t dy, const Rect* clip) {
  if (src.HasAlphaChannel() && src.alpha == 0) return;

  Rect area = dst.Bounds();
  if (clip) area.Intersect(*clip);

  const int32_t px = AddCoordinates(dx, src.x);
  const int32_t py = AddCoordinates(dy, src.y);
  Rect shown = src.Bounds();
  shown.Offset(px, py);
  shown.Intersect(area);
  if (shown.IsEmpty()) return;

  dst.dirty.Union(shown);
  const int32_t ox = shown.left;
  const int32_t oy = shown.top;
  Rect part = shown;
  part.Offset(-px, -py);

  // Outline and shadow are clipped to dst's own bounds by the kernels, not to clip.
  if (src.HasEdge()) {
    BlitSilhouette(dst, ox + 1, oy, src, part);
    BlitSilhouette(dst, ox - 1, oy, src, part);
    BlitSilhouette(dst, ox, oy - 1, src, part);
    BlitSilhouette(dst, ox, oy + 1, src, part);
    Rect grown = shown;
    grown.Inflate(1);
    dst.dirty.Union(grown);
  }
  if (src.HasShadow()) {
    BlitSilhouette(dst, ox + kShadowOffset, oy + kShadowOffset, src, part, kShadowOpacity);
    Rect moved = shown;
    moved.Offset(kShadowOffset, kShadowOffset);
    dst.dirty.Union(moved);
  }

  if (!src.HasAlphaChannel()) {
    BlitOpaque(dst, ox, oy, src, part);
  } else if (dst.HasAlphaChannel()) {
    BlitAlphaAccumulate(dst, ox, oy, src, part);
  } else if (src.alpha == 255) {
    BlitAlpha(dst, ox, oy, src, part);
  } else {
    BlitAlphaScaled(dst, ox, oy, src, part);
  }
}
