// Writes the built-in code page 932 tables as C++ source, from the build machine's own iconv:
// every one-byte code, every two-byte code (lead 0x80-0xFF, any trail) to Unicode, and every
// Unicode code point that converts back. Runs on the build machine, also in a cross build.
//
//   make-cp932-table OUT.inc

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kNone = 0xFFFF;

// The one character a byte sequence converts to, or kNone when it is not exactly one.
uint32_t Decode(iconv_t cd, const unsigned char* bytes, size_t length) {
  char in[2] = {static_cast<char>(bytes[0]), length > 1 ? static_cast<char>(bytes[1]) : '\0'};
  unsigned char out[16] = {};
  char* src = in;
  size_t srcLeft = length;
  char* dst = reinterpret_cast<char*>(out);
  size_t dstLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  if (rc == static_cast<size_t>(-1) || srcLeft != 0 || sizeof out - dstLeft != 4) return kNone;
  const uint32_t cp = uint32_t(out[0]) | (uint32_t(out[1]) << 8) | (uint32_t(out[2]) << 16) | (uint32_t(out[3]) << 24);
  return cp < kNone ? cp : kNone;
}

// The code page 932 bytes of one code point (0 when it has none), as one number: the lead byte
// high for two bytes, 0x1XX for the one byte XX, 0x20000 for none at all (iconv drops the
// language tag characters).
uint32_t Encode(iconv_t cd, uint32_t cp) {
  unsigned char in[4] = {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8),
                         static_cast<unsigned char>(cp >> 16), static_cast<unsigned char>(cp >> 24)};
  unsigned char out[8] = {};
  char* src = reinterpret_cast<char*>(in);
  size_t srcLeft = sizeof in;
  char* dst = reinterpret_cast<char*>(out);
  size_t dstLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  const size_t n = sizeof out - dstLeft;
  if (rc == static_cast<size_t>(-1) || srcLeft != 0 || n > 2) return 0;
  if (n == 0) return 0x20000;
  return n == 1 ? 0x10000u | out[0] : (uint32_t(out[0]) << 8) | out[1];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-cp932-table OUT.inc\n");
    return 2;
  }
  iconv_t toUnicode = iconv_open("UTF-32LE", "CP932");
  iconv_t fromUnicode = iconv_open("CP932", "UTF-32LE");
  if (toUnicode == reinterpret_cast<iconv_t>(-1) || fromUnicode == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "make-cp932-table: this machine's iconv has no CP932\n");
    return 1;
  }
  std::vector<uint32_t> single(256), pairs(128 * 256);
  for (unsigned b = 0; b < 256; ++b) {
    const unsigned char in[1] = {static_cast<unsigned char>(b)};
    single[b] = Decode(toUnicode, in, 1);
  }
  for (unsigned lead = 0x80; lead < 0x100; ++lead) {
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      const unsigned char in[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
      // A pair of two one-byte characters is no two-byte code.
      pairs[(lead - 0x80) * 256 + trail] = single[lead] != kNone ? kNone : Decode(toUnicode, in, 2);
    }
  }
  std::vector<std::pair<uint32_t, uint32_t>> encoded;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (const uint32_t code = Encode(fromUnicode, cp)) encoded.emplace_back(cp, code);
  }
  FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Made by make-cp932-table from the build machine's iconv; not edited by hand.\n");
  std::fprintf(out, "// 0xFFFF: no character.\n");
  std::fprintf(out, "static const uint16_t kCp932SingleTable[256] = {");
  for (unsigned i = 0; i < 256; ++i) std::fprintf(out, "%s0x%04X,", i % 16 ? "" : "\n", single[i]);
  std::fprintf(out, "\n};\n// [lead - 0x80][trail]\nstatic const uint16_t kCp932PairTable[128 * 256] = {");
  for (size_t i = 0; i < pairs.size(); ++i) std::fprintf(out, "%s0x%04X,", i % 16 ? "" : "\n", pairs[i]);
  std::fprintf(out, "\n};\n// Code point, code page 932 bytes (0x1XX: one byte XX; 0x20000: no bytes; else lead << 8 | trail); by code point.\n");
  std::fprintf(out, "static const uint32_t kCp932FromUnicodeTable[][2] = {");
  for (size_t i = 0; i < encoded.size(); ++i) {
    std::fprintf(out, "%s{0x%X,0x%X},", i % 6 ? "" : "\n", encoded[i].first, encoded[i].second);
  }
  std::fprintf(out, "\n};\n");
  iconv_close(toUnicode);
  iconv_close(fromUnicode);
  return std::fclose(out) == 0 ? 0 : 1;
}
