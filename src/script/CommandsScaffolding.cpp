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

const int32_t kScaffolded[] = {
    // text entry box
    108,  // EDITOPEN
    109,  // EDITFONT
    110,  // EDITCLOSE
    111,  // EDITATTACH
    112,  // ATCCOMENT
    113,  // ATCDATE
    114,  // EDITGET
    138,  // ENTRY
};

int NotYetBuilt(CGameSystem&) { return kWaitRun; }

}  // namespace

const int32_t* ScaffoldedCommands(int* count) {
  if (count) *count = int(sizeof(kScaffolded) / sizeof(kScaffolded[0]));
  return kScaffolded;
}

bool IsScaffolded(int32_t id) {
  for (int32_t s : kScaffolded)
    if (s == id) return true;
  return false;
}

void RegisterScaffoldedCommands() {
  for (int32_t id : kScaffolded) RegisterCommand(id, NotYetBuilt);
}
