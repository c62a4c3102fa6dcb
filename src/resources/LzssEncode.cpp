#include <bit>
#include <cstring>

#include "resources/Lzss.h"

// The classic binary-tree encoder. Every call starts from the same state (window, mirror and
// trees cleared), so the same input always gives the same stream. The trees and their tie rules
// decide which of several equally long matches is written: keep them exactly as they are.
// The only liberty taken is comparing keys eight bytes at a time.

namespace {

constexpr int kN = int(kLzssWindowSize);
constexpr int kF = int(kLzssMaxMatch);
constexpr int kNil = kN;  // the empty tree link

static_assert(std::endian::native == std::endian::little, "key comparison assumes a little-endian machine");

struct SEncoder {
  uint8_t window[kN + kF - 1];  // the last 17 bytes mirror positions 0..16
  uint16_t left[kN + 1];
  uint16_t right[kN + 257];  // right[kN + 1 + c] is the root of the tree for first byte c
  uint16_t parent[kN + 1];
  int matchPosition = 0;
  int matchLength = 0;

  void Reset() {
    std::memset(window, 0, sizeof window);
    for (int i = kN + 1; i <= kN + 256; ++i) right[i] = kNil;
    for (int i = 0; i < kN; ++i) parent[i] = kNil;
  }

  // Index of the first byte of key[1..17] that differs from node[1..17]; 18 when all match.
  static int CommonLength(const uint8_t* key, const uint8_t* node) {
    uint64_t a, b;
    std::memcpy(&a, key + 1, 8);
    std::memcpy(&b, node + 1, 8);
    if (a != b) return 1 + std::countr_zero(a ^ b) / 8;
    std::memcpy(&a, key + 9, 8);
    std::memcpy(&b, node + 9, 8);
    if (a != b) return 9 + std::countr_zero(a ^ b) / 8;
    return key[17] != node[17] ? 17 : 18;
  }

  void Insert(int r) {
    const uint8_t* key = &window[r];
    int cmp = 1;
    int p = kN + 1 + key[0];
    right[r] = left[r] = kNil;
    matchLength = 0;
    for (;;) {
      if (cmp >= 0) {
        if (right[p] != kNil) {
          p = right[p];
        } else {
          right[p] = uint16_t(r);
          parent[r] = uint16_t(p);
          return;
        }
      } else {
        if (left[p] != kNil) {
          p = left[p];
        } else {
          left[p] = uint16_t(r);
          parent[r] = uint16_t(p);
          return;
        }
      }
      const uint8_t* node = &window[p];
      int i = CommonLength(key, node);
      cmp = i < kF ? int(key[i]) - int(node[i]) : 0;
      if (i > matchLength) {
        matchPosition = p;
        matchLength = i;
        if (i >= kF) break;
      }
    }
    // A full-length match: r takes p's place in the tree.
    parent[r] = parent[p];
    left[r] = left[p];
    right[r] = right[p];
    parent[left[p]] = uint16_t(r);
    parent[right[p]] = uint16_t(r);
    if (right[parent[p]] == p) {
      right[parent[p]] = uint16_t(r);
    } else {
      left[parent[p]] = uint16_t(r);
    }
    parent[p] = kNil;
  }

  void Delete(int p) {
    if (parent[p] == kNil) return;
    int q;
    if (right[p] == kNil) {
      q = left[p];
    } else if (left[p] == kNil) {
      q = right[p];
    } else {
      q = left[p];
      if (right[q] != kNil) {
        do {
          q = right[q];
        } while (right[q] != kNil);
        right[parent[q]] = left[q];
        parent[left[q]] = parent[q];
        left[q] = left[p];
        parent[left[p]] = uint16_t(q);
      }
      right[q] = right[p];
      parent[right[p]] = uint16_t(q);
    }
    parent[q] = parent[p];
    if (right[parent[p]] == p) {
      right[parent[p]] = uint16_t(q);
    } else {
      left[parent[p]] = uint16_t(q);
    }
    parent[p] = kNil;
  }
};

}  // namespace

bool LzssEncode(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t* outLength) {
  if (outLength) *outLength = 0;
  if (!input || !output || inputLength == 0) return false;

  SEncoder e;
  e.Reset();
  uint32_t inPos = 0;
  uint32_t outPos = 0;
  int s = 0;
  int r = kN - kF;
  int len = 0;
  while (len < kF && inPos < inputLength) e.window[r + len++] = input[inPos++];
  for (int i = 1; i <= kF; ++i) e.Insert(r - i);
  e.Insert(r);

  uint8_t group[17];
  group[0] = 0;
  int groupLength = 1;
  uint8_t mask = 1;
  do {
    if (e.matchLength > len) e.matchLength = len;
    if (e.matchLength <= int(kLzssThreshold)) {
      e.matchLength = 1;
      group[0] |= mask;
      group[groupLength++] = e.window[r];
    } else {
      group[groupLength++] = uint8_t(e.matchPosition);
      group[groupLength++] =
          uint8_t(((e.matchPosition >> 4) & 0xF0) | (e.matchLength - int(kLzssThreshold + 1)));
    }
    mask = uint8_t(mask << 1);
    if (mask == 0) {
      std::memcpy(output + outPos, group, groupLength);
      outPos += groupLength;
      group[0] = 0;
      groupLength = 1;
      mask = 1;
    }
    int last = e.matchLength;
    int i = 0;
    for (; i < last && inPos < inputLength; ++i) {
      uint8_t c = input[inPos++];
      e.Delete(s);
      e.window[s] = c;
      if (s < kF - 1) e.window[s + kN] = c;
      s = (s + 1) & (kN - 1);
      r = (r + 1) & (kN - 1);
      e.Insert(r);
    }
    while (i++ < last) {
      e.Delete(s);
      s = (s + 1) & (kN - 1);
      r = (r + 1) & (kN - 1);
      if (--len) e.Insert(r);
    }
  } while (len > 0);
  if (groupLength > 1) {
    std::memcpy(output + outPos, group, groupLength);
    outPos += groupLength;
  }
  if (outLength) *outLength = outPos;
  return true;
}
