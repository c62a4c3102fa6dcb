// System variables: SYSSET SYSRESET SYSGET.

#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "script/SystemDataFile.h"
#include "script/SystemMemory.h"

namespace {

// Empty text is refused, as the loop alone would accept it.
bool IsDigits(const char* text) {
  if (!*text) return false;
  for (; *text; text++)
    if (*text < '0' || *text > '9') return false;
  return true;
}

// A name takes precedence and gets the number as its value; without one the number itself is the
// flag to set, and -1 means that no flag was given.
int CommandSysSet(CGameSystem& game) {
  const CommandParams& p = game.Params();
  if (CSystemMemory* system = &game.systemMemory) {
    if (p.string2[0])
      system->AssignInt(p.string2, p.number);
    else if (p.number != -1)
      system->SetFlag(p.number);
  }
  MarkSystemDataChanged(game);
  return kWaitRun;
}

int CommandSysReset(CGameSystem& game) {
  const CommandParams& p = game.Params();
  CSystemMemory* system = &game.systemMemory;
  if (!system) return kWaitRun;
  if (!p.string2[0]) {
    if (p.number != -1) system->ClearFlag(p.number);
  } else if (IsDigits(p.string2)) {
    int slot = system->FindSlot(p.string2);
    // Slots from 128 up stand for flags here: slot 133 clears flag 5. A lower slot is left alone,
    // since the subtraction would give a negative flag number.
    if (slot >= 128) system->ClearFlag(slot - 128);
  }
  // A name that is not a number names no flag: nothing is cleared (the slot index of the
  // variable is no flag number).
  return kWaitRun;
}

// With a name the result is the variable's value; without one it is 1 or 0 for the flag of that
// number.
int CommandSysGet(CGameSystem& game) {
  const CommandParams& p = game.Params();
  const CSystemMemory* system = &game.systemMemory;
  if (p.string2[0])
    game.SetResult(system ? system->GetInt(p.string2) : 0);
  else
    game.SetResult(system && system->TestFlag(p.number) ? 1 : 0);
  return kWaitRun;
}

}  // namespace

void RegisterSystemMemoryCommands(CCommandTable& table) {
  table.Register(kCmdSysset, CommandSysSet);
  table.Register(kCmdSysreset, CommandSysReset);
  table.Register(kCmdSysget, CommandSysGet);
}
