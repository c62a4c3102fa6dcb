// Each step is the length of a run of bytes that are not all zero, those bytes, and the length
// of the run of zeros after them; lengths are written 7 bits a byte, low bits first.
#include "app/ZeroRuns.h"

#include <cstring>

namespace {

// Zeros shorter than this stay inside a literal run: a step costs at least two bytes.
constexpr size_t kShortestZeroRun = 4;

void PutLength(size_t n, std::vector<uint8_t>& out) {
  for (; n >= 0x80; n >>= 7) out.push_back(uint8_t(n | 0x80));
  out.push_back(uint8_t(n));
}

bool GetLength(const std::vector<uint8_t>& in, size_t& at, size_t& n) {
  n = 0;
  for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
    const uint8_t b = in[at++];
    n |= size_t(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

size_t ZerosAt(const uint8_t* p, size_t left) {
  size_t n = 0;
  while (n < left && p[n] == 0) ++n;
  return n;
}

}  // namespace

void PackZeroRuns(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out) {
  size_t at = 0;
  while (at < size) {
    // The literal run ends where a run of enough zeros starts (or at the end).
    size_t end = at;
    size_t zeros = 0;
    while (end < size) {
      const void* next = std::memchr(bytes + end, 0, size - end);
      if (!next) {
        end = size;
        break;
      }
      end = size_t(static_cast<const uint8_t*>(next) - bytes);
      zeros = ZerosAt(bytes + end, size - end);
      if (zeros >= kShortestZeroRun || end + zeros == size) break;
      end += zeros;
      zeros = 0;
    }
    PutLength(end - at, out);
    out.insert(out.end(), bytes + at, bytes + end);
    PutLength(zeros, out);
    at = end + zeros;
  }
}

bool UnpackZeroRuns(const std::vector<uint8_t>& packed, uint8_t* out, size_t size) {
  size_t in = 0;
  size_t at = 0;
  while (in < packed.size()) {
    size_t literal = 0, zeros = 0;
    if (!GetLength(packed, in, literal) || literal > packed.size() - in || literal > size - at) return false;
    std::memcpy(out + at, packed.data() + in, literal);
    in += literal;
    at += literal;
    if (!GetLength(packed, in, zeros) || zeros > size - at) return false;
    std::memset(out + at, 0, zeros);
    at += zeros;
  }
  return at == size;
}
