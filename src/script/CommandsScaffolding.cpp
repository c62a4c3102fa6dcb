// Scaffolding: the commands whose subsystems have not landed yet. Each does nothing and
// returns 1. When a subsystem lands, its ids leave this list and its command file registers
// the real handlers; the list shrinks to nothing.
//
// Also waiting for their subsystems, in the engine object rather than in this list:
// - CGameSystem's input state (CInputState): KEYWAIT registers its screen region through
//   EngineHooks().registerScreenRegion meanwhile.

#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

namespace {

// Every subsystem has landed: the list is empty (an array cannot be, so it holds a stopper).
const int32_t kScaffolded[] = {-1};
constexpr int kScaffoldedCount = 0;

int NotYetBuilt(CGameSystem&) { return kWaitRun; }

}  // namespace

const int32_t* ScaffoldedCommands(int* count) {
  if (count) *count = kScaffoldedCount;
  return kScaffolded;
}

bool IsScaffolded(int32_t id) {
  for (int i = 0; i < kScaffoldedCount; ++i)
    if (kScaffolded[i] == id) return true;
  return false;
}

void RegisterScaffoldedCommands() {
  for (int i = 0; i < kScaffoldedCount; ++i) RegisterCommand(kScaffolded[i], NotYetBuilt);
}
