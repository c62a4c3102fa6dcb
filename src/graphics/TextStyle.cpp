/*
 * Lays out Shift-JIS text on a fixed-advance grid, draws it into a surface and converts a style to
 * and from a flat byte record. NextCode splits the bytes into character codes and Advance moves
 * the pen; LayoutChar, TextExtent and DrawText all walk the text through that pair, so measured
 * and drawn positions agree. DrawText opens a font from the style and hands each drawable
 * character to DrawGlyph, which fetches its coverage bitmap and writes the pixels. SaveRecord and
 * LoadRecord rely on the same field offsets and have to change together.
 */
#include "graphics/TextStyle.h"
#include "platform/Sjis.h"
#include "resources/ByteOrder.h"

#include <algorithm>
#include <cstring>

#include "graphics/Surface.h"

namespace {

constexpr uint32_t kLineFeed = 10;
constexpr uint32_t kSpace = 32;
constexpr uint32_t kUnderscore = 95;
constexpr uint32_t kFullWidthSpace = 0x8140;

// The code of the character at pos (0 at the end of the text or at a zero byte), moving pos past
// it. A lead byte without a trail byte before the end is a character of its own, so nothing
// beyond the text is ever read.
uint32_t NextCode(std::string_view text, size_t& pos) {
  if (pos >= text.size()) return 0;
  uint8_t b = uint8_t(text[pos]);
  if (b == 0) return 0;
  // Any nonzero trail byte is accepted here: 0x81 0x40 gives 0x8140, while 0x81 before a zero or
  // the end gives just 0x81. Pairs that are no character are sorted out later by
  // GlyphCodeToUnicode.
  if (IsCp932LeadByte(b) && pos + 1 < text.size() && text[pos + 1] != 0) {
    uint32_t code = (uint32_t(b) << 8) | uint8_t(text[pos + 1]);
    pos += 2;
    return code;
  }
  pos += 1;
  return b;
}

// The step depends on code and size alone, not on the glyph's own measurements, so layout works
// without a font. At size 22 an "A" moves 11, a two-byte character 22, and a line feed returns to
// dx 0 and goes down 24.
void Advance(uint32_t code, int size, int& dx, int& dy) {
  if (code == kLineFeed) {
    dx = 0;
    dy += size + 2;
  } else if (code == kFullWidthSpace) {
    dx += size;
  } else if (code <= 0x80) {
    dx += size / 2;
  } else {
    dx += size;
  }
}

// DrawText skips the glyph for these codes but still advances over them, so each leaves a gap of
// its normal width.
bool IsNeverDrawn(uint32_t code) {
  return code == kLineFeed || code == kSpace || code == kUnderscore || code == kFullWidthSpace;
}

}  // namespace

void CTextStyle::Reset() {
  text.reset();
  colour = kDefaultTextColour;
  std::memset(faceName, 0, sizeof faceName);
  std::memcpy(faceName, kDefaultFaceName, sizeof kDefaultFaceName);
  size = kDefaultTextSize;
  bold = 0;
  italic = 0;
  align = AlignLeft;
}

void CTextStyle::SetText(const char* s) {
  if (!s) {
    text.reset();
    return;
  }
  text.emplace(s);
}

// Without a zero byte, find gives npos and substr keeps the whole view. The cut matters because
// LoadRecord ends the text at its first zero.
void CTextStyle::SetText(std::string_view s) { text.emplace(s.substr(0, s.find('\0'))); }

void CTextStyle::SetFaceName(const char* name) {
  std::memset(faceName, 0, sizeof faceName);
  // The name stays all zero here, and CFontLibrary::SizedFont takes an empty name as the default
  // face.
  if (!name) return;
  // Face names follow the code page's own lead bytes.
  const size_t length = CharSafeLength(name, kFaceNameSize - 1, [](unsigned char b) { return IsCp932LeadByte(b); });
  std::memcpy(faceName, name, length);
}

uint32_t CTextStyle::RecordLength() const {
  if (!text) return kTextStyleEmptyRecordSize;
  // Always leaves at least two zero bytes after the text: length 2 gives 51, rounded down to 48,
  // and length 3 gives 52.
  return uint32_t(text->size() + 49) & ~uint32_t(3);
}

std::unique_ptr<uint8_t[]> CTextStyle::SaveRecord(uint32_t* outLength) const {
  uint32_t length = RecordLength();
  auto record = std::make_unique<uint8_t[]>(length);  // zero-filled
  WriteLe32(record.get(), length);
  if (text) {
    WriteLe32(record.get() + 4, colour);
    std::memcpy(record.get() + 8, faceName, kFaceNameSize);
    // faceName is a public array that could be filled to its last byte, so the terminator is
    // forced in the record.
    record[8 + kFaceNameSize - 1] = 0;
    record[40] = size;
    record[41] = bold;
    record[42] = italic;
    record[43] = align;
    // Copied without a terminator; the zero-filled buffer already supplies it and the padding.
    std::memcpy(record.get() + kTextStyleTextOffset, text->data(), text->size());
  }
  if (outLength) *outLength = length;
  return record;
}

