// Control flow: IF ELSE ENDIF JUMP CALL RETURN END.

#include <string>

#include "platform/MessageQueue.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

namespace {

// A bracket of 0 disables the command; a target must equal "exec".
bool Enabled(CGameSystem& game) {
  const CommandParams& p = game.Params();
  if (p.number == 0) return false;
  return p.target1 == -1 || game.workMemory.GetInt("exec") == p.target1;
}

int CommandIf(CGameSystem& game) {
  // Skipping parses other commands into the parameters: keep this command's first.
  const int32_t condition = game.Params().number;
  const int32_t target = game.Params().target1;
  if (condition == 0) game.scenario->SkipToElse();
  if (target != -1 && game.workMemory.GetInt("exec") == target) game.scenario->SkipToElse();
  return kWaitRun;
}

int CommandElse(CGameSystem& game) {
  game.scenario->SkipToEndif();
  return kWaitRun;
}

int CommandJump(CGameSystem& game) {
  if (!Enabled(game)) return kWaitRun;
  const std::string file = game.Params().string;
  const std::string label = game.Params().label;  // the file switch resets the parameters
  if (!file.empty()) game.scenario->LoadMainScript(file.c_str());
  if (!label.empty()) game.scenario->JumpToLabel(label.c_str());
  return kWaitRun;
}

int CommandCall(CGameSystem& game) {
  if (!Enabled(game)) return kWaitRun;
  const std::string file = game.Params().string;
  const std::string label = game.Params().label;
  if (!file.empty()) game.scenario->CallFile(file.c_str());
  if (!label.empty()) game.scenario->CallLabel(label.c_str());
  return kWaitRun;
}

int CommandReturn(CGameSystem& game) {
  game.scenario->ReturnFromLabel();
  return kWaitRun;
}

int CommandEnd(CGameSystem& game) {
  if (game.Params().number == 0) return kWaitRun;
  if (game.scenario->ReturnFromFile()) return kWaitRun;
  // The bottom frame ended (or the caller's file is gone): ask the window to close.
  if (game.services.sendToMainWindow)
    game.services.sendToMainWindow(kWmClose, 0);
  else
    PostMessage(kWmClose, 0);
  return kWaitScriptEnd;
}

}  // namespace

void RegisterFlowCommands(CCommandTable& table) {
  table.Register(kCmdIf, CommandIf);
  table.Register(kCmdElse, CommandElse);
  table.Register(kCmdJump, CommandJump);
  table.Register(kCmdCall, CommandCall);
  table.Register(kCmdReturn, CommandReturn);
  table.Register(kCmdEnd, CommandEnd);
}
