#pragma once
// Helpers of the button tests: layers made into buttons and bars with plain pictures, and an
// engine object whose 50 layer slots hold real layers.

#include <gtest/gtest.h>

#include <memory>

#include "layers/Bar.h"
#include "layers/Button.h"
#include "layers/Layer.h"
#include "script/GameSystem.h"
#include "TestEngine.h"

// A button at (x, y) of w x h: image 0 normal, 1 lit, and 2 hot when withHot; enabled.
inline void MakeTestButton(CLayer& layer, int32_t x, int32_t y, int32_t w, int32_t h, bool withHot = true) {
  layer.Reset(LayerButton);
  const uint32_t colours[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
  for (int i = 0; i < (withHot ? 3 : 2); ++i) {
    layer.surfaces[i].Create(w, h);
    layer.surfaces[i].Fill(colours[i]);
  }
  layer.SetPosition(x, y);
  layer.SetAlpha(255);
  SetButtonState(layer, kButtonNormal);
}

// Which of images 0..2 are visible, as a bit set (bit i for image i).
inline int VisibleImages(const CLayer& layer) {
  int bits = 0;
  for (int i = 0; i < 3; ++i)
    if (layer.surfaces[i].IsVisible()) bits |= 1 << i;
  return bits;
}

// An engine object (with a real layer in every slot 1..50).
class CButtonGame {
 public:
  CLayer& Layer(int n) { return *game->layers[n]; }
  int Var(const char* name) const { return game->workMemory.GetInt(name); }

  CTestEngine engine;
  CGameSystem* const game = engine.game.get();
};
