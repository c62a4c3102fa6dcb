#pragma once
// The button, bar and choice commands, and the keyboard focus among the buttons of the range.

#include <functional>

#include "layers/ButtonRange.h"

class CGameSystem;
class CInputState;

// Services of other subsystems the button commands use; each is installed by its owner. An
// empty entry: the command goes on without it (skip and auto-read are then switched off
// directly, under the same guards).
struct SButtonHooks {
  std::function<CInputState*()> inputState;  // the engine's pointer state; null for none
  std::function<void(CGameSystem& game, bool on)> setSkip;
  std::function<void(CGameSystem& game, bool on)> setAutoRead;
  std::function<void()> focusMainWindow;  // the keyboard goes to the main window
};

SButtonHooks& ButtonHooks();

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

// The command table's filling (one registration per id), and the same handlers put in place
// of those already in the table.
void RegisterButtonCommands();
void InstallButtonCommands();
