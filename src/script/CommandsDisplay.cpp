// SCREENMODE [n]: the display controller's switch, with the setting "full" written whether or
// not the switch succeeded.
#include "platform/Display.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"

namespace {

int ScreenModeHandler(CGameSystem& game) {
  const int full = ScreenModeCommand(game.Params().number);
  if (full >= 0) {
    if (CSystemMemory* system = SystemMemory()) system->AssignInt("full", full);
  }
  return kWaitRun;
}

}  // namespace

void RegisterDisplayCommands() { RegisterCommand(kCmdScreenmode, ScreenModeHandler); }
