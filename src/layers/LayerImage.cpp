// Picture operations of a layer: loading files and in-memory bitmaps, fills, frames and the
// merging of the visible images into one.
#include "graphics/DrawSurface.h"
#include "graphics/FilterTable.h"
#include "graphics/ImageLoader.h"
#include "layers/Layer.h"
#include "resources/FileLookup.h"

bool CLayer::LoadImage(const char* name, int k, const char* filterName, int32_t zoom) {
  CSurface* image = Image(k);
  if (!image) return false;
  // The name is expanded here and once more by the file lookup; the image keeps it as expanded
  // here, which is what a saved game reloads. After Cancel in the load error box the image stays
  // without pixels; the rest goes on.
  const std::string expanded = ExpandFileName(name ? name : "");
  const bool loaded = ::LoadImage(*image, expanded.c_str(), zoom, report);
  image->kind = KindImage;
  image->SetVisible(true);
  if (filterName && filterName[0]) {
    const uint8_t none[4] = {0, 0, 0, 0};
    ApplyNamedFilter(LayerFilterTable(), surfaces[0], filterName, 0, none);
  }
  MarkAllDirty();
  return loaded;
}

bool CLayer::LoadBitmapData(const uint8_t* bitmap, uint32_t length, int k) {
  CSurface* image = Image(k);
  if (!image || !bitmap) return false;
  // The bitmap comes at its own size, whatever the image held before.
  image->Destroy();
  const bool decoded = DecodeImage(*image, bitmap, length, 100);
  image->kind = KindPlain;
  image->SetVisible(true);
  x = 0;
  y = 0;
  MarkAllDirty();
  return decoded;
}

void CLayer::FillImage(uint32_t colour, const Rect* rect, int k) {
  CSurface* image = Image(k);
  if (!image) return;
  if (rect) {
    image->Fill(colour, *rect);
  } else {
    image->Fill(colour);
  }
  image->kind = KindPlain;
  image->ClearFileName();
}

void CLayer::FrameImage(uint32_t colour, const Rect* rect, int k) {
  CSurface* image = Image(k);
  if (!image) return;
  if (rect) {
    image->FrameRect(colour, *rect);
  } else {
    image->FrameRect(colour);
  }
  image->kind = KindPlain;
}

void CLayer::Combine(int k) {
  if (!Image(k)) return;
  const Rect r = ImageRect(-1);
  CSurface scratch;
  if (scratch.Create(r.Width(), r.Height())) {
    scratch.Fill(0);
    // Drawn onto a surface with an alpha channel, the images accumulate a correct alpha.
    for (const CSurface& s : surfaces)
      if (s.IsVisible() && s.HasPixels()) DrawSurface(scratch, s, -r.left, -r.top);
  }
  for (CSurface& s : surfaces) s.Destroy();
  surfaces[k].CopyFrom(&scratch);
  surfaces[k].x = 0;
  surfaces[k].y = 0;
  surfaces[k].alpha = 0;
  surfaces[k].ClearFileName();
  // The merged picture stays where its parts were.
  x += r.left;
  y += r.top;
  surfaces[k].SetVisible(true);
}
