/*
 * Moves the main window between a window of the stored client size and full screen, with
 * fullScreen recording which of the two is in force. Create, ToggleScreenMode and OnDisplayChange
 * work through SetFullScreenMode and the two window calls, and the stored width and height survive
 * full screen, so leaving it restores them.
 */
#include "app/Display.h"

#include "platform/Window.h"

bool CDisplay::Create(int w, int h, bool full) {
  width = w;
  height = h;
  fullScreen = 0;
  if (full) {
    ApplyWindowStyle(true);
    if (!SetFullScreenMode()) return false;
    fullScreen = 1;
    return true;
  }
  ApplyWindowStyle(false);
  return true;
}

CDisplay::~CDisplay() {
  if (fullScreen) SetMainWindowFullScreen(false);
}

bool CDisplay::SetFullScreenMode() { return SetMainWindowFullScreen(true); }

void CDisplay::ApplyWindowStyle(bool full) {
  if (full) return;  // the full-screen window is set up by SetFullScreenMode
  SetMainWindowFullScreen(false);
  SetMainWindowClientSize(width, height);
}

bool CDisplay::ToggleScreenMode() {
  bool newFull = false;
  if (fullScreen) {
    if (!SetMainWindowFullScreen(false)) return false;
  } else {
    SetFullScreenMode();
    newFull = true;
  }
  ApplyWindowStyle(newFull);
  fullScreen = newFull ? 1 : 0;
  return true;
}

void CDisplay::OnDisplayChange() {
  if (fullScreen) {
    SetFullScreenMode();
  } else {
    SetMainWindowClientSize(width, height);
  }
}

// Each axis is decided on its own: winx 1024 with winy 0 gives 1024 by 600.
void ClientSizeFromSettings(int winx, int winy, int& width, int& height) {
  width = winx == 0 ? kScreenWidth : winx;
  height = winy == 0 ? kScreenHeight : winy;
}

// Asking for the mode already in force gives -1.
int ScreenModeCommand(CDisplay& display, int n) {
  if (!display.fullScreen && n == 1) {
    display.ToggleScreenMode();
    return 1;
  }
  if (display.fullScreen && n == 0) {
    display.ToggleScreenMode();
    return 0;
  }
  return -1;
}
