#pragma once
// Keyword tables that turn the names scripts write into numbers. A table is a run of (id, name)
// pairs ended by an entry without a name whose id (-1) answers for names not in the table.

#include <cstdint>

struct SKeyword {
  int32_t id;
  const char* name;
};

extern const SKeyword LayerNames[];     // 59 names of layers, sound channels and event codes
extern const SKeyword PositionNames[];  // LEFT 1, CENTER 2, RIGHT 3
extern const SKeyword CommandNames[];   // the command names, made from the command rows

// Byte-for-byte comparison in table order: the first equal name wins; -1 when none.
int32_t LookupKeyword(const SKeyword* table, const char* name);

// The first name of a command id (for messages and lint); null for an unknown id.
const char* CommandName(int32_t id);
