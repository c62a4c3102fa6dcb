#pragma once
// The button scans the input handlers of the system modes run on each pointer event, with the
// results they leave for the script: "hold" after a press, "exec" and "value" after a click;
// and the taking of a choice when a click ends a choice wait. The press point comes from the
// engine's input state; (x, y) is the pointer the handler read.

#include <cstdint>

class CGameSystem;

// Pointer moved with no button held: every layer of the range follows it.
void HoverScan(CGameSystem& game, int x, int y);
// Left button down: the press is recorded again at the pointer, the top layer that reacts
// takes it and "hold" names it.
void PressScan(CGameSystem& game, int x, int y);
// Pointer moved with the left button held: the layers under the press point follow it.
void DragScan(CGameSystem& game, int x, int y);
// Left button released after a press: "exec" and "value" name what was clicked (0 and 0 for
// nothing). Returns the clicked layer number, 0 for none; the caller runs its bindName.
int ClickScan(CGameSystem& game, int x, int y);
// One layer's pointer-move handler ((-1, -1): no button stays hot).
void ButtonMouseMove(CGameSystem& game, int layer, int x, int y);

// Layer k was clicked during a choice wait: when it is a choice (5 to 8), the chime 902 plays
// once on the effects channel, the choices go and "answer" = k - 5.
void TakeChoice(CGameSystem& game, int k);

