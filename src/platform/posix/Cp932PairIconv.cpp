#include <iconv.h>

#include "platform/font/Cp932Pair.h"

namespace {

// One converter for the life of the process; the engine thread is its only user.
iconv_t Converter() {
  static iconv_t cd = iconv_open("UTF-32LE", "CP932");
  return cd;
}

}  // namespace

uint32_t Cp932PairToUnicode(uint32_t lead, uint32_t trail) {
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
