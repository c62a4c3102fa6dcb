// The backlog's commands: INITLOG GETLOG GETLOGNAME LOGVOICE DRAWLOG. (BACKLOG and the second
// INITLOG entry are accepted and do nothing: the quiet commands.)

#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "services/MessageCommands.h"

namespace {

int CommandInitlog(CGameSystem& game) {
  InitLogCommand(game);
  return kWaitRun;
}

int CommandGetlog(CGameSystem& game) {
  GetLogCommand(game, game.Layer1(), game.Params().number);
  return kWaitRun;
}

int CommandGetlogname(CGameSystem& game) {
  GetLogNameCommand(game, game.Layer1(), game.Params().number);
  return kWaitRun;
}

int CommandLogvoice(CGameSystem& game) {
  LogVoiceCommand(game, game.Params().number);
  return kWaitRun;
}

int CommandDrawlog(CGameSystem& game) {
  DrawLogCommand(game, game.Layer1(), game.Params().number);
  return kWaitRun;
}

}  // namespace

void RegisterBacklogCommands(CCommandTable& table) {
  table.Register(kCmdInitlog, CommandInitlog);
  table.Register(kCmdGetlog, CommandGetlog);
  table.Register(kCmdGetlogname, CommandGetlogname);
  table.Register(kCmdLogvoice, CommandLogvoice);
  table.Register(kCmdDrawlog, CommandDrawlog);
}
