// Variables, flags and the text register: SET ADD SUB SETFLAG RESETFLAG RESETTEXT ADDTEXT.
// (CALC has no handler: the parser evaluates its bracket.)

#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

namespace {

constexpr int kFlagCount = 2048;

int CommandSet(CGameSystem& game) {
  const CommandParams& p = game.Params();
  // An empty name would read as flag 0 and overwrite it: refused.
  if (p.string2[0]) game.workMemory.Assign(p.string2, p.string);
  return kWaitRun;
}

int CommandAdd(CGameSystem& game) {
  const CommandParams& p = game.Params();
  if (p.string2[0])
    game.workMemory.AssignInt(p.string2, int32_t(uint32_t(game.workMemory.GetInt(p.string2)) + uint32_t(p.number)));
  return kWaitRun;
}

int CommandSub(CGameSystem& game) {
  const CommandParams& p = game.Params();
  if (p.string2[0])
    game.workMemory.AssignInt(p.string2, int32_t(uint32_t(game.workMemory.GetInt(p.string2)) - uint32_t(p.number)));
  return kWaitRun;
}

// (first, end) sets or clears first .. end - 1; (0, 999) clears every flag; without a
// complete pair the bracket names one flag.
void ChangeFlags(CGameSystem& game, bool set) {
  const CommandParams& p = game.Params();
  CWorkMemory& memory = game.workMemory;
  if (p.posX != -1 && p.posY != -1) {
    if (p.posX == 0 && p.posY == 999) {
      memory.ClearFlags();
      return;
    }
    int32_t first = p.posX < 0 ? 0 : p.posX;
    int32_t end = p.posY > kFlagCount ? kFlagCount : p.posY;
    for (int32_t i = first; i < end; i++) set ? memory.SetFlag(i) : memory.ClearFlag(i);
    return;
  }
  set ? memory.SetFlag(p.number) : memory.ClearFlag(p.number);
}

int CommandSetFlag(CGameSystem& game) {
  ChangeFlags(game, true);
  return kWaitRun;
}

int CommandResetFlag(CGameSystem& game) {
  ChangeFlags(game, false);
  return kWaitRun;
}

int CommandResetText(CGameSystem& game) {
  game.ClearText();
  return kWaitRun;
}

int CommandAddText(CGameSystem& game) {
  const char* body = game.Params().body;
  game.AppendText(body[0] ? body : "\n");
  return kWaitRun;
}

}  // namespace

void RegisterMemoryCommands(CCommandTable& table) {
  table.Register(kCmdSet, CommandSet);
  table.Register(kCmdAdd, CommandAdd);
  table.Register(kCmdSub, CommandSub);
  table.Register(kCmdSetflag, CommandSetFlag);
  table.Register(kCmdResetflag, CommandResetFlag);
  table.Register(kCmdResettext, CommandResetText);
  table.Register(kCmdAddtext, CommandAddText);
}
