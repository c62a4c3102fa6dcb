#pragma once
// The bounded cache of rendered glyphs (internal to platform/font). The message window asks for
// the same glyphs every tick, so a hit must be cheap; the least recently used glyphs are dropped
// once the bitmaps pass the byte limit.

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "graphics/text/Glyphs.h"

struct SCachedGlyph {
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  int32_t originX = 0;
  int32_t originY = 0;
  std::vector<uint8_t> bits;
};

class CGlyphCache {
 public:
  static CGlyphCache& Instance();

  // Key of a glyph: the sized font's id and the character code.
  static uint64_t Key(uint32_t sizedId, uint32_t code) { return (uint64_t(sizedId) << 32) | code; }

  // The cached glyph, now the most recently used; null when absent.
  const SCachedGlyph* Find(uint64_t key);
  // Adds a glyph (replacing one with the same key) and drops old ones beyond the limit; the new
  // glyph itself always stays until the next insertion.
  const SCachedGlyph* Insert(uint64_t key, SCachedGlyph&& glyph);

  void SetLimit(size_t bytes);
  void Clear();
  SGlyphCacheStats Stats() const;

 private:
  // Bookkeeping counted per entry besides its bitmap, so empty glyphs are bounded too.
  static constexpr size_t kEntryOverhead = 64;
  using Entry = std::pair<uint64_t, SCachedGlyph>;

  static size_t Cost(const SCachedGlyph& glyph) { return glyph.bits.size() + kEntryOverhead; }
  void Trim(size_t keep);

  std::list<Entry> order;  // most recently used first
  std::unordered_map<uint64_t, std::list<Entry>::iterator> index;
  size_t bytes = 0;
  size_t limit = kGlyphCacheDefaultLimit;
  uint64_t hits = 0;
  uint64_t misses = 0;
};
