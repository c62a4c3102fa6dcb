#pragma once
// The table of named filters that scripts fill at run time, and the bodies of the INITFILTER,
// ADDFILTER and FILTER commands on already parsed values.

#include <cstdint>

#include "graphics/Surface.h"

constexpr int kFilterTableSize = 16;
constexpr int kFilterNameLength = 7;

struct SFilterEntry {
  char name[kFilterNameLength + 1] = {};  // Shift-JIS, compared without regard to ASCII case
  uint8_t type = 0;                       // 0: free entry
  uint8_t params[4] = {0, 0, 0, 0};
};

class CFilterTable {
 public:
  // Every entry becomes free.
  void Clear();
  // The first free entry gets the name, type and parameters; false when none is free. Names
  // longer than 7 bytes keep their first 7 (never half a two-byte character), and lookups cut
  // names the same way, so a long name still finds its entry.
  bool Add(const char* name, uint8_t type, const uint8_t params[4]);
  const SFilterEntry& Entry(int index) const { return entries[index]; }

  // Whether the stored name matches name (as cut for the table), without regard to case.
  static bool NameMatches(const char* stored, const char* name);

 private:
  SFilterEntry entries[kFilterTableSize];
};

// The filters for one picture (image 0 of a layer): with an empty name, type with p; with a
// name, every matching entry in table order, with p, or with the entry's own parameters when
// p[0] and p[1] are both 0.
void ApplyNamedFilter(const CFilterTable& table, CSurface& surface, const char* name,
                      int32_t type, const uint8_t p[4]);

// INITFILTER.
void InitFilterCommand(CFilterTable& table);
// ADDFILTER 'name' [type] {p1,p2,p3,p4}: type and parameters are taken as bytes.
void AddFilterCommand(CFilterTable& table, const char* name, int32_t type, const int32_t p[4]);
// FILTER <layer> 'name' [type] {p1,p2,p3,p4} on the layer's image 0 (null: no layer, nothing
// happens). The caller marks the layer changed afterwards.
void FilterCommand(const CFilterTable& table, CSurface* image0, const char* name, int32_t type,
                   const int32_t p[4]);
