#pragma once
// Packs a surface into a 24-bit BMP file image held in memory (screen snapshots, save thumbnails).

#include <cstdint>
#include <memory>

#include "graphics/Surface.h"

constexpr uint32_t kBitmapFileHeaderSize = 54;

// The picture reduced by factor n (n x n pixel averages) to a size rounded down to multiples of
// 4, centred; null (length 0) for a surface without pixels or n below 1.
std::unique_ptr<uint8_t[]> MakeBitmap(const CSurface& surface, int32_t n, uint32_t* outLength);
