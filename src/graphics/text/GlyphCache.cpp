/*
 * Keeps rendered glyphs by key and drops the least recently used when their cost passes the limit;
 * the list order, the index into it and the byte count must change together.
 */
#include "graphics/text/GlyphCache.h"

CGlyphCache& CGlyphCache::Instance() {
  static CGlyphCache cache;
  return cache;
}

const SCachedGlyph* CGlyphCache::Find(uint64_t key) {
  auto it = index.find(key);
  if (it == index.end()) {
    ++misses;
    return nullptr;
  }
  ++hits;
  if (it->second != order.begin()) {
    // Splicing relinks the node without copying, so the iterator held in index stays valid.
    order.splice(order.begin(), order, it->second);
  }
  return &it->second->second;
}

const SCachedGlyph* CGlyphCache::Insert(uint64_t key, SCachedGlyph&& glyph) {
  auto it = index.find(key);
  if (it != index.end()) {
    bytes -= Cost(it->second->second);
    order.erase(it->second);
    index.erase(it);
  }
  order.emplace_front(key, std::move(glyph));
  index.emplace(key, order.begin());
  bytes += Cost(order.front().second);
  // Keeps one entry even if it alone exceeds the limit, because the returned pointer refers to it.
  Trim(1);
  return &order.front().second;
}

void CGlyphCache::Trim(size_t keep) {
  while (bytes > limit && order.size() > keep) {
    Entry& last = order.back();
    bytes -= Cost(last.second);
    // Must precede pop_back, which destroys the key being read.
    index.erase(last.first);
    order.pop_back();
  }
}

void CGlyphCache::SetLimit(size_t newLimit) {
  limit = newLimit;
  Trim(0);
}

void CGlyphCache::Clear() {
  order.clear();
  index.clear();
  bytes = 0;
  hits = 0;
  misses = 0;
}

SGlyphCacheStats CGlyphCache::Stats() const {
  SGlyphCacheStats stats;
  stats.entries = order.size();
  stats.bytes = bytes;
  stats.limit = limit;
  stats.hits = hits;
  stats.misses = misses;
  return stats;
}
