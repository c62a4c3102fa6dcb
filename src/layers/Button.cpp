// The button state machine of a layer and the commands that make a layer a button.
#include "layers/Button.h"

#include <cstring>

#include "layers/Bar.h"
#include "layers/ButtonFrame.h"
#include "layers/Layer.h"
#include "platform/Sjis.h"

namespace {

constexpr int32_t kFullZoom = 100;

bool IsButton(const CLayer& layer) { return layer.layerType == LayerButton; }

bool IgnoresPointer(const CLayer& layer) {
  return layer.buttonState == kButtonDisabled || layer.buttonState == kButtonLit;
}

// Image 3, the caption, is left as it is.
void ShowOnly(CLayer& layer, int shown) {
  for (int i = 0; i <= kButtonImageHot; ++i) layer.surfaces[i].SetVisible(i == shown);
}

}  // namespace

// The images are applied even when the state is the one already held, so they come right again
// after something else changed their visibility. The layer is marked dirty only if the state or
// one of the three visibilities differs afterwards. A layer that is neither button nor bar just
// stores the state, and kButtonKeep stores it without touching the images.
void SetButtonState(CLayer& layer, uint8_t state) {
  bool wasVisible[3];
  for (int i = 0; i < 3; ++i) wasVisible[i] = layer.surfaces[i].IsVisible();
  const uint8_t oldState = layer.buttonState;
  if (IsButton(layer)) {
    if (state == kButtonDisabled || state == kButtonNormal) {
      ShowOnly(layer, kButtonImageNormal);
    } else if (state == kButtonLit) {
      ShowOnly(layer, kButtonImageLit);
    } else if (state == kButtonHot || state == kButtonPressed) {
      ShowOnly(layer, layer.surfaces[kButtonImageHot].HasPixels() ? kButtonImageHot : kButtonImageLit);
    }
  } else if (IsBar(layer)) {
    if (state == kButtonDisabled || state == kButtonNormal) {
      layer.surfaces[kBarImageThumbHot].SetVisible(false);
      layer.surfaces[kBarImageThumb].SetVisible(true);
    } else if (state == kButtonLit || state == kButtonHot || state == kButtonPressed) {
      layer.surfaces[kBarImageThumbHot].SetVisible(true);
      layer.surfaces[kBarImageThumb].SetVisible(false);
    }
  }
  layer.buttonState = state;
  bool changed = oldState != state;
  for (int i = 0; i < 3; ++i) changed = changed || wasVisible[i] != layer.surfaces[i].IsVisible();
  if (!changed) return;
  layer.MarkAllDirty();
  // A pressed button is drawn one pixel right and down: cover that pixel too.
  Rect r = layer.ImageRect(-1);
  // An empty rectangle is not grown: one pixel each way would turn 0 by 0 into a dirty pixel.
  if (!r.IsEmpty()) {
    r.right += 1;
    r.bottom += 1;
  }
  layer.dirty.Union(r);
}

// A pressed button (state 5) does not count, so it drops out of the keyboard ranks while it is
// held.
bool IsHot(const CLayer& layer) {
  return IsButton(layer) && layer.IsShowing() &&
         (layer.buttonState == kButtonNormal || layer.buttonState == kButtonHot);
}

int OnMouseDown(CLayer& layer, int32_t x, int32_t y, CMouseCapture* capture) {
  if (IsBar(layer)) return BarMouseDown(layer, x, y, capture);
  if (!IsButton(layer)) return kNoHit;
  if (IgnoresPointer(layer)) {
    SetButtonState(layer, layer.buttonState);
    return kNoHit;
  }
  if (layer.HitTest(x, y, kButtonImageNormal)) {
    SetButtonState(layer, kButtonPressed);
    // 2 records that the press began here. OnMouseUp needs it to report a click and OnMouseMove to
    // show the pressed image.
    layer.dragState = 2;
    return 1;
  }
  layer.dragState = 0;
  return kNoHit;
}

