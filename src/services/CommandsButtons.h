#pragma once
// The button, bar and choice commands, and the keyboard focus among the buttons of the range.

#include "layers/ButtonRange.h"

class CGameSystem;

// The layers of the engine's button range.
SButtonRange GameButtonRange(CGameSystem& game);

// Focuses layer n when it is a hot button with a visible image; false leaves the focus alone.
bool FocusButton(CGameSystem& game, int n);
// The focused button's layer number, or -1.
int FocusedButton(CGameSystem& game);
void ClearFocus(CGameSystem& game);
// The arrow keys: the focus moves to the next (step 1) or the previous (step -1) hot button of
// the range in rank order, round from the last to the first; without a focus, to the first or
// the last. The layer focused, 0 when the range has no hot button.
int MoveFocus(CGameSystem& game, int step);
// The window procedure's keyboard click: the focused layer (0 for none) and its position
// ((0, 0) for none); and the press of that layer at that position.
int FocusedButtonAt(CGameSystem& game, int& x, int& y);
void PressButton(CGameSystem& game, int layer, int x, int y);

