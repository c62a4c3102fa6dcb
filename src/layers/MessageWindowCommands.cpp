// Set-up of message layers (text area, font, alignment, colour, outline) and the showing and
// hiding of the message window with its system buttons.
#include <cstdint>

#include <climits>

#include "graphics/TextStyle.h"
#include "layers/Layer.h"
#include "layers/MessageWindow.h"

namespace {

const int kSystemButtons[] = {kLayerSaveButton,  kLayerLoadButton, kLayerConfigButton,
                              kLayerQSaveButton, kLayerQLoadButton, kLayerSkipButton,
                              kLayerAutoReadButton, kLayerViewButton, kLayerBacklogButton};

void ShowButton(CLayer* button, uint8_t state) {
  if (!button) return;
  button->SetAlpha(255);
  button->buttonState = state;
}

}  // namespace

void MakeTextSurface(CLayer* layer, const int32_t box[4]) {
  if (!layer) return;
  layer->style.ClearText();
  const uint8_t alpha = layer->GetAlpha();
  CSurface& image = layer->surfaces[kLayerTextImage];
  const int64_t w = int64_t(box[2]) - box[0];
  const int64_t h = int64_t(box[3]) - box[1];
  layer->MarkAllDirty();  // the old text image's area
  // A box without area, or beyond the largest picture, leaves the layer without a text image.
  if (w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide ||
      !image.Create(int32_t(w), int32_t(h))) {
    image.Destroy();
    return;
  }
  image.Fill(0);
  image.kind = KindText;
  image.x = int32_t(int64_t(box[0]) - 1);
  image.y = int32_t(int64_t(box[1]) - 1);
  image.alpha = alpha;
  image.SetVisible(true);
  image.SetEdge(true);
  layer->MarkAllDirty();
}

void ResetMessageLayer(CLayer* layer, const char* file) {
  if (!layer) return;
  layer->Reset(LayerMessage);
  if (file && file[0]) layer->LoadImage(file, 0, nullptr, 100);
  layer->style.align = AlignLeft;
}

void SetTextAlignCommand(CLayer* layer, int32_t posX, int32_t posY) {
  if (!layer || posY != kNamedPositionY) return;  // a numeric pair does nothing
  switch (posX) {
    case 1: layer->style.align = AlignLeft; break;    // LEFT
    case 2: layer->style.align = AlignCentre; break;  // CENTER
    case 3: layer->style.align = 2; break;            // RIGHT
    default: break;
  }
}

void SetFontCommand(CLayer* layer, const char* face, int32_t size, int32_t bold, int32_t italic) {
  if (!layer) return;
  CTextStyle& style = layer->style;
  if (face && face[0]) style.SetFaceName(face);
  // The style keeps the size in one byte: sizes beyond it are held at its ends.
  if (size != -1) style.size = uint8_t(size < 1 ? 1 : size > 255 ? 255 : size);
  if (bold != -1) style.bold = bold != 0 ? 1 : 0;
  if (italic != -1) style.italic = italic != 0 ? 1 : 0;
}

void SetTextColorCommand(CLayer* layer, int32_t colour) {
  if (layer) layer->style.colour = uint32_t(colour);
}

void SetTextEdgeCommand(CLayer* layer, int32_t n) {
  if (!layer) return;
  layer->surfaces[kLayerTextImage].SetEdge(n == 1);
  layer->MarkAllDirty();
}

void ShowMessageWindowLayers(CLayer* const* layers, CMessageWindow& window, bool on, const SWindowLook& look) {
  CLayer* panel = layers[kLayerMesWin];
  if (on) {
    if (panel) {
      panel->surfaces[0].alpha = uint8_t(2u * (uint32_t(look.alphaSetting) + 14u));  // low 8 bits
      // Hiding made every image of the layer transparent: the line being read comes back with
      // the window, and its wait icon when the window hid it.
      if (panel->style.HasText() && panel->style.Text()[0]) {
        panel->surfaces[kLayerTextImage].alpha = 255;
        if (!window.revealing && window.iconHiddenWithWindow) {
          int dx = 0, dy = 0;
          LayoutChar(panel->style.Text(), panel->style.size, INT_MAX, dx, dy);
          window.ShowWaitIcon(dx, dy, true, look.autoLit);
        }
      }
      panel->MarkAllDirty();
    }
    window.iconHiddenWithWindow = false;
    for (int id : kSystemButtons) {
      uint8_t state = kSystemButtonEnabled;
      if (id == kLayerSkipButton && look.skipLit) state = kSystemButtonLit;
      if (id == kLayerAutoReadButton && look.autoLit) state = kSystemButtonLit;
      ShowButton(layers[id], state);
    }
    return;
  }
  if (panel) panel->SetAlpha(0);
  for (int id : kSystemButtons)
    if (layers[id]) layers[id]->SetAlpha(0);
  const bool iconShown = window.waitIconShown;
  window.ShowWaitIcon(0, 0, false, false);
  window.iconHiddenWithWindow = window.iconHiddenWithWindow || iconShown;
  if (layers[kLayerNameWin]) layers[kLayerNameWin]->SetAlpha(0);
  for (int id = kLayerSel1; id <= kLayerSel4; ++id)
    if (layers[id]) layers[id]->SetAlpha(0);
  for (int id : kSystemButtons)
    if (layers[id]) layers[id]->buttonState = kSystemButtonDisabled;
}

void ShowNameWindowLayer(CLayer* const* layers, bool show) {
  CLayer* name = layers[kLayerNameWin];
  if (!name) return;
  if (show) {
    name->SetAlpha(255);
    name->MarkAllDirty();
  } else {
    name->SetAlpha(0);
  }
}
