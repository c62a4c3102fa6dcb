#pragma once
// PNG files of surfaces: screenshots (RGB, alpha ignored, or RGBA) and golden pictures for tests.

#include <string>

#include "graphics/Surface.h"

// Writes the surface to path (a disk path, UTF-8) as platform/OutputFile.h puts files in place.
// False when the surface has no pixels or the file cannot be written (why, when given, says what
// the system said).
bool WritePng(const CSurface& surface, const char* path, bool withAlpha = false, std::string* why = nullptr);

// Reads any PNG into surface, re-created at the picture's size as 8-bit blue, green, red, alpha
// (alpha 255 where the file has none). False, with the surface untouched, on failure or on a
// picture beyond the surface pixel cap.
bool ReadPng(CSurface& surface, const char* path);
