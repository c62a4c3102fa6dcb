// Shift-JIS character codes to Unicode for the rasteriser: code page 932 as the engine's text
// uses it, with the NEC and IBM extension rows and the half-width katakana.

#include <iconv.h>

#include "platform/Glyphs.h"

namespace {

bool IsLead(uint32_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrail(uint32_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// One converter for the life of the process; the engine thread is its only user.
iconv_t Converter() {
  static iconv_t cd = iconv_open("UTF-32LE", "CP932");
  return cd;
}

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
  if (code > 0xFFFF || !IsLead(lead) || !IsTrail(trail)) {
    return 0;
  }
  iconv_t cd = Converter();
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return 0;
  }
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[8] = {};
  char* src = in;
  size_t srcLeft = sizeof in;
  char* dst = reinterpret_cast<char*>(out);
  size_t dstLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  // Exactly one character must come out of the pair.
  if (rc == static_cast<size_t>(-1) || srcLeft != 0 || sizeof out - dstLeft != 4) {
    return 0;
  }
  return uint32_t(out[0]) | (uint32_t(out[1]) << 8) | (uint32_t(out[2]) << 16) | (uint32_t(out[3]) << 24);
}
