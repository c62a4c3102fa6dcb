// SCREENMODE [n]: the display controller's switch, with the setting "full" written whether or
// not the switch succeeded.
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

namespace {

int ScreenModeHandler(CGameSystem& game) {
  const int full = game.services.screenMode ? game.services.screenMode(game.Params().number) : -1;
  if (full >= 0) game.systemMemory.AssignInt("full", full);
  return kWaitRun;
}

}  // namespace

void RegisterDisplayCommands(CCommandTable& table) { table.Register(kCmdScreenmode, ScreenModeHandler); }
