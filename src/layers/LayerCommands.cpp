/*
 * Carries out script commands by changing the state and pictures of layers; apart from
 * BglockCommand, which redraws the screen surface at once, they leave the screen to a later
 * composition. Commands that replace a layer's whole content call Reset first, which drops the old
 * pictures and sets the opacity to 0, and then load or create image 0. Motion commands only store
 * a mode and its parameters, which CLayer::Tick then works through. SaveScreenCommand and
 * LoadScreenCommand pass a picture between layers as a bitmap held in a screen slot.
 */
#include "layers/LayerCommands.h"

#include <algorithm>

#include "graphics/Bitmap.h"
#include "graphics/DrawSurface.h"
#include "graphics/FilterTable.h"
#include "layers/Compose.h"
#include "layers/Layer.h"
#include "layers/ScreenSlots.h"
#include "platform/ScreenSize.h"

namespace {

// Layer positions of LEFT, CENTER and RIGHT: a quarter of the screen width apart.
constexpr int32_t kStageStep = kScreenWidth / 4;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// "bg\black.bmp", "bg\white.bmp"
constexpr char kBlackPicture[] = "bg\\black.bmp";
constexpr char kWhitePicture[] = "bg\\white.bmp";

// box holds four edges, not a position and a size. The absent rectangle of four zeros becomes an
// empty Rect, which FillCommand takes as the whole image.
Rect BoxRect(const int32_t box[4]) {
  Rect r;
  r.left = box[0];
  r.top = box[1];
  r.right = box[2];
  r.bottom = box[3];
  return r;
}

const char* Text(const char* s) { return s ? s : ""; }

}  // namespace

void ReadCommand(CLayer* layer, int32_t n, const char* file) {
  if (!layer) return;
  if (n == -1) {
    layer->Reset(LayerPlain);
    layer->LoadImage(Text(file), 0, "", 100);
    return;
  }
  CSurface* image = layer->Image(n);
  if (!image) return;
  // Only this image is replaced: its old pixels go before the load, while the layer's other
  // images, position and motion stay.
  image->Destroy();
  image->SetVisible(true);
  layer->LoadImage(Text(file), n, "", 100);
}

void ZoomReadCommand(CLayer* layer, int32_t n, const char* file) {
  if (!layer) return;
  const int32_t zoom = n >= 1 && n <= 100 ? n : 100;
  layer->Reset(LayerPlain);
  layer->LoadImage(Text(file), 0, "", zoom);
}

void CreateCommand(CLayer* layer, const int32_t box[4], int32_t n) {
  if (!layer) return;
  // Only the size of the box counts: {10, 20, 110, 70} makes a 100 x 50 image, and its left and
  // top do not place it. The edges are widened to 64 bits before negation because the lowest
  // 32-bit value has no positive counterpart.
  const int32_t w = AddCoordinates(box[2], -int64_t(box[0])), h = AddCoordinates(box[3], -int64_t(box[1]));
  if (n == -1) {
    layer->Reset(LayerPlain);
    layer->surfaces[0].Create(w, h);
    return;
  }
  CSurface* image = layer->Image(n);
  if (!image) return;
  image->Destroy();
  image->Create(w, h);
}

void ShadowCommand(CLayer* layer, int32_t n) {
  if (!layer) return;
  if (CSurface* image = layer->Image(n == -1 ? 0 : n)) image->SetShadow(true);
}

// The role of first depends on file. With a file name, first receives the loaded picture; without
// one, first is the source and second receives. The source is image 0 in both cases, and n picks
// only the receiving image.
void CopyCommand(CLayer* first, CLayer* second, int32_t n, int32_t px, int32_t py,
                 const char* file, const char* filterName) {
  const int k = n == -1 ? 0 : n;
  if (file && file[0]) {
    if (!first || !first->Image(k)) return;
    // The file is loaded into a temporary layer so that the receiving layer keeps its pictures and
    // state; the temporary one is freed on return.
    CLayer scratch;
    scratch.LoadImage(file, 0, Text(filterName), 100);
    scratch.SetAlpha(255);
    DrawSurface(*first->Image(k), scratch.surfaces[0], px, py);
    first->MarkAllDirty();
    return;
  }
  if (!first || !second || !second->Image(k)) return;
  DrawSurface(*second->Image(k), first->surfaces[0], px, py);
  second->MarkAllDirty();
}

