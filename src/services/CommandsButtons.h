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
// The window procedure's keyboard click: the focused layer (0 for none) and its position
// ((0, 0) for none); and the press of that layer at that position.
int FocusedButtonAt(CGameSystem& game, int& x, int& y);
void PressButton(CGameSystem& game, int layer, int x, int y);

