/*
 * Keeps up to 16 named filters and runs them on a picture. AddFilterCommand narrows its values to
 * bytes for CFilterTable::Add, and FilterCommand lets ApplyNamedFilter choose between a direct
 * filter and the matching entries. Storing and lookup both cut names with TableNameLength and must
 * go on doing so.
 */
#include "graphics/FilterTable.h"

#include <cstring>

#include "graphics/Filter.h"

namespace {

// Length of name cut to the table's field: at most 7 bytes, never half a two-byte character.
size_t TableNameLength(const char* name) {
  // Six ASCII letters followed by a two-byte character are cut to 6 bytes, since 6 + 2 exceeds 7.
  size_t n = 0;
  while (name[n] != 0) {
    const size_t step = (uint8_t(name[n]) >= 0x80 && name[n + 1] != 0) ? 2 : 1;
    if (n + step > size_t(kFilterNameLength)) break;
    n += step;
  }
  return n;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
uint8_t AsByte(int32_t v) { return uint8_t(v); }

}  // namespace

void CFilterTable::Clear() {
  for (SFilterEntry& e : entries) e = SFilterEntry();
}

bool CFilterTable::Add(const char* name, uint8_t type, const uint8_t params[4]) {
  for (SFilterEntry& e : entries) {
    if (e.type != 0) continue;
    const char* n = name ? name : "";
    const size_t len = TableNameLength(n);
    // Clearing all 8 bytes leaves a terminator behind a 7-byte name, which strlen in NameMatches
    // relies on.
    std::memset(e.name, 0, sizeof(e.name));
    std::memcpy(e.name, n, len);
    e.type = type;
    std::memcpy(e.params, params, 4);
    return true;
  }
  return false;
}

bool CFilterTable::NameMatches(const char* stored, const char* name) {
  const size_t a = std::strlen(stored);
  const size_t b = TableNameLength(name);
  if (a != b) return false;
  for (size_t i = 0; i < a; ++i) {
    // The second byte of a Shift-JIS character can equal an ASCII letter such as 0x41, so folding
    // it would make different characters match.
    if (uint8_t(stored[i]) >= 0x80) {
      // Both bytes of a two-byte character compare exactly.
      if (stored[i] != name[i] || (i + 1 < a && stored[i + 1] != name[i + 1])) return false;
      ++i;
      continue;
    }
    if (FoldAscii(stored[i]) != FoldAscii(name[i])) return false;
  }
  return true;
}

void ApplyNamedFilter(const CFilterTable& table, CSurface& surface, const char* name,
                      int32_t type, const uint8_t p[4]) {
  if (!name || name[0] == 0) {
    ApplySurfaceFilter(surface, type, p[0], p[1], p[2], p[3]);
    return;
  }
  for (int i = 0; i < kFilterTableSize; ++i) {
    const SFilterEntry& e = table.Entry(i);
    if (e.type == 0 || !CFilterTable::NameMatches(e.name, name)) continue;
    // Only the first two parameters decide: {0, 0, 5, 5} still uses the entry's own.
    const uint8_t* use = (p[0] == 0 && p[1] == 0) ? e.params : p;
    ApplySurfaceFilter(surface, e.type, use[0], use[1], use[2], use[3]);
  }
}

void InitFilterCommand(CFilterTable& table) { table.Clear(); }

void AddFilterCommand(CFilterTable& table, const char* name, int32_t type, const int32_t p[4]) {
  const uint8_t params[4] = {AsByte(p[0]), AsByte(p[1]), AsByte(p[2]), AsByte(p[3])};
  table.Add(name, AsByte(type), params);
}

void FilterCommand(const CFilterTable& table, CSurface* image0, const char* name, int32_t type,
                   const int32_t p[4]) {
  if (!image0) return;
  const uint8_t params[4] = {AsByte(p[0]), AsByte(p[1]), AsByte(p[2]), AsByte(p[3])};
  // type goes on unnarrowed, so 257 selects no filter here, while AddFilterCommand would store it
  // as 1.
  ApplyNamedFilter(table, *image0, name, type, params);
}
