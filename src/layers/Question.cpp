// Choice layers: their texts, their layout and their removal.
#include "layers/Question.h"

#include "layers/Button.h"
#include "layers/Layer.h"
#include "layers/Transitions.h"

// A null text is stored as an empty string, so callers may pass either.
void SetQuestionText(CLayer& layer, const char* text) {
  layer.ClearImages();
  layer.style.colour = 0;
  layer.style.align = AlignCentre;
  layer.style.SetText(text ? text : "");
}

int32_t ChoiceTop(int n) {
  switch (n) {
    case 1:
      return 240;
    case 2:
      return 192;
    case 3:
      return 144;
    default:
      return 96;
  }
}

// With n = 2 the tops are 192 and 256, and layers 7 and 8 are cleared so that choices of a longer,
// earlier question do not remain.
void LayOutChoices(CLayer* const* layers, int n) {
  int32_t y = ChoiceTop(n);
  for (int i = 0; i < kChoiceCount; ++i, y += kChoiceSpacing) {
    CLayer* layer = layers ? layers[kFirstChoiceLayer + i] : nullptr;
    if (!layer) continue;
    if (i < n) {
      layer->SetPosition(kChoiceX, y);
      SetButtonState(*layer, kButtonNormal);
      layer->MarkAllDirty();
      // A layer already showing keeps its opacity; only a fully transparent one starts from 0.
      if (layer->GetAlpha() == 0) StartFade(*layer, kChoiceFadeStep, 255, 0);
    } else {
      layer->ClearImages();
    }
  }
}

bool IsChoiceLayer(int n) { return n >= kFirstChoiceLayer && n < kFirstChoiceLayer + kChoiceCount; }

void ClearChoices(CLayer* const* layers) {
  for (int i = 0; i < kChoiceCount; ++i) {
    CLayer* layer = layers ? layers[kFirstChoiceLayer + i] : nullptr;
    if (!layer) continue;
    // Opacity 0 is also what makes LayOutChoices fade the layer in when it is next offered.
    layer->SetAlpha(0);
    layer->ClearImages();
  }
}
