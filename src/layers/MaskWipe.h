#pragma once
// The full-screen wipe: a sequence of up to 16 grey-scale mask pictures, one per timer tick,
// each mixing the old picture into the new one (or darkening the screen towards black), and a
// closing tick that leaves the new picture (or black) alone on the screen.

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Surface.h"

constexpr int kMaskWipeCount = 16;

// "obj\mask_%C%02d.bmp": mask number index (0..15) of the set with the letter 'A' + set.
std::string MaskFileName(int32_t set, int index);

class CMaskWipe {
 public:
  CMaskWipe() = default;
  CMaskWipe(const CMaskWipe&) = delete;
  CMaskWipe& operator=(const CMaskWipe&) = delete;

  bool IsActive() const { return maskSet != -1; }
  // Loads "obj\mask_%C%02d.bmp" of the set (letter 'A' + set) from number 0 up to the first
  // missing file or 16. Without first the screen is wiped to black and second is not used.
  void Start(CSurface* target, int32_t set, CSurface* first, CSurface* second);
  // One tick; false once the wipe has ended.
  bool Step();

  int32_t maskSet = -1;
  int32_t step = 0;
  int32_t maskCount = 0;
  std::unique_ptr<uint8_t[]> masks[kMaskWipeCount];
  uint32_t maskLengths[kMaskWipeCount] = {};
  CSurface* target = nullptr;
  CSurface* first = nullptr;
  CSurface* second = nullptr;

 private:
  void FreeMasks();
  // The mask values of number k in the target's memory order (bottom row first), or null when
  // the file is not an 8-bit picture of the target's size.
  const uint8_t* MaskValues(int k, size_t* length);

  std::unique_ptr<uint8_t[]> rows;  // a mask repacked when its rows are padded or top-down
};
