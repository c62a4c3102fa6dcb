// The layer record of saved games: four image entries, the style record, the 68-byte header;
// and the redrawing of what a surface record cannot hold.
#include <cstring>
#include <new>
#include <utility>

#include "layers/ButtonFrame.h"
#include "layers/Layer.h"
#include "resources/ByteOrder.h"

namespace {

// Where the parts of a record lie; false when a length claims more bytes than are there.
struct SRecordLayout {
  uint32_t imageOffset[kLayerImageCount] = {};
  uint32_t imageLength[kLayerImageCount] = {};
  uint32_t styleOffset = 0;
  uint32_t styleLength = 0;
  uint32_t headerOffset = 0;
};

bool ReadLayout(const uint8_t* record, uint32_t length, SRecordLayout& out) {
  uint64_t pos = 0;
  for (int i = 0; i < kLayerImageCount; ++i) {
    if (pos + 4 > length) return false;
    const uint32_t n = ReadLe32(record + pos);
    pos += 4;
    if (pos + n > length) return false;
    out.imageOffset[i] = uint32_t(pos);
    out.imageLength[i] = n;
    pos += n;
  }
  if (pos + 4 > length) return false;
  uint32_t styleLength = ReadLe32(record + pos);
  // A style record below 5 bytes stands for the defaults and takes its length field alone.
  if (styleLength < 5) styleLength = kTextStyleEmptyRecordSize;
  if (pos + styleLength > length) return false;
  out.styleOffset = uint32_t(pos);
  out.styleLength = styleLength;
  pos += styleLength;
  if (pos + kLayerHeaderSize > length) return false;
  out.headerOffset = uint32_t(pos);
  return true;
}

}  // namespace

std::unique_ptr<uint8_t[]> CLayer::SaveRecord(uint32_t* outLength) const {
  if (outLength) *outLength = 0;
  std::unique_ptr<uint8_t[]> images[kLayerImageCount];
  uint32_t imageLength[kLayerImageCount] = {};
  uint64_t total = 0;
  for (int i = 0; i < kLayerImageCount; ++i) {
    images[i] = surfaces[i].SaveRecord(&imageLength[i]);
    if (!images[i]) imageLength[i] = 0;
    total += 4 + imageLength[i];
  }
  uint32_t styleLength = 0;
  std::unique_ptr<uint8_t[]> styleRecord = style.SaveRecord(&styleLength);
  total += styleLength + kLayerHeaderSize;
  if (total > UINT32_MAX) return nullptr;

  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[total]);
  if (!out) return nullptr;
  uint8_t* p = out.get();
  for (int i = 0; i < kLayerImageCount; ++i) {
    WriteLe32(p, imageLength[i]);
    p += 4;
    if (imageLength[i]) std::memcpy(p, images[i].get(), imageLength[i]);
    p += imageLength[i];
  }
  std::memcpy(p, styleRecord.get(), styleLength);
  p += styleLength;

  std::memset(p, 0, kLayerHeaderSize);
  WriteLe32(p + 0, uint32_t(x));
  WriteLe32(p + 4, uint32_t(y));
  for (int i = 0; i < 4; ++i) WriteLe32(p + 8 + 4 * i, uint32_t(motion[i]));
  p[24] = motionMode;
  p[25] = motionSpeed;
  WriteLe16(p + 26, motionCount);
  p[28] = layerType;
  p[29] = buttonState;
  p[30] = dragState;
  p[31] = transition;
  WriteLe16(p + 32, uint16_t(transitionStep));
  p[34] = alphaHigh;
  p[35] = alphaLow;
  std::memcpy(p + 36, bindName, kBindNameSize);
  p[36 + kBindNameSize - 1] = 0;

  if (outLength) *outLength = uint32_t(total);
  return out;
}

