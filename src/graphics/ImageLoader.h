#pragma once
// Pictures from BMP (24/32-bit, uncompressed, bottom-up) and uncompressed TGA files.

#include <cstddef>
#include <cstdint>

#include "graphics/Surface.h"

// Caption of the Retry/Cancel box shown while a picture cannot be loaded ("読み込みエラー").
extern const char kImageLoadErrorCaption[];

// Loads the data file name (Shift-JIS, path macros already expanded) into surface at zoom
// percent (100 for none). While the file cannot be read or decoded a Retry/Cancel box with the
// name asks again; Cancel returns false and leaves the surface as it was. On success the surface
// has the file name and is marked dirty as a whole.
bool LoadImage(CSurface& surface, const char* name, int32_t zoom);

// Decodes a picture held in memory into surface (created at the picture's size when it has no
// pixels). False, with the surface untouched, when the bytes are not a usable picture.
bool DecodeImage(CSurface& surface, const uint8_t* data, size_t length, int32_t zoom);
