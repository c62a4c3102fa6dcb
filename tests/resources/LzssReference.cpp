/*
 * A plain LZSS encoder and decoder with a 4096-byte window and matches of 3 to 18 bytes. The
 * encoder keeps the window's strings in binary search trees inside SClassic, sliding the window by
 * a Delete and an Insert for each byte consumed. The decoder shares only the constants and
 * rebuilds the same window from its output; both must start with a zeroed window at N - F.
 */
#include "LzssReference.h"

#include <cstddef>

namespace {

// Must be a power of two, since positions wrap with & (N - 1).
constexpr int N = 4096;
constexpr int F = 18;
// A match costs two bytes, so it pays only from three bytes up.
constexpr int THRESHOLD = 2;
constexpr int NIL = N;

struct SClassic {
  // The extra F - 1 bytes mirror the window's start, so a comparison can run past the end without
  // wrapping.
  unsigned char text[N + F - 1] = {};
  int lson[N + 1] = {};
  // Slots N + 1 to N + 256 are the tree roots, one for each possible first byte.
  int rson[N + 257] = {};
  int dad[N + 1] = {};
  int matchPosition = 0;
  int matchLength = 0;

  // Adds the string at r to its tree and notes the longest match met on the way down. On a full
  // 18-byte match, r takes over the old node's place, as the newer copy stays in the window
  // longer.
  void Insert(int r) {
    int cmp = 1;
    unsigned char* key = &text[r];
    int p = N + 1 + key[0];
    rson[r] = lson[r] = NIL;
    matchLength = 0;
    int i;
    for (;;) {
      if (cmp >= 0) {
        if (rson[p] != NIL) {
          p = rson[p];
        } else {
          rson[p] = r;
          dad[r] = p;
          return;
        }
      } else {
        if (lson[p] != NIL) {
          p = lson[p];
        } else {
          lson[p] = r;
          dad[r] = p;
          return;
        }
      }
      for (i = 1; i < F; i++) {
        if ((cmp = key[i] - text[p + i]) != 0) break;
      }
      if (i > matchLength) {
        matchPosition = p;
        if ((matchLength = i) >= F) break;
      }
    }
    dad[r] = dad[p];
    lson[r] = lson[p];
    rson[r] = rson[p];
    // A missing child is NIL, so this may write to dad[N], a spare slot that keeps the code free
    // of checks.
    dad[lson[p]] = r;
    dad[rson[p]] = r;
    if (rson[dad[p]] == p) {
      rson[dad[p]] = r;
    } else {
      lson[dad[p]] = r;
    }
    dad[p] = NIL;
  }

  void Delete(int p) {
    int q;
    if (dad[p] == NIL) return;
    if (rson[p] == NIL) {
      q = lson[p];
    } else if (lson[p] == NIL) {
      q = rson[p];
    } else {
      // With two children, the node is replaced by the largest one in its left subtree, which
      // keeps the tree's order.
      q = lson[p];
      if (rson[q] != NIL) {
        do {
          q = rson[q];
        } while (rson[q] != NIL);
        rson[dad[q]] = lson[q];
        dad[lson[q]] = dad[q];
        lson[q] = lson[p];
        dad[lson[p]] = q;
      }
      rson[q] = rson[p];
      dad[rson[p]] = q;
    }
    dad[q] = dad[p];
    if (rson[dad[p]] == p) {
      rson[dad[p]] = q;
    } else {
      lson[dad[p]] = q;
    }
    dad[p] = NIL;
  }
};

}  // namespace

std::vector<uint8_t> ReferenceLzssEncode(const std::vector<uint8_t>& input) {
  std::vector<uint8_t> out;
  auto* e = new SClassic;
  for (int i = N + 1; i <= N + 256; i++) e->rson[i] = NIL;
  for (int i = 0; i < N; i++) e->dad[i] = NIL;
  size_t in = 0;
  int s = 0, r = N - F, len;
  for (len = 0; len < F && in < input.size(); len++) e->text[r + len] = input[in++];
  if (len == 0) {
    delete e;
    return out;
  }
  for (int i = 1; i <= F; i++) e->Insert(r - i);
  e->Insert(r);
  unsigned char code[17];
  code[0] = 0;
  int codePtr = 1;
  unsigned char mask = 1;
  do {
    // The match may run into stale bytes past the end of the input, so it is clipped to what
    // remains.
    if (e->matchLength > len) e->matchLength = len;
    if (e->matchLength <= THRESHOLD) {
      e->matchLength = 1;
      code[0] |= mask;
      code[codePtr++] = e->text[r];
    } else {
      code[codePtr++] = (unsigned char)e->matchPosition;
      // Position 0xABC with length 5 gives the bytes 0xBC and 0xA2: the high position bits, then 5
      // - 3.
      code[codePtr++] = (unsigned char)(((e->matchPosition >> 4) & 0xF0) | (e->matchLength - (THRESHOLD + 1)));
    }
    if ((mask <<= 1) == 0) {
      out.insert(out.end(), code, code + codePtr);
      code[0] = 0;
      codePtr = 1;
      mask = 1;
    }
    int last = e->matchLength;
    int i;
    for (i = 0; i < last && in < input.size(); i++) {
      unsigned char c = input[in++];
      e->Delete(s);
      e->text[s] = c;
      if (s < F - 1) e->text[s + N] = c;
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      e->Insert(r);
    }
    // Once the input has run out, the window still slides but the lookahead shrinks, until len
    // reaches 0 and ends the outer loop.
    while (i++ < last) {
      e->Delete(s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len) e->Insert(r);
    }
  } while (len > 0);
  if (codePtr > 1) out.insert(out.end(), code, code + codePtr);
  delete e;
  return out;
}

std::vector<uint8_t> ReferenceLzssDecode(const std::vector<uint8_t>& stream, uint32_t capacity) {
  std::vector<uint8_t> out;
  unsigned char window[N] = {};
  int r = N - F;
  unsigned flags = 0;
  size_t in = 0;
  for (;;) {
    // The ones set by 0xFF00 count the flags: after eight shifts bit 8 is clear and the next flag
    // byte is read.
    if (((flags >>= 1) & 256) == 0) {
      if (in >= stream.size()) break;
      flags = stream[in++] | 0xFF00;
    }
    if (flags & 1) {
      if (in >= stream.size()) break;
      if (out.size() >= capacity) break;
      unsigned char c = stream[in++];
      out.push_back(c);
      window[r++] = c;
      r &= N - 1;
    } else {
      if (stream.size() - in < 2) break;
      int i = stream[in++];
      int j = stream[in++];
      i |= (j & 0xF0) << 4;
      // This is the length less one, matching the inclusive loop below: a nibble of 2 gives 4, so
      // five bytes.
      j = (j & 0x0F) + THRESHOLD;
      for (int k = 0; k <= j; k++) {
        if (out.size() >= capacity) return out;
        // Copying byte by byte lets a match read bytes it has just written, as in long runs.
        unsigned char c = window[(i + k) & (N - 1)];
        out.push_back(c);
        window[r++] = c;
        r &= N - 1;
      }
    }
  }
  return out;
}
