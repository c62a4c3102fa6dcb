// Waits: WAIT KEYWAIT AUTOPILOT AUTOWAIT.

#include "platform/ScreenSize.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

namespace {

constexpr int32_t kDefaultWaitMs = 40;  // one tick

int CommandWait(CGameSystem& game) {
  const int32_t ms = game.Params().number;
  if (game.IsSkipping())
    game.waitCounter = ms == -1 ? kDefaultWaitMs : ms / 5;
  else
    game.waitCounter = ms == -1 ? kDefaultWaitMs : ms;
  return kWaitTime;
}

int CommandKeywait(CGameSystem& game) {
  // A click anywhere on the screen ends the wait.
  game.input.SetRegion(1, SRegionRect{0, 0, kScreenWidth, kScreenHeight}, 1);
  game.waitCounter = game.Params().number;  // -1 when absent: no time limit
  return kWaitClickOrTime;
}

int CommandAutopilot(CGameSystem& game) {
  if (game.Params().number != 0) {
    game.autopilot = true;
    game.autopilotStart = game.TickCount();
  } else {
    game.autopilot = false;
    game.autopilotStart = 0;
  }
  return kWaitRun;
}

int CommandAutowait(CGameSystem& game) {
  if (game.autopilot) {
    game.waitCounter = game.Params().number;
    return kWaitTime;
  }
  // Outside the autopilot it is exactly MESWAIT without time.
  game.Params().number = -1;
  CommandHandler meswait = game.commands ? game.commands->Find(kCmdMeswait) : nullptr;
  return meswait ? meswait(game) : kWaitRun;
}

}  // namespace

void RegisterWaitCommands(CCommandTable& table) {
  table.Register(kCmdWait, CommandWait);
  table.Register(kCmdKeywait, CommandKeywait);
  table.Register(kCmdAutopilot, CommandAutopilot);
  table.Register(kCmdAutowait, CommandAutowait);
}
