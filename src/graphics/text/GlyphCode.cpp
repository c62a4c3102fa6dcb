// Shift-JIS character codes to Unicode for the rasteriser: code page 932 as the engine's text
// uses it, with the NEC and IBM extension rows and the half-width katakana.

#include "graphics/text/Glyphs.h"
#include "platform/Sjis.h"
#include "platform/font/Cp932Pair.h"

namespace {

bool IsTrail(uint32_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

}  // namespace

uint32_t GlyphCodeToUnicode(uint32_t code) {
  if (code < 0x80) {
    return code;
  }
  if (code <= 0xFF) {
    // Half-width katakana; every other single byte from 0x80 up is no character.
    return (code >= 0xA1 && code <= 0xDF) ? 0xFF61 + (code - 0xA1) : 0;
  }
  uint32_t lead = code >> 8;
  uint32_t trail = code & 0xFF;
  if (code > 0xFFFF || !IsCp932LeadByte(lead) || !IsTrail(trail)) {
    return 0;
  }
  return Cp932PairToUnicode(lead, trail);
}
