// The pictures of the save screens: a slot's preview button with its caption, a slot's
// thumbnail, and a slot's whole screen rebuilt from its layer records.
#include <cstdio>
#include <cstring>

#include "graphics/DrawSurface.h"
#include "layers/Button.h"
#include "layers/Layer.h"
#include "script/InputState.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "services/SaveLoad.h"
#include "services/SystemModes.h"

namespace {

// The size MakeBitmap gives a real thumbnail of the 800 x 600 screen: 800 / 7 = 114, cut to a
// multiple of 4, is 112, and 600 / 7 = 85 becomes 84.
constexpr int32_t kThumbnailWidth = 112;
constexpr int32_t kThumbnailHeight = 84;
// "ＭＳ ゴシック"
const char kCaptionFace[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
// "未使用" (unused)
const char kTextUnused[] = "\x96\xa2\x8e\x67\x97\x70";
// "破損データ" (damaged data): a save file that is there but could not be loaded
const char kTextDamaged[] = "\x94\x6a\x91\xb9\x83\x66\x81\x5b\x83\x5e";

// False for an empty slot as well as for bytes that do not parse. The view points into the slot's
// own bytes, so it must not outlive them.
bool ViewOfSlot(const CGameSystem& game, int n, SSnapshotView& view) {
  uint32_t length = 0;
  const uint8_t* bytes = game.slots.Get(n, &length);
  return bytes && ParseSnapshot(bytes, length, view);
}

void CreateBlankImage(CLayer& layer, int k, uint32_t colour) {
  CSurface* image = layer.Image(k);
  if (!image) return;
  image->Create(kThumbnailWidth, kThumbnailHeight);
  image->SetVisible(true);
  layer.FillImage(colour, nullptr, k);
}

// A NUL-terminated copy of a fixed text field of the state block.
void FieldText(const uint8_t* field, size_t size, char* out) {
  // The last byte is overwritten, so a field filled to its end loses one byte but still ends
  // inside the buffer.
  std::memcpy(out, field, size);
  out[size - 1] = 0;
}

}  // namespace

void ScanSlotIntoLayer(CGameSystem& game, CLayer& layer, int n) {
  SSnapshotView view;
  const bool present = ViewOfSlot(game, n, view);
  layer.Reset(LayerButton);
  if (present) {
    SetButtonState(layer, 3);
    // The highlight follows the pointer from the start.
    const CInputState* input = &game.input;
    OnMouseMove(layer, input ? input->x : -1, input ? input->y : -1);
    // Both images get the same picture; the frame added to image 1 is what tells them apart.
    layer.LoadBitmapData(view.bytes, view.thumbnailLength, 0);
    layer.LoadBitmapData(view.bytes, view.thumbnailLength, 1);
    layer.FrameImage(0xFFFFFFFF, nullptr, 1);
  } else {
    SetButtonState(layer, 1);
    CreateBlankImage(layer, 0, 0);
    CreateBlankImage(layer, 1, 0);
  }
  layer.style.colour = 0xFFFFFFFF;
  layer.style.SetFaceName(kCaptionFace);
  layer.style.size = 14;
  layer.style.bold = 1;
  layer.style.italic = 0;
  layer.style.align = AlignLeft;
  Rect box;
  // The caption starts 6 pixels below the 84-pixel picture and is 34 high, room for two lines of
  // size 14.
  box.left = 0;
  box.top = 90;
  box.right = 114;
  box.bottom = 124;
  MakeTextSurface(layer, box);
  if (present) {
    char date[32], comment[34], caption[80];
    FieldText(view.StateBlock() + kStateDateOffset, sizeof date, date);
    FieldText(view.StateBlock() + kStateCommentOffset, sizeof comment, comment);
    // At most 31 + 1 + 33 bytes and the zero, 66 in all, so the 80 bytes never cut the caption.
    std::snprintf(caption, sizeof caption, "%s\n%s", date, comment);
    layer.DrawTextLine(caption);
  } else {
    layer.DrawTextLine(game.slots.Damaged(n) ? kTextDamaged : kTextUnused);
  }
  layer.SetAlpha(255);
  layer.MarkAllDirty();
  game.SetResult(present ? 1 : 0);
}

// Unlike the preview button, this has no caption, and a slot without a snapshot shows as a filled
// blank picture.
void ThumbnailIntoLayer(CGameSystem& game, CLayer& layer, int n) {
  SSnapshotView view;
  const bool present = ViewOfSlot(game, n, view);
  layer.Reset(LayerPlain);
  if (present)
    layer.LoadBitmapData(view.bytes, view.thumbnailLength, 0);
  else
    CreateBlankImage(layer, 0, 0xFFFFFFFF);
  game.SetResult(present ? 1 : 0);
}

// Draws the slot's layers over the game's own screen, then copies the result into image 0. Without
// a usable snapshot it returns before the screen or the layer is touched. It leaves the command
// result to the caller.
bool RebuildSlotIntoLayer(CGameSystem& game, CLayer& layer, int n) {
  SSnapshotView view;
  if (!ViewOfSlot(game, n, view)) return false;
  CSurface& screen = game.screen;
  screen.alpha = 255;
  const CSystemMemory* system = &game.systemMemory;
  const int32_t alphaSetting = system ? system->GetInt("alpha") : 0;
  {
    CLayer scratch;
    for (int i = 0; i < kLayerCount; ++i) {
      const uint32_t length = view.layerLength[i];
      // A length of 0 was written for a slot without a layer, so no record is passed. One scratch
      // layer takes each record in turn, which leaves the running game's layers alone.
      scratch.LoadRecord(length ? view.bytes + view.layerOffset[i] : nullptr, length, alphaSetting);
      if (i == 0) {
        // The background is drawn opaque; its second image carries its own alpha.
        scratch.Image(0)->SetAlphaChannel(false);
        scratch.Image(1)->SetAlphaChannel(true);
      }
      // Drawn in record order, so later layers cover earlier ones.
      scratch.Draw(screen);
    }
  }
  // The screen now holds the saved picture instead of the running game's.
  screen.MarkDirty();
  layer.Reset(LayerPlain);
  CSurface* image = layer.Image(0);
  image->Create(screen.width, screen.height);
  image->SetVisible(true);
  image->Fill(0xFF000000);
  DrawSurface(*image, screen, 0, 0);
  layer.SetAlpha(255);
  layer.SetPosition(0, 0);
  layer.MarkAllDirty();
  return true;
}
