#pragma once
// Integer rectangle used for clipping, hit tests and change tracking. Right and bottom are
// exclusive; an empty result is always stored as the zero rectangle.

#include <algorithm>
#include <climits>
#include <cstdint>

// Sums of coordinates saturate instead of overflowing, so absurd script values stay harmless.
inline int32_t AddCoordinates(int32_t a, int64_t b) {
  const int64_t v = int64_t(a) + b;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return AddCoordinates(right, -int64_t(left)); }
  int32_t Height() const { return AddCoordinates(bottom, -int64_t(top)); }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  void Zero() { left = top = right = bottom = 0; }

  void Set(int32_t x, int32_t y, int32_t w, int32_t h) {
    left = x;
    top = y;
    right = AddCoordinates(x, w);
    bottom = AddCoordinates(y, h);
    if (IsEmpty()) Zero();
  }

  void Offset(int32_t dx, int32_t dy) {
    left = AddCoordinates(left, dx);
    right = AddCoordinates(right, dx);
    top = AddCoordinates(top, dy);
    bottom = AddCoordinates(bottom, dy);
  }

  void Inflate(int32_t n) {
    if (IsEmpty()) return;
    left = AddCoordinates(left, -int64_t(n));
    top = AddCoordinates(top, -int64_t(n));
    right = AddCoordinates(right, n);
    bottom = AddCoordinates(bottom, n);
    if (IsEmpty()) Zero();
  }

  bool Contains(int32_t x, int32_t y) const {
    return !IsEmpty() && left <= x && x < right && top <= y && y < bottom;
  }

  void Union(const Rect& other) {
    if (other.IsEmpty()) return;
    if (IsEmpty()) {
      *this = other;
      return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
    if (IsEmpty()) Zero();
  }

  void Intersect(const Rect& other) {
    if (IsEmpty() || other.IsEmpty()) {
      Zero();
      return;
    }
    left = std::max(left, other.left);
    top = std::max(top, other.top);
    right = std::min(right, other.right);
    bottom = std::min(bottom, other.bottom);
    if (IsEmpty()) Zero();
  }

  bool operator==(const Rect&) const = default;
};

// Convenience constructor for (x, y, w, h) values.
inline Rect MakeRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  Rect r;
  r.Set(x, y, w, h);
  return r;
}

// A hit region or clip rectangle as scripts and saved games store it, right and bottom exclusive.
struct SRegionRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