void CombineCommand(CLayer* layer) {
  if (layer) layer->Combine(0);
}

// Fills with colour 0 but keeps each surface and its size, unlike ClearImages, which destroys
// them.
void ClearCommand(CLayer* layer) {
  if (!layer) return;
  for (CSurface& s : layer->surfaces)
    if (s.HasPixels()) s.Fill(0);
}

void FillCommand(CLayer* layer, CLayer* background, int32_t target1, uint32_t colour,
                 const int32_t box[4], const char* file, const char* filterName) {
  if (!layer) layer = background;
  if (!layer) return;
  if (file && file[0]) {
    layer->Reset(LayerPlain);
    layer->LoadImage(file, 0, Text(filterName), 100);
  }
  // Colour 0 means no fill, so a command with only a file name ends here with the picture loaded.
  if (colour == 0) return;
  if (target1 == 0) {
    // BASE: the colour the background fades towards; nothing is drawn.
    if (background) background->surfaces[0].colour = colour;
    return;
  }
  const Rect r = BoxRect(box);
  if (r.IsEmpty()) {
    // Without a rectangle, opaque black and white load a picture file into image 0 instead of
    // filling the existing one; other colours fill the whole image.
    if (colour == kBlack) {
      layer->LoadImage(kBlackPicture, 0, "", 100);
    } else if (colour == kWhite) {
      layer->LoadImage(kWhitePicture, 0, "", 100);
    } else {
      layer->FillImage(colour, nullptr, 0);
    }
    return;
  }
  layer->FillImage(colour, &r, 0);
}

void DisponCommand(CLayer* layer) {
  if (layer) layer->SetAlpha(255);
}

void DispoffCommand(CLayer* layer) {
  if (layer) layer->SetAlpha(0);
}

void AlphaCommand(CLayer* layer, int32_t n) {
  if (layer) layer->SetAlpha(uint8_t(n == -1 ? 255 : n));
}

void InitCommand(CLayer* const* layers, CLayer* layer, int32_t target1, int32_t target2) {
  if (target2 == -1) {
    if (layer) layer->Reset(LayerPlain);
    return;
  }
  // A range needs both ends; a first target left out resets nothing.
  if (target1 == -1 || target1 > target2) return;
  // Clamping keeps the loop inside the used slots: targets 0 to 99 reset layers 1 to 50.
  const int32_t from = std::max(target1, 1), to = std::min(target2, int32_t(kLayerCount));
  for (int32_t i = from; i <= to; ++i)
    if (layers[i]) layers[i]->Reset(LayerPlain);
}

// The two targets are the layers to keep. An absent target of -1 matches no slot and so protects
// nothing.
void InitAllCommand(CLayer* const* layers, int32_t target1, int32_t target2) {
  for (int32_t i = 1; i <= kLayerCount; ++i)
    if (layers[i] && i != target1 && i != target2) layers[i]->Reset(LayerPlain);
}

void SetPosCommand(CLayer* layer, int32_t n, int32_t px, int32_t py) {
  if (!layer) return;
  if (py == kNamedPositionY) {
    // px counts quarters of the screen width, so px 2 puts the layer's origin at the middle. n is
    // ignored in this form.
    layer->SetPosition(kStageStep * px, 0);
    // Centres image 0 on the layer's origin: a width of 200 gives x -100. The width is read now,
    // so a picture loaded afterwards is not centred by this call.
    layer->surfaces[0].x = -(layer->surfaces[0].width / 2);
    layer->surfaces[0].y = 0;
    return;
  }
  if (n == -1) {
    layer->SetPosition(px, py);
    return;
  }
  // Moves the image inside its layer; the composition redraws its old and new place.
  if (CSurface* image = layer->Image(n)) {
    image->x = px;
    image->y = py;
  }
}

// motion holds the start in its first two entries and the goal in the last two. Nothing moves
// until the next tick; an absent n gives speed 8.
void MovePosCommand(CLayer* layer, int32_t n, int32_t px, int32_t py) {
  if (!layer) return;
  layer->motion[0] = layer->x;
  layer->motion[1] = layer->y;
  layer->motion[2] = px;
  layer->motion[3] = py;
  layer->motionMode = MotionMove;
  layer->motionSpeed = uint8_t(n == -1 ? 8 : n);
  layer->motionCount = 0;
}

