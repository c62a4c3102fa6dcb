#pragma once
// Pictures from BMP (24/32-bit, uncompressed, bottom-up) and uncompressed TGA files.

#include <cstddef>
#include <cstdint>

#include "graphics/Surface.h"

// The longest picture file the loader can show: a surface's most pixels at 4 bytes (24-bit rows
// padded to 4 bytes never take more), after the largest headers either format has: TGA's
// 18-byte header, 255-byte id, a colour map of 65535 four-byte entries, its 495-byte extension
// area and 26-byte footer (BMP's headers and colour table come to 1162 bytes). A longer file
// is damaged and refused before it is read.
constexpr uint32_t kMaxImageFileLength = uint32_t(4 * kMaxSurfacePixels) + 18 + 255 + 65535 * 4 + 495 + 26;

class CReport;

// Caption of the Retry/Cancel box shown while a picture cannot be loaded ("読み込みエラー").
extern const char kImageLoadErrorCaption[];

// Loads the data file name (Shift-JIS, path macros already expanded) into surface at zoom
// percent (100 for none). While the file cannot be read or decoded a Retry/Cancel box with the
// name asks again; Cancel returns false and leaves the surface as it was. On success the surface
// has the file name and is marked dirty as a whole. The box is shown through report (null: the
// platform's box).
bool LoadImage(CSurface& surface, const char* name, int32_t zoom, CReport* report = nullptr);

// Decodes a picture held in memory into surface (created at the picture's size when it has no
// pixels). False, with the surface untouched, when the bytes are not a usable picture.
bool DecodeImage(CSurface& surface, const uint8_t* data, size_t length, int32_t zoom);
