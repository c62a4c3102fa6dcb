#pragma once
// The variables and flags of the running game: 128 named text values and 2048 flags. Its
// 3328-byte image is saved unchanged with games.

#include "script/VariableStore.h"

class CWorkMemory : public CVariableStore<2048> {
 public:
  // Tokenizes and evaluates a bracket expression, performing its assignments.
  int32_t Evaluate(const char* text);
};

static_assert(CWorkMemory::kImageSize == 3328);