bool CTextStyle::LoadRecord(const uint8_t* record, uint32_t length, uint32_t* consumed) {
  // Fields are assigned only after every check below has passed, so a failed load leaves these
  // defaults.
  Reset();
  if (consumed) *consumed = 0;
  if (!record || length < kTextStyleEmptyRecordSize) return false;
  uint32_t recordLength = ReadLe32(record);
  if (recordLength < 5) {
    if (consumed) *consumed = kTextStyleEmptyRecordSize;
    return true;
  }
  // The fields and at least the text's terminating zero must lie inside the bytes given.
  if (recordLength > length || recordLength <= kTextStyleTextOffset) return false;
  const uint8_t* textStart = record + kTextStyleTextOffset;
  const uint8_t* end = record + recordLength;
  const uint8_t* zero = std::find(textStart, end, uint8_t(0));
  if (zero == end) return false;
  colour = ReadLe32(record + 4);
  std::memcpy(faceName, record + 8, kFaceNameSize);
  faceName[kFaceNameSize - 1] = 0;
  size = record[40];
  bold = record[41];
  italic = record[42];
  align = record[43];
  text.emplace(reinterpret_cast<const char*>(textStart), size_t(zero - textStart));
  if (consumed) *consumed = recordLength;
  return true;
}

bool CTextStyle::CreateFont(CGlyphFont& font) const {
  return font.Open(faceName, size, bold != 0, italic != 0);
}

uint32_t LayoutChar(std::string_view text, int size, int index, int& dx, int& dy) {
  dx = 0;
  dy = 0;
  size_t pos = 0;
  for (int i = 0;; ++i) {
    uint32_t code = NextCode(text, pos);
    // Returning before Advance leaves dx and dy in front of the character asked for, or after the
    // last one when the text is too short.
    if (code == 0 || i >= index) return code;
    Advance(code, size, dx, dy);
  }
}

Rect TextExtent(const CTextStyle& style) {
  std::string_view text = style.text ? std::string_view(*style.text) : std::string_view();
  int dx = 0, dy = 0, w = 0, h = 0;
  size_t pos = 0;
  while (uint32_t code = NextCode(text, pos)) {
    // Each character counts as a full size wide, even one that advances by half: "AB" at size 22
    // gives max(0 + 22, 11 + 22) = 33.
    w = std::max(w, dx + style.size);
    h = std::max(h, dy + style.size + 2);
    Advance(code, style.size, dx, dy);
  }
  return MakeRect(0, 0, w, h);
}

int DrawText(CSurface& surface, const CTextStyle& style, int& x, int& y, int first, int limit) {
  CGlyphFont font;
  bool haveFont = style.CreateFont(font);
  std::string_view text = style.text ? std::string_view(*style.text) : std::string_view();
  // One walk through the text gives every character's code and pen offset in turn.
  int dx = 0, dy = 0, i = 0;
  size_t pos = 0;
  for (;; ++i) {
    size_t next = pos;
    uint32_t code = NextCode(text, next);
    if (code == 0 || i >= limit) break;
    // The offset is counted from character 0 even when first is larger, so x and y must be the
    // start of the whole text. Without a font the walk still runs and gives the same pen and
    // return value.
    if (haveFont && i >= first && !IsNeverDrawn(code)) {
      DrawGlyph(surface, font, code, x + dx, y + dy, style.colour);
    }
    Advance(code, style.size, dx, dy);
    pos = next;
  }
  x += dx;
  y += dy;
  return i;
}

Rect DrawGlyph(CSurface& surface, CGlyphFont& font, uint32_t code, int penX, int penY, uint32_t colour) {
  Rect box;
  SGlyphBitmap glyph;
  if (!font.GetGlyph(code, glyph)) return box;
  box.left = penX + glyph.originX;
  // With penY 0, ascent 18 and originY 15 the top row is 4.
  box.top = penY + font.Ascent() - glyph.originY + 1;
  box.right = box.left + glyph.pitch;
  box.bottom = box.top + glyph.height;
  if (!surface.HasPixels()) return box;

  // The changed area is kept inside the picture: pixels beyond it are never written.
  Rect changed = box;
  changed.Inflate(1);
  changed.Intersect(surface.Bounds());
  surface.dirty.Union(changed);

  int x0 = std::max(box.left, 0);
  int x1 = std::min(box.right, surface.width);
  if (x0 >= x1) return box;
  // 0x00BBGGRR text colour to a 0xAARRGGBB pixel.
  uint32_t rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  for (int r = 0; r < glyph.height; ++r) {
    int py = box.top + r;
    if (py < 0 || py >= surface.height) continue;
    uint32_t* row = surface.PixelRow(x0, py, x1 - x0);
    if (!row) continue;
    // Skips columns left of the surface: with box.left at -3, x0 is 0 and reading starts at column
    // 3.
    const uint8_t* src = glyph.bits + size_t(r) * size_t(glyph.pitch) + (x0 - box.left);
    for (int j = 0; j < x1 - x0; ++j) {
      if (uint32_t v = src[j]) {
        // Coverage 64 becomes alpha 255 and coverage 1 becomes 3; zero has to be skipped, since 4
        // * 0 - 1 would wrap round.
        row[j] = rgb | ((4 * v - 1) << 24);
      }
    }
  }
  return box;
}
