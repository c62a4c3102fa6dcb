// Procedural frame panels (the WINDOWS commands and buttons made without pictures).
#include "layers/ButtonFrame.h"

#include "layers/Layer.h"

namespace {

constexpr uint32_t kOuterColour = 0xFFFFFFFF;
constexpr uint32_t kInnerColour = 0xFF808080;
constexpr int32_t kCorner = 3;
constexpr uint32_t kStyleFill[kFrameStyleCount] = {0xC0FFFFFF, 0xC0FF8080, 0x40800000, 0x40800000};

}  // namespace

void MakeFramePanel(CLayer& layer, int index, const Rect* rect, int style) {
  CSurface* image = layer.Image(index);
  if (!image || style < 0 || style >= kFrameStyleCount) return;
  const Rect r = rect && !rect->IsEmpty() ? *rect : image->PlacementRect();
  // An image that already has pixels keeps its size: it is moved to the rectangle's corner, and
  // the frame follows the image's own bounds, not the rectangle's.
  if (!image->HasPixels() && !image->Create(r.Width(), r.Height())) return;
  image->kind = KindFrame + uint32_t(style);
  image->x = r.left;
  image->y = r.top;
  image->Fill(0);
  Rect inner = image->Bounds();
  image->ChamferFrame(kOuterColour, inner, kCorner, 0);
  image->SetVisible(true);
  // A 100 by 40 panel gets a grey frame of 98 by 38; one 2 pixels wide or high has no inside left
  // and keeps only the white outline.
  inner.Inflate(-1);
  if (!inner.IsEmpty()) image->ChamferFrame(kInnerColour, inner, kCorner, kStyleFill[style]);
  image->MarkDirty();
}