void AutoMoveCommand(CLayer* layer, int32_t px, int32_t py) {
  if (!layer) return;
  layer->motion[0] = layer->x;
  layer->motion[1] = layer->y;
  layer->motion[2] = px;
  layer->motion[3] = py;
  layer->motionMode = MotionDrift;
}

// Unlike the move commands, this places the layer at once; the four box values are stored
// unchanged as the parameters of the roll.
void RollCommand(CLayer* layer, int32_t n, int32_t px, int32_t py, const int32_t box[4]) {
  if (!layer) return;
  layer->SetPosition(px, py);
  for (int i = 0; i < 4; ++i) layer->motion[i] = box[i];
  layer->motionMode = MotionRoll;
  layer->motionSpeed = uint8_t(n);
  layer->motionCount = 0;
}

void AnimationCommand(CLayer* layer) {
  if (!layer) return;
  layer->motionMode = MotionAnimate;
  layer->motionSpeed = 0;
  layer->motionCount = 0;
}

void BglockCommand(CSurface& screen, CLayer* const* layers, int32_t target, int32_t n) {
  const int32_t slot = target > 0 ? target : 1;
  if (slot > kLayerCount || !layers[slot]) return;
  CLayer& layer = *layers[slot];
  // The screen has to be drawn before Reset, because the target layer's own pictures may be part
  // of what is frozen.
  RenderArea(screen, layers, screen.Bounds());
  layer.Reset(LayerPlain);
  if (n > 1) {
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bitmap = MakeBitmap(screen, n, &length);
    layer.LoadBitmapData(bitmap.get(), length, 0);
    return;
  }
  CSurface& image = layer.surfaces[0];
  if (!image.Create(screen.width, screen.height)) return;
  image.Fill(0);
  image.SetVisible(true);
  layer.SetAlpha(255);
  // Opaque black lies under the copy, so the frozen picture starts from full alpha in each pixel.
  image.Fill(kBlack);
  DrawSurface(image, screen, 0, 0);
  // The copy has the screen's size, so the layer's origin must be at 0, 0 for it to line up.
  layer.x = 0;
  layer.y = 0;
  layer.MarkAllDirty();
}

void SaveScreenCommand(CScreenSlots& slots, CLayer* layer, int32_t slot) {
  if (!layer || !slots.IsValidSlot(slot)) return;
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bitmap = MakeBitmap(layer->surfaces[0], 1, &length);
  // The slots take ownership of the bitmap; the layer keeps its picture.
  slots.Store(slot, std::move(bitmap), length);
}

void LoadScreenCommand(CScreenSlots& slots, CLayer* layer, int32_t slot) {
  if (!layer || !slots.IsValidSlot(slot)) return;
  // The reset comes before the slot is read, so the layer loses its pictures whatever the slot
  // holds.
  layer->Reset(LayerPlain);
  uint32_t length = 0;
  const uint8_t* bitmap = slots.Bitmap(slot, &length);
  layer->LoadBitmapData(bitmap, length, 0);
}

void PutTextCommand(CLayer* layer, const char* textRegister) {
  if (layer) layer->DrawTextLine(Text(textRegister));
}

void StringCommand(CLayer* layer, int32_t px, const char* body) {
  if (!layer) return;
  // The alignment is stored in the layer's style and not restored, so it also applies to later
  // lines drawn with that style.
  if (px == 1) layer->style.align = AlignCentre;
  layer->DrawTextLine(Text(body));
}

void ExTextCommand(CLayer* layer, const char* face, int32_t size, int32_t sx, int32_t sy,
                   const int32_t box[4], const char* body) {
  if (!layer) return;
  CTextStyle textStyle;
  textStyle.colour = 0xFFFFFFFF;
  if (face && face[0]) textStyle.SetFaceName(face);
  if (size != -1) textStyle.size = uint8_t(size);
  textStyle.bold = box[0] != 0 ? 1 : 0;
  textStyle.italic = box[1] != 0 ? 1 : 0;
  textStyle.SetText(Text(body));
  // The text style is temporary and starts out white. The script has no say in the shadow and
  // outline colours passed here: both are 0, and the outline is on.
  layer->MakeTextImage(textStyle, sx, sy, 0, true, 0);
}

void LayerFilterCommand(CLayer* layer, const char* name, int32_t type, const int32_t p[4]) {
  if (!layer) return;
  FilterCommand(LayerFilterTable(), &layer->surfaces[0], Text(name), type, p);
  layer->MarkAllDirty();
}
