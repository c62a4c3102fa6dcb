#pragma once
// The text style every layer carries (font, size, alignment, colour and the text itself), the
// fixed-advance layout of its Shift-JIS text and the drawing of that text into a surface.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/Rect.h"
#include "graphics/text/Glyphs.h"

class CSurface;

constexpr size_t kFaceNameSize = 32;  // zero-terminated, at most 31 bytes
constexpr uint8_t kDefaultTextSize = 22;
constexpr uint32_t kDefaultTextColour = 0xFFFFFFFF;  // 0x00BBGGRR; the top byte is ignored
// Record layout: a style without text is the u32 4 alone; otherwise the fields up to offset 44
// and the zero-terminated text from there, the whole padded to a multiple of 4.
constexpr uint32_t kTextStyleEmptyRecordSize = 4;
constexpr uint32_t kTextStyleTextOffset = 44;

// Text alignment of single-line layer text.
enum : uint8_t {
  AlignCentre = 0,
  AlignLeft = 1,
};

class CTextStyle {
 public:
  CTextStyle() { Reset(); }

  // No text and every default: white, "ＭＳ ゴシック", size 22, regular, left-aligned.
  void Reset();
  // Replaces the text by a copy of s (up to its first zero byte); null leaves no text.
  void SetText(const char* s);
  void SetText(std::string_view s);
  void ClearText() { text.reset(); }
  bool HasText() const { return text.has_value(); }
  const char* Text() const { return text ? text->c_str() : ""; }
  // Keeps at most 31 bytes of name, never half of a two-byte character.
  void SetFaceName(const char* name);

  // The style record: 4 bytes without text, else (text length + 49) rounded down to 4 bytes.
  uint32_t RecordLength() const;
  std::unique_ptr<uint8_t[]> SaveRecord(uint32_t* outLength) const;
  // Frees the text, then reads a record of at most length bytes. A record whose length field is
  // below 5 means the defaults. False, with the defaults, when the record is cut short or its
  // text is not terminated inside it; consumed (when given) gets the bytes the record takes.
  bool LoadRecord(const uint8_t* record, uint32_t length, uint32_t* consumed = nullptr);

  // A font of the style: cell height `size`, bold and italic as set, face `faceName`. False
  // when no font is available; drawing with it then shows nothing.
  bool CreateFont(CGlyphFont& font) const;

  std::optional<std::string> text;  // Shift-JIS
  uint32_t colour = kDefaultTextColour;
  char faceName[kFaceNameSize] = {};
  uint8_t size = kDefaultTextSize;
  uint8_t bold = 0;
  uint8_t italic = 0;
  uint8_t align = AlignLeft;
};

// The code of character index of text (0 when the text has fewer characters) and, in dx and dy,
// its pen offset from the start of the text in the fixed-advance layout: a line feed goes down
// size + 2, ASCII codes up to 0x80 advance size / 2, every other character size.
uint32_t LayoutChar(std::string_view text, int size, int index, int& dx, int& dy);

// The rectangle (0, 0, w, h) covering the style's text; the zero rectangle for no text.
Rect TextExtent(const CTextStyle& style);

// Draws the characters from first up to (not including) limit of the style's text with the pen
// starting at (x, y). Returns the index where drawing stopped (limit, or the number of characters
// when the text ends first) and moves x and y to that character's pen position.
int DrawText(CSurface& surface, const CTextStyle& style, int& x, int& y, int first, int limit);

// Draws one glyph with its pen at (penX, penY): the glyph's pixels replace the surface's pixels in
// the text colour (0x00BBGGRR) with alpha 4 x coverage - 1; pixels of coverage 0 stay as they are.
// Returns the glyph box (the zero rectangle when there is no glyph); the surface's dirty area
// grows by that box and one pixel around it.
Rect DrawGlyph(CSurface& surface, CGlyphFont& font, uint32_t code, int penX, int penY, uint32_t colour);
