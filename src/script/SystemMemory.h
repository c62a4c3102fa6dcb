#pragma once
// The settings and read marks that outlive one game: 128 named text values and 32768 flags.
// Its 7168-byte image is the whole content of the system data file. The engine object owns
// the one instance of the run.

#include <cstddef>

#include "script/VariableStore.h"

class CSystemMemory : public CVariableStore<32768> {
 public:
  // Clears the 4096 flag bytes; values and names stay.
  void ResetFlags() { ClearFlags(); }
};

static_assert(CSystemMemory::kImageSize == 7168);

// The system flag of skip.
constexpr int kSkipFlag = 90;

// The system data file's name: at most 87 bytes and the NUL.
constexpr size_t kSystemDataNameLimit = 87;
constexpr size_t kSystemDataNameSize = kSystemDataNameLimit + 1;
