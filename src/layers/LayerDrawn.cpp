// What each image of a layer last put on the screen. The composition compares it with what the
// image would draw now, so a picture moved, resized, hidden, faded or replaced is redrawn where
// it was as well as where it is, whichever operation made the change.
#include "graphics/DrawSurface.h"
#include "layers/Layer.h"

SDrawnImage CLayer::DrawnState(int index, bool opaque) const {
  SDrawnImage d;
  const CSurface* image = Image(index);
  if (!image || !image->IsVisible() || !image->HasPixels()) return d;
  const bool alphaChannel = opaque ? false : image->HasAlphaChannel();
  // A transparent picture with an alpha channel is skipped by the blit, outline and all.
  if (alphaChannel && image->alpha == 0) return d;
  const int32_t s = buttonState == kButtonPressed ? 1 : 0;
  Rect placement;
  placement.Set(AddCoordinates(AddCoordinates(x, s), image->x),
                AddCoordinates(AddCoordinates(y, s), image->y), image->width, image->height);
  d.area = placement;
  if (image->HasEdge()) {
    Rect grown = placement;
    grown.Inflate(1);
    d.area.Union(grown);
  }
  if (image->HasShadow()) {
    Rect shadow = placement;
    shadow.Offset(kDrawShadowOffset, kDrawShadowOffset);
    d.area.Union(shadow);
  }
  d.pixelSerial = image->PixelSerial();
  d.colour = image->colour;
  d.flags = uint8_t(alphaChannel ? image->flags | kFlagAlpha : image->flags & ~kFlagAlpha);
  d.alpha = image->alpha;
  return d;
}

Rect CLayer::TakeDrawChanges(int opaqueImage) {
  Rect changed;
  for (int i = 0; i < kLayerImageCount; ++i) {
    const SDrawnImage now = DrawnState(i, i == opaqueImage);
    if (now == drawn[i]) continue;
    changed.Union(drawn[i].area);
    changed.Union(now.area);
    drawn[i] = now;
  }
  return changed;
}
