/*
 * Turns mouse messages into pointer state, tested against a table of rectangles, and converts that
 * state to and from a fixed byte image. SetRegion fills the table; OnMove, OnLeftDown and OnLeftUp
 * look the position up with FindRegion and leave the outcome in event, hit, hover and changed. A
 * press that lands on a region sets leftHeld and pressed, which turn later moves into drags until
 * a button release clears them. WriteImage and ReadImage share one set of offsets and must stay in
 * step.
 */
#include "script/InputState.h"

namespace {

// Shifts fix the byte order on any host and need no alignment: 0x01020304 is stored as 04 03 02
// 01.
void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int32_t GetInt(const uint8_t* p) { return static_cast<int32_t>(Get32(p)); }

// 256 rectangles of 16 bytes end at 4096, 256 words of 4 bytes at 5120 and eleven 4-byte fields at
// 5164; changed and three padding bytes fill the rest up to 5168.
enum : size_t {
  kOffRegions = 0,
  kOffWords = 4096,
  kOffEvent = 5120,
  kOffLeftHeld = 5124,
  kOffX = 5128,
  kOffY = 5132,
  kOffHit = 5136,
  kOffPrevHit = 5140,
  kOffHover = 5144,
  kOffPrevHover = 5148,
  kOffPressX = 5152,
  kOffPressY = 5156,
  kOffPressed = 5160,
  kOffChanged = 5164,
};

}  // namespace

void CInputState::Reset() {
  for (int i = 0; i < kRegionCount; ++i) {
    regions[i] = SRegionRect{};
    regionWord[i] = 0;
  }
  event = EventNone;
  leftHeld = 0;
  x = y = hit = hover = pressX = pressY = pressed = -1;
  changed = 0;
}

int CInputState::FindRegion(int px, int py) const {
  for (int i = 0; i < kRegionCount; ++i) {
    // SetRegion stores the rectangle even when it frees a region, so the zero word, not the
    // rectangle, is what rules it out.
    if (regionWord[i] == 0) continue;
    const SRegionRect& r = regions[i];
    if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) return i;
  }
  return -1;
}

void CInputState::OnMove(int px, int py) {
  // Saved before hit and hover are overwritten, since changed is worked out from the difference.
  prevHit = hit;
  prevHover = hover;
  x = px;
  y = py;
  hit = FindRegion(px, py);
  if (leftHeld) {
    // While the button is held, hover is the pressed region or -1. After a press on 3, moving to 5
    // gives hit 5 and hover -1; going on to 6 leaves changed at 0, and returning to 3 sets it.
    hover = hit == pressed ? hit : -1;
    event = EventDrag;
    changed = hover != prevHover;
  } else {
    hover = hit;
    event = EventMove;
    changed = hit != prevHit;
  }
}

void CInputState::OnLeftDown(int px, int py) {
  x = pressX = px;
  y = pressY = py;
  const int r = FindRegion(px, py);
  pressed = hit = hover = r;
  changed = 1;
  event = EventLeftDown;
  // A press outside the used regions is not held, so the moves after it stay EventMove and its
  // release makes no click.
  leftHeld = r != -1;
}

void CInputState::OnLeftUp(int px, int py) {
  const int r = FindRegion(px, py);
  // Tested before leftHeld is cleared below; with no press held, the earlier event stays.
  if (leftHeld) event = EventClick;
  x = px;
  y = py;
  leftHeld = 0;
  pressed = -1;
  hit = hover = r;
  changed = 1;
}

void CInputState::OnRightUp(int px, int py) {
  x = px;
  y = py;
  event = EventRightUp;
  leftHeld = 0;
  pressed = -1;
  // No lookup here: the next OnMove finds the region again and, if there is one, reports a change.
  hit = hover = -1;
  changed = 1;
}

void CInputState::SetRegion(int index, const SRegionRect& rect, uint32_t value) {
  if (index < 0 || index >= kRegionCount) return;
  regions[index] = rect;
  regionWord[index] = value == 0 ? 0 : (value | 0x80000000u);
}

SRegionRect CInputState::Region(int index) const {
  if (index < 0 || index >= kRegionCount) return SRegionRect{};
  return regions[index];
}

uint32_t CInputState::RegionWord(int index) const {
  if (index < 0 || index >= kRegionCount) return 0;
  return regionWord[index];
}

void CInputState::WriteImage(uint8_t out[kImageSize]) const {
  for (int i = 0; i < kRegionCount; ++i) {
    uint8_t* p = out + kOffRegions + static_cast<size_t>(i) * 16;
    Put32(p, static_cast<uint32_t>(regions[i].left));
    Put32(p + 4, static_cast<uint32_t>(regions[i].top));
    Put32(p + 8, static_cast<uint32_t>(regions[i].right));
    Put32(p + 12, static_cast<uint32_t>(regions[i].bottom));
    Put32(out + kOffWords + static_cast<size_t>(i) * 4, regionWord[i]);
  }
  Put32(out + kOffEvent, static_cast<uint32_t>(event));
  Put32(out + kOffLeftHeld, static_cast<uint32_t>(leftHeld));
  Put32(out + kOffX, static_cast<uint32_t>(x));
  Put32(out + kOffY, static_cast<uint32_t>(y));
  Put32(out + kOffHit, static_cast<uint32_t>(hit));
  Put32(out + kOffPrevHit, static_cast<uint32_t>(prevHit));
  Put32(out + kOffHover, static_cast<uint32_t>(hover));
  Put32(out + kOffPrevHover, static_cast<uint32_t>(prevHover));
  Put32(out + kOffPressX, static_cast<uint32_t>(pressX));
  Put32(out + kOffPressY, static_cast<uint32_t>(pressY));
  Put32(out + kOffPressed, static_cast<uint32_t>(pressed));
  out[kOffChanged] = changed;
  // The padding is zeroed so that equal states give equal images, whatever the buffer held.
  out[kOffChanged + 1] = out[kOffChanged + 2] = out[kOffChanged + 3] = 0;
}

bool CInputState::ReadImage(const uint8_t* in, size_t size) {
  if (!in || size < kImageSize) return false;
  for (int i = 0; i < kRegionCount; ++i) {
    const uint8_t* p = in + kOffRegions + static_cast<size_t>(i) * 16;
    regions[i].left = GetInt(p);
    regions[i].top = GetInt(p + 4);
    regions[i].right = GetInt(p + 8);
    regions[i].bottom = GetInt(p + 12);
    regionWord[i] = Get32(in + kOffWords + static_cast<size_t>(i) * 4);
  }
  event = GetInt(in + kOffEvent);
  leftHeld = GetInt(in + kOffLeftHeld);
  x = GetInt(in + kOffX);
  y = GetInt(in + kOffY);
  hit = GetInt(in + kOffHit);
  prevHit = GetInt(in + kOffPrevHit);
  hover = GetInt(in + kOffHover);
  prevHover = GetInt(in + kOffPrevHover);
  pressX = GetInt(in + kOffPressX);
  pressY = GetInt(in + kOffPressY);
  pressed = GetInt(in + kOffPressed);
  changed = in[kOffChanged] ? 1 : 0;
  return true;
}
