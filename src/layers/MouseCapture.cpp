/*
 * Switches the window's mouse capture on and off and limits pointer coordinates to an optional
 * rectangle. A repeated Capture only replaces or drops the rectangle, and Clamp goes by the
 * clipping flag alone.
 */
#include "layers/MouseCapture.h"

#include <algorithm>

#include "platform/Window.h"

void CMouseCapture::Capture(const SRegionRect* clipRect) {
  if (clipRect) {
    clip = *clipRect;
    clipping = true;
  } else {
    clipping = false;
  }
  if (!captured) {
    captured = true;
    SetMouseCapture(true);
  }
}

void CMouseCapture::Release() {
  captured = false;
  clipping = false;
  SetMouseCapture(false);
}

void CMouseCapture::ReleaseIfCaptured() {
  if (captured) Release();
}

void CMouseCapture::Clamp(int& x, int& y) const {
  if (!clipping) return;
  const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
  if (inside) return;
  // std::max keeps the upper bound from falling below the lower, which std::clamp requires, even
  // if right lies left of left.
  x = std::clamp(x, static_cast<int>(clip.left), std::max<int>(clip.left, clip.right));
  y = std::clamp(y, static_cast<int>(clip.top), std::max<int>(clip.top, clip.bottom));
  SetCursorPosition(x, y);
}

