#pragma once
// Opening a face of a font file (for the glyphs of graphics/text). Paths are disk paths in UTF-8; on
// Windows the file is opened by its wide name (FreeType's own opening takes narrow names in the
// ANSI code page there, which cannot name most folders of a Japanese or Chinese user).

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// FT_New_Face for a disk path: 0 and the face in face, or FreeType's error.
FT_Error OpenFontFace(FT_Library library, const std::string& path, FT_Long index, FT_Face* face);
// FT_Done_Face for a face OpenFontFace opened, and what it held the file with.
void CloseFontFace(FT_Face face);
