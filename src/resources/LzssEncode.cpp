#include <bit>
#include <cstring>

#include "resources/Lzss.h"

// The classic binary-tree encoder. Every call starts from the same state (window, mirror and
// trees cleared), so the same input always gives the same stream. The trees and their tie rules
// decide which of several equally long matches is written: keep them exactly as they are.
// The liberties taken change only speed: keys are compared eight bytes at a time, and the
// descent loads a node's two links at once and picks one without branching.

namespace {

constexpr int kN = int(kLzssWindowSize);
constexpr int kF = int(kLzssMaxMatch);
constexpr int kNil = kN;  // the empty tree link

static_assert(std::endian::native == std::endian::little, "key comparison assumes a little-endian machine");

struct SEncoder {
  uint8_t window[kN + kF - 1];  // the last 17 bytes mirror positions 0..16
  // child[p][0] is the left and child[p][1] the right link of node p; child[kN + 1 + c][1] is
  // the root of the tree for first byte c. Indexing by the comparison's sign keeps the descent
  // free of unpredictable branches.
  uint16_t child[kN + 257][2];
  uint16_t parent[kN + 1];
  int matchPosition = 0;
  int matchLength = 0;

  void Reset() {
    std::memset(window, 0, sizeof window);
    for (int i = kN + 1; i <= kN + 256; ++i) child[i][1] = kNil;
    for (int i = 0; i < kN; ++i) parent[i] = kNil;
  }

  static uint64_t LoadBigEndian(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
  }

  // Both links of node p at once (left in the low half).
  uint32_t Links(int p) const {
    uint32_t links;
    std::memcpy(&links, child[p], 4);
    return links;
  }

  void Insert(int r) {
    const uint8_t* key = &window[r];
    // Bytes 1..8 and 9..16 of the key as big-endian words: comparing words compares the bytes
    // in order, and the first differing byte decides the side as key[i] - node[i] would.
    const uint64_t key1 = LoadBigEndian(key + 1);
    const uint64_t key2 = LoadBigEndian(key + 9);
    const uint8_t key17 = key[17];
    int side = 1;
    int p = kN + 1 + key[0];
    child[r][0] = child[r][1] = kNil;
    int bestLength = 0;
    int bestPosition = 0;
    // The links of a node are loaded together with its key bytes, so that the descent waits
    // for one load per node instead of two in a row.
    uint32_t links = Links(p);
    for (;;) {
      int next = side ? int(links >> 16) : int(links & 0xFFFF);
      if (next == kNil) {
        child[p][side] = uint16_t(r);
        parent[r] = uint16_t(p);
        matchLength = bestLength;
        matchPosition = bestPosition;
        return;
      }
      p = next;
      links = Links(p);
      const uint8_t* node = &window[p];
      uint64_t word = LoadBigEndian(node + 1);
      int i;
      if (word != key1) {
        side = key1 > word;
        i = 1 + std::countl_zero(key1 ^ word) / 8;
      } else {
        word = LoadBigEndian(node + 9);
        if (word != key2) {
          side = key2 > word;
          i = 9 + std::countl_zero(key2 ^ word) / 8;
        } else if (node[17] != key17) {
          side = key17 > node[17];
          i = 17;
        } else {
          i = 18;
        }
      }
      // Only a strictly longer match replaces the recorded one (ties go to the node met first);
      // written without a branch, since the outcome changes unpredictably along the path.
      bool longer = i > bestLength;
      bestPosition = longer ? p : bestPosition;
      bestLength = longer ? i : bestLength;
      if (i >= kF) break;
    }
    matchLength = bestLength;
    matchPosition = bestPosition;
    // A full-length match: r takes p's place in the tree.
    int up = parent[p];
    parent[r] = uint16_t(up);
    child[r][0] = child[p][0];
    child[r][1] = child[p][1];
    parent[child[p][0]] = uint16_t(r);
    parent[child[p][1]] = uint16_t(r);
    child[up][child[up][1] == p] = uint16_t(r);
    parent[p] = kNil;
  }

  void Delete(int p) {
    if (parent[p] == kNil) return;
    int q;
    if (child[p][1] == kNil) {
      q = child[p][0];
    } else if (child[p][0] == kNil) {
      q = child[p][1];
    } else {
      q = child[p][0];
      if (child[q][1] != kNil) {
        do {
          q = child[q][1];
        } while (child[q][1] != kNil);
        child[parent[q]][1] = child[q][0];
        parent[child[q][0]] = parent[q];
        child[q][0] = child[p][0];
        parent[child[p][0]] = uint16_t(q);
      }
      child[q][1] = child[p][1];
      parent[child[p][1]] = uint16_t(q);
    }
    int up = parent[p];
    parent[q] = uint16_t(up);
    child[up][child[up][1] == p] = uint16_t(q);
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
