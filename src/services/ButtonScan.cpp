// The four button scans over the engine's button range and the results they write.
#include "services/ButtonScan.h"

#include "layers/Button.h"
#include "layers/ButtonRange.h"
#include "layers/Layer.h"
#include "script/InputState.h"
#include "services/CommandsButtons.h"
#include "script/GameSystem.h"
#include "services/SystemModes.h"

namespace {

// Where the left button went down.
void PressPoint(const CGameSystem& game, int& px, int& py) {
  px = game.input.pressX;
  py = game.input.pressY;
}

}  // namespace

void HoverScan(CGameSystem& game, int x, int y) { HoverButtons(GameButtonRange(game), x, y); }

void PressScan(CGameSystem& game, int x, int y) {
  // Recorded before the buttons react; DragScan and ClickScan later start from this stored point.
  game.input.OnLeftDown(x, y);
  const int n = PressButtons(GameButtonRange(game), x, y);
  // When no button takes the press, "hold" keeps its earlier value.
  if (n != 0) game.workMemory.AssignInt("hold", n);
}

void DragScan(CGameSystem& game, int x, int y) {
  int px, py;
  PressPoint(game, px, py);
  DragButtons(GameButtonRange(game), px, py, x, y);
}

int ClickScan(CGameSystem& game, int x, int y) {
  int px, py;
  PressPoint(game, px, py);
  // Both results are cleared before the scan, so a click that hits nothing cannot leave the
  // previous click's layer and value for the script.
  game.workMemory.AssignInt("exec", 0);
  game.workMemory.AssignInt("value", 0);
  const SButtonClick click = ClickButtons(GameButtonRange(game), px, py, x, y);
  if (click.layer != 0) {
    game.workMemory.AssignInt("exec", click.layer);
    game.workMemory.AssignInt("value", click.value);
  }
  return click.layer;
}

void ButtonMouseMove(CGameSystem& game, int layer, int x, int y) {
  // Layer numbers start at 1 and index the array directly; the range is tested before the array is
  // read, and an empty layer is skipped.
  if (layer >= 1 && layer <= kLayerCount && game.layers[layer]) OnMouseMove(*game.layers[layer], x, y);
}
