/*
 * Opens FreeType faces by file path and face index, and releases them.
 */
#include "platform/font/FontFile.h"

FT_Error OpenFontFace(FT_Library library, const std::string& path, FT_Long index, FT_Face* face) {
  return FT_New_Face(library, path.c_str(), index, face);
}

void CloseFontFace(FT_Face face) { FT_Done_Face(face); }
