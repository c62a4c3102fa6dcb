#pragma once
// The display controller: the switch between the window and full screen. Full screen is a
// desktop-sized borderless window with the logical picture scaled to fit, aspect kept,
// letterboxed; the desktop's own display mode is never changed.

#include "platform/ScreenSize.h"

class CDisplay {
 public:
  // Stores the fields and puts the window into the requested mode.
  bool Create(int width, int height, bool full);
  ~CDisplay();

  bool SetFullScreenMode();
  void ApplyWindowStyle(bool full);
  bool ToggleScreenMode();
  void OnDisplayChange();

  int fullScreen = 0;
  int width = kScreenWidth;
  int height = kScreenHeight;
};

// The client size of the settings "winx" and "winy": 0 stands for 800 and 600.
void ClientSizeFromSettings(int winx, int winy, int& width, int& height);

// SCREENMODE [n] on a controller: -1 when nothing happens; otherwise the value the setting
// "full" takes (whether or not the switch itself succeeded).
int ScreenModeCommand(CDisplay& display, int n);
