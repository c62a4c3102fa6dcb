#pragma once
// The glyph service: anti-aliased bitmaps of single characters, rasterised one by one for the
// text drawing of the engine. Characters are given by their Shift-JIS code (the byte value of a
// single-byte character, lead byte * 256 + trail byte of a two-byte one); face names are
// Shift-JIS as scripts write them. The service belongs to the engine thread.

#include <cstddef>
#include <cstdint>
#include <string>

// One glyph: coverage 0 (no ink) to 64 (full ink) per pixel, in rows of `pitch` bytes, top row
// first. `pitch` is the black-box width rounded up to a multiple of 4; the padding is 0.
struct SGlyphBitmap {
  int32_t width = 0;    // black-box width in pixels (0 for a glyph without ink)
  int32_t height = 0;   // black-box height in pixels
  int32_t pitch = 0;    // bytes per row
  int32_t originX = 0;  // from the pen to the left edge of the black box
  int32_t originY = 0;  // from the baseline up to the top edge of the black box
  const uint8_t* bits = nullptr;
};

constexpr int kGlyphMaxCoverage = 64;
// The face a style gets when a script sets none: "ＭＳ ゴシック" in Shift-JIS.
constexpr const char kDefaultFaceName[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";

class CSizedFont;

// A font: a face at one cell height, bold or not, italic or not. Cheap to open again and again:
// faces, sizes and glyphs are shared and cached behind it.
class CGlyphFont {
 public:
  // The face named faceName (Shift-JIS; null or empty means the default face) with a cell
  // height of cellHeight pixels (ascent + descent = cellHeight). A name that matches no
  // installed face falls back to a Japanese gothic face. False when no font can be found at
  // all, or cellHeight is below 1; the font then gives no glyphs.
  bool Open(const char* faceName, int cellHeight, bool bold, bool italic);
  void Close() { sized = nullptr; }
  bool IsOpen() const { return sized != nullptr; }

  int CellHeight() const;
  int Ascent() const;   // pixels from the top of the cell to the baseline
  int Descent() const;  // pixels from the baseline to the bottom of the cell
  bool SyntheticBold() const;    // bold made by thickening a regular face
  bool SyntheticItalic() const;  // italic made by slanting an upright face
  std::string FontFile() const;  // file of the face in use, empty when not open

  // The glyph of a character code. An empty glyph (width 0) and false when the font is not open,
  // the code is no character of code page 932, or the face has no glyph for it. The bitmap stays
  // valid until the next glyph is asked for.
  bool GetGlyph(uint32_t code, SGlyphBitmap& glyph);

 private:
  CSizedFont* sized = nullptr;
};

// The Unicode scalar value of a Shift-JIS character code (code page 932 with its NEC and IBM
// extension rows and the half-width katakana), 0 when the code is no character.
uint32_t GlyphCodeToUnicode(uint32_t code);

// Use the font file at path (a file-system path, UTF-8) for every face; null or empty goes back
// to matching face names. False, and no override, when the file holds no usable face.
bool SetFontOverride(const char* path);

class CReport;

// Called once at start-up: true when text can be drawn. When no font is installed at all, the
// player is told once, in a message box shown through report; text then draws nothing and the
// engine goes on.
bool CheckFonts(CReport& report);

// The glyph cache is bounded by the bytes of its bitmaps; the least recently used glyphs go
// first. The default limit is kGlyphCacheDefaultLimit.
constexpr size_t kGlyphCacheDefaultLimit = size_t(8) << 20;

struct SGlyphCacheStats {
  size_t entries = 0;
  size_t bytes = 0;
  size_t limit = 0;
  uint64_t hits = 0;
  uint64_t misses = 0;
};

void SetGlyphCacheLimit(size_t bytes);
void ClearGlyphCache();
SGlyphCacheStats GlyphCacheStats();