int64_t CLayer::RecordFillPixels(const uint8_t* record, uint32_t length) {
  SRecordLayout layout;
  if (!record || !ReadLayout(record, length, layout)) return 0;
  int64_t pixels = 0;
  for (int i = 0; i < kLayerImageCount; ++i) {
    const uint8_t* image = record + layout.imageOffset[i];
    // Only a well-formed record without a name is made at its stored size.
    if (layout.imageLength[i] < kSurfaceRecordSize || image[36] != 0) continue;
    const int64_t w = int32_t(ReadLe32(image + 8)), h = int32_t(ReadLe32(image + 12));
    if (w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide || w * h > kMaxSurfacePixels) continue;
    pixels += w * h;
  }
  return pixels;
}

bool CLayer::LoadRecordImages(const uint8_t* record, uint32_t length, CSurface* images, int64_t* pixels,
                              int64_t limit) {
  SRecordLayout layout;
  if (!record || !ReadLayout(record, length, layout)) return true;  // the layer will be cleared
  for (int i = 0; i < kLayerImageCount; ++i) {
    if (layout.imageLength[i] == 0) continue;
    // LoadRecord draws the plain, text and frame images again once they are moved in.
    images[i].LoadRecordRedrawn(record + layout.imageOffset[i], layout.imageLength[i]);
    *pixels += int64_t(images[i].PixelCount());
    if (*pixels > limit) return false;
  }
  return true;
}

bool CLayer::LoadRecord(const uint8_t* record, uint32_t length, int32_t alphaSetting, CSurface* loadedImages) {
  ClearImages();
  style.Reset();
  SRecordLayout layout;
  // A record shorter than its parts claim is refused as a whole: the layer stays cleared.
  if (!record || !ReadLayout(record, length, layout)) return false;

  for (int i = 0; i < kLayerImageCount; ++i) {
    // An image that cannot come back (its file is gone) stays without pixels.
    if (layout.imageLength[i] == 0) continue;
    if (!loadedImages)
      surfaces[i].LoadRecordRedrawn(record + layout.imageOffset[i], layout.imageLength[i]);
    else if (loadedImages[i].HasPixels())
      surfaces[i] = std::move(loadedImages[i]);
  }
  style.LoadRecord(record + layout.styleOffset, layout.styleLength);

  const uint8_t* h = record + layout.headerOffset;
  x = int32_t(ReadLe32(h + 0));
  y = int32_t(ReadLe32(h + 4));
  for (int i = 0; i < 4; ++i) motion[i] = int32_t(ReadLe32(h + 8 + 4 * i));
  motionMode = h[24];
  motionSpeed = h[25];
  motionCount = ReadLe16(h + 26);
  layerType = h[28];
  buttonState = h[29];
  dragState = h[30];
  transition = h[31];
  transitionStep = int16_t(ReadLe16(h + 32));
  alphaHigh = h[34];
  alphaLow = h[35];
  std::memcpy(bindName, h + 36, kBindNameSize);
  bindName[kBindNameSize - 1] = 0;

  for (int i = 0; i < kLayerImageCount; ++i) RebuildImages(i);
  if (layerType == LayerMessage) {
    const int64_t a = (int64_t(alphaSetting) + 14) * 2;
    surfaces[0].alpha = uint8_t(a < 0 ? 0 : a > 255 ? 255 : a);
  }
  return true;
}

void CLayer::RebuildImages(int index) {
  CSurface* image = Image(index);
  if (!image || !image->HasPixels()) return;
  if (image->kind == KindPlain) {
    image->Fill(0);
  } else if (image->kind == KindText) {
    image->Fill(0);
    if (style.HasText()) {
      const int32_t textLength = int32_t(std::strlen(style.Text()));
      int px = 0;
      if (style.align == AlignCentre)
        px = (surfaces[kLayerTextImage].width - textLength * style.size / 2) / 2;
      int py = 0;
      DrawText(*image, style, px, py, 0, kLayerTextLimit);
    }
  } else if (image->kind >= KindFrame && image->kind <= KindFrame + 3) {
    // The panel is drawn again as it was made (MakeFramePanel clears it first), but whether it
    // shows stays as it was saved: a button's lit panel, hidden while the button was at rest,
    // would otherwise show over its normal one until the pointer moved.
    const bool visible = image->IsVisible();
    image->x = 0;
    image->y = 0;
    MakeFramePanel(*this, index, nullptr, int(image->kind - KindFrame));
    image->SetVisible(visible);
  }
}
