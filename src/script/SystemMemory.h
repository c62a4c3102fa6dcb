#pragma once
// The settings and read marks that outlive one game: 128 named text values and 32768 flags.
// Its 7168-byte image is the whole content of the system data file. One instance for the run,
// created and destroyed by the application shell.

#include <functional>

#include "script/VariableStore.h"

class CSystemMemory : public CVariableStore<32768> {
 public:
  // Clears the 4096 flag bytes; values and names stay.
  void ResetFlags() { ClearFlags(); }
};

static_assert(CSystemMemory::kImageSize == 7168);

CSystemMemory* SystemMemory();  // null while none exists
CSystemMemory* CreateSystemMemory();  // replaces any existing instance
void DestroySystemMemory();

// Called whenever a script stores a system value (the system data file is written there);
// does nothing until save and load install it.
void SetSystemDataWriter(std::function<void()> writer);
void WriteSystemData();