int OnMouseUp(CLayer& layer, int32_t x, int32_t y, CMouseCapture* capture) {
  if (IsBar(layer)) return BarMouseUp(layer, x, y, capture);
  if (!IsButton(layer)) return kNoHit;
  if (IgnoresPointer(layer)) {
    SetButtonState(layer, layer.buttonState);
    return kNoHit;
  }
  const bool on = layer.HitTest(x, y, kButtonImageNormal);
  // SetButtonState leaves dragState alone, so the press can still be read after it. A release at
  // (-1, -1) misses the button and puts it back to normal.
  SetButtonState(layer, on ? kButtonHot : kButtonNormal);
  const uint8_t pressed = layer.dragState;
  layer.dragState = 0;
  // Press and release both on the button.
  return pressed == 2 && on ? 1 : kNoHit;
}

int OnMouseMove(CLayer& layer, int32_t x, int32_t y) {
  if (IsBar(layer)) return BarMouseMove(layer, x, y);
  if (!IsButton(layer) || IgnoresPointer(layer)) return kNoHit;
  if (layer.HitTest(x, y, kButtonImageNormal)) {
    // Leaving the button while it is held shows the normal image but keeps dragState at 2, so
    // coming back shows it pressed again and a release there still clicks.
    SetButtonState(layer, layer.dragState == 2 ? kButtonPressed : uint8_t(kButtonHot));
    return 1;
  }
  SetButtonState(layer, kButtonNormal);
  return kNoHit;
}

void MakeTextSurface(CLayer& layer, const Rect& rect) {
  layer.style.ClearText();
  CSurface& text = layer.surfaces[kLayerTextImage];
  text.Destroy();
  // When the image cannot be created, the old caption is already gone and the layer is left
  // without one.
  if (!text.Create(rect.Width(), rect.Height())) return;
  text.Fill(0);
  text.kind = KindText;
  text.x = rect.left - 1;
  text.y = rect.top - 1;
  // The caption takes the opacity of image 0, so text and picture start out equally opaque.
  text.alpha = layer.surfaces[0].alpha;
  text.SetVisible(true);
  text.SetEdge(true);
}

void CreateButton(CLayer& layer, const char* file, int32_t index, const Rect& rect, const char* body,
                  int32_t px, int32_t py, int32_t pointerX, int32_t pointerY) {
  layer.Reset(LayerButton);
  if (file && file[0]) {
    layer.LoadImage(file, index == -1 ? 0 : index, "", kFullZoom);
  } else {
    MakeFramePanel(layer, 0, &rect, 0);
    // Only images 0 and 1 are drawn here; without pixels in image 2, the hot and pressed states
    // show this second panel.
    MakeFramePanel(layer, 1, &rect, 1);
    if (body && body[0]) {
      MakeTextSurface(layer, rect);
      layer.style.colour = 0;
      layer.style.align = AlignCentre;
      layer.DrawTextLine(body);
    }
  }
  layer.SetPosition(px, py);
  layer.SetAlpha(255);
  // This comes last because the hit test depends on the images and on the place set above.
  OnMouseMove(layer, pointerX, pointerY);
}

// The answer tells only whether the index was in range, not whether the picture was loaded.
bool SetButtonImage(CLayer& layer, const char* file, int32_t index) {
  if (index < 0 || index >= kLayerImageCount) return false;
  layer.LoadImage(file ? file : "", index, "", kFullZoom);
  return true;
}

void ChangeButton(CLayer& layer, int32_t n, int32_t pointerX, int32_t pointerY) {
  // The type is set first because SetButtonState chooses the images by it; a bar would otherwise
  // switch its thumbs.
  layer.layerType = LayerButton;
  if (n == 0) {
    SetButtonState(layer, kButtonDisabled);
    layer.MarkAllDirty();
  } else if (n == -1 || n == 1) {
    SetButtonState(layer, n == -1 ? kButtonNormal : kButtonLit);
    layer.SetAlpha(255);
    // After n = -1 the button turns hot at once if the pointer is on it. After n = 1 the call
    // changes nothing, since a lit button ignores the pointer.
    OnMouseMove(layer, pointerX, pointerY);
    layer.MarkAllDirty();
  }
}

void BindButton(CLayer& layer, const char* file) {
  const char* name = file ? file : "";
  // A null file gives length 0, which clears the binding.
  const size_t n = CharSafeLength(name, size_t(kBindNameLength));
  std::memcpy(layer.bindName, name, n);
  layer.bindName[n] = 0;
}
