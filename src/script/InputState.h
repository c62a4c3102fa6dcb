#pragma once
// The pointer state sampled from the window's mouse messages, and the table of hit regions that
// pointer positions are tested against. One instance lives in the engine object. Its 5168-byte
// image is stored byte for byte in saved games, so its layout is a file format.

#include <cstddef>
#include <cstdint>

#include "graphics/Rect.h"

enum EInputEvent : int32_t {
  EventNone = 0,
  EventMove = 1,
  EventClick = 2,
  EventRightUp = 3,
  EventDrag = 4,
  EventLeftDown = 5,
};


class CInputState {
 public:
  static constexpr int kRegionCount = 256;
  static constexpr size_t kImageSize = 5168;

  CInputState() { Reset(); }

  // Every region empty and free, no event, no pointer position (prevHit and prevHover stay).
  void Reset();

  // The first used region (in index order) whose rectangle holds the point, half-open; -1 for none.
  int FindRegion(int x, int y) const;
  void OnMove(int x, int y);
  void OnLeftDown(int x, int y);
  void OnLeftUp(int x, int y);
  void OnRightUp(int x, int y);

  // value 0 frees the region; any other value is stored with the top bit set. Out of range: nothing.
  void SetRegion(int index, const SRegionRect& rect, uint32_t value);
  void ClearRegions() { Reset(); }
  SRegionRect Region(int index) const;
  uint32_t RegionWord(int index) const;

  // The save-file image: field by field, little-endian.
  void WriteImage(uint8_t out[kImageSize]) const;
  // False (state untouched) when fewer than kImageSize bytes are given.
  bool ReadImage(const uint8_t* in, size_t size);

  SRegionRect regions[kRegionCount];
  uint32_t regionWord[kRegionCount] = {};
  int32_t event = EventNone;
  int32_t leftHeld = 0;
  int32_t x = -1;
  int32_t y = -1;
  int32_t hit = -1;
  int32_t prevHit = -1;
  int32_t hover = -1;
  int32_t prevHover = -1;
  int32_t pressX = -1;
  int32_t pressY = -1;
  int32_t pressed = -1;
  uint8_t changed = 0;
};
