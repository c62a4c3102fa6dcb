#include <bit>
#include <cstring>

#include "resources/Lzss.h"

// The decoder writes straight into the output: the ring window is the last 4096 bytes of what
// has been decoded, so ring position p, seen from the current write position r, lies d bytes
// back with d = ((r - p - 1) mod 4096) + 1. Before 4096 bytes are out, sources that fall in
// front of the output are the window's initial zero bytes.

namespace {

constexpr uint32_t kMask = kLzssWindowSize - 1;

// Copies a match of len bytes (3..18) whose source ends at least len bytes before dst.
inline void CopyDisjoint(uint8_t* dst, const uint8_t* src, uint32_t len) {
  if (len >= 16) {
    uint8_t a[16], b[16];
    std::memcpy(a, src, 16);
    std::memcpy(b, src + len - 16, 16);
    std::memcpy(dst, a, 16);
    std::memcpy(dst + len - 16, b, 16);
  } else if (len >= 8) {
    uint64_t a, b;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + len - 8, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + len - 8, &b, 8);
  } else if (len >= 4) {
    uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + len - 4, 4);
    std::memcpy(dst, &a, 4);
    std::memcpy(dst + len - 4, &b, 4);
  } else {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
  }
}

// Copies count bytes of a match that lies d bytes back from out[op]; bytes in front of the
// output come from the zero-filled initial window.
inline void CopyMatch(uint8_t* out, uint32_t op, uint32_t d, uint32_t count) {
  uint8_t* dst = out + op;
  if (d <= op) {
    const uint8_t* src = dst - d;
    if (d >= count) {
      if (count >= 3) {
        CopyDisjoint(dst, src, count);
      } else {
        for (uint32_t k = 0; k < count; ++k) dst[k] = src[k];
      }
    } else if (d == 1) {
      std::memset(dst, src[0], count);
    } else {
      for (uint32_t k = 0; k < count; ++k) dst[k] = src[k];
    }
    return;
  }
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t at = op + k;
    dst[k] = at >= d ? out[at - d] : 0;
  }
}

}  // namespace

bool LzssDecodeCounted(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputCapacity,
                       uint32_t* outWritten) {
  const uint8_t* ip = input;
  const uint8_t* const end = input ? input + inputLength : input;
  uint32_t op = 0;
  bool fits = true;
  if (!output) outputCapacity = 0;

  // Fast loop. It runs while this group and two more full groups are in the input and their
  // output fits, so items need no bounds checks, and matches may be copied in whole words: the
  // up to 15 bytes written past a match are overwritten by the at least 16 bytes that follow.
  while (end - ip >= 3 * 17 && outputCapacity - op >= 8 * kLzssMaxMatch + 32) {
    uint32_t flags = *ip++;
    if (flags == 0xFF) {
      std::memcpy(output + op, ip, 8);
      ip += 8;
      op += 8;
      continue;
    }
    // Runs of literals are copied eight bytes at a time, then one match.
    for (int items = 8; items > 0;) {
      int literals = std::countr_one(flags);
      if (literals) {
        if (literals > items) literals = items;
        std::memcpy(output + op, ip, 8);
        ip += literals;
        op += uint32_t(literals);
        flags >>= literals;
        items -= literals;
        if (items == 0) break;
      }
      flags >>= 1;
      --items;
      uint32_t position = ip[0] | ((ip[1] & 0xF0u) << 4);
      uint32_t length = (ip[1] & 0x0Fu) + kLzssThreshold + 1;
      ip += 2;
      uint32_t d = ((kLzssFirstPosition + op - position - 1) & kMask) + 1;
      uint8_t* dst = output + op;
      if (d > op) {
        CopyMatch(output, op, d, length);
      } else if (d >= 16) {
        const uint8_t* src = dst - d;
        std::memcpy(dst, src, 16);
        if (length > 16) std::memcpy(dst + 16, src + 16, 16);
      } else if (d >= 8) {
        const uint8_t* src = dst - d;
        for (uint32_t k = 0; k < length; k += 8) std::memcpy(dst + k, src + k, 8);
      } else if (d == 1) {
        std::memset(dst, dst[-1], kLzssMaxMatch);
      } else {
        const uint8_t* src = dst - d;
        for (uint32_t k = 0; k < length; ++k) dst[k] = src[k];
      }
      op += length;
    }
  }

  // Careful loop for the last groups.
  {
    while (ip < end) {
      uint32_t flags = *ip++;
      for (int item = 0; item < 8; ++item, flags >>= 1) {
        if (flags & 1) {
          if (ip >= end) goto done;
          if (op >= outputCapacity) {
            fits = false;
            goto done;
          }
          output[op++] = *ip++;
        } else {
          if (end - ip < 2) goto done;
          uint32_t position = ip[0] | ((ip[1] & 0xF0u) << 4);
          uint32_t length = (ip[1] & 0x0Fu) + kLzssThreshold + 1;
          ip += 2;
          uint32_t r = (kLzssFirstPosition + op) & kMask;
          uint32_t d = ((r - position - 1) & kMask) + 1;
          uint32_t room = outputCapacity - op;
          if (length > room) {
            CopyMatch(output, op, d, room);
            op += room;
            fits = false;
            goto done;
          }
          CopyMatch(output, op, d, length);
          op += length;
        }
      }
    }
  }
done:
  if (outWritten) *outWritten = op;
  return fits;
}

bool LzssDecode(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputCapacity) {
  return LzssDecodeCounted(input, inputLength, output, outputCapacity, nullptr);
}
