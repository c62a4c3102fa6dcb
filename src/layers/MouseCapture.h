#pragma once
// Mouse capture of the main window, with an optional clip rectangle the pointer is held inside
// (a bar being dragged keeps the pointer inside its track).

#include "graphics/Rect.h"

class CMouseCapture {
 public:
  CMouseCapture() = default;
  ~CMouseCapture() { ReleaseIfCaptured(); }
  CMouseCapture(const CMouseCapture&) = delete;
  CMouseCapture& operator=(const CMouseCapture&) = delete;

  // With a rectangle (client coordinates) the pointer is clipped to it; null: no clip.
  void Capture(const SRegionRect* clipRect);
  void Release();
  void ReleaseIfCaptured();
  // A point outside the clip rectangle (half-open test) is limited to [left, right] x [top, bottom]
  // and the cursor is moved there; returns the (possibly limited) point.
  void Clamp(int& x, int& y) const;

  SRegionRect clip;
  bool clipping = false;
  bool captured = false;
};

