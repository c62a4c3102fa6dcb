// The message window's commands and the system modes' commands: MES MESWAIT MESCLS CREATEMESWIN
// SETTEXTAREA SETTEXTALIGN SETFONT SETTEXTEDGE SETTEXTCOLOR SYSTEMMODE MESSKIP. Each reads the
// parsed parameters and hands them to the message window and the services. (COMENT, DIALOG and
// AUTOREAD are accepted and do nothing: the quiet commands.)

#include "layers/MessageWindow.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "services/MessageCommands.h"
#include "services/SystemModes.h"

namespace {

int CommandMes(CGameSystem& game) {
  const CommandParams& p = game.Params();
  MesCommand(game, p.number, p.string, p.string2, p.body);
  return kWaitRun;  // MES never waits
}

int CommandMeswait(CGameSystem& game) { return MesWaitCommand(game, game.Params().number); }

int CommandMescls(CGameSystem& game) {
  MesClsCommand(game, game.Params().number);
  return kWaitRun;
}

int CommandCreatemeswin(CGameSystem& game) {
  CreateMesWinCommand(game, game.Layer1(), game.Params().string);
  return kWaitRun;
}

int CommandSettextarea(CGameSystem& game) {
  MakeTextSurface(game.Layer1(), game.Params().box);
  return kWaitRun;
}

int CommandSettextalign(CGameSystem& game) {
  SetTextAlignCommand(game.Layer1(), game.Params().posX, game.Params().posY);
  return kWaitRun;
}

int CommandSetfont(CGameSystem& game) {
  const CommandParams& p = game.Params();
  SetFontCommand(game.Layer1(), p.string2, p.number, p.posX, p.posY);
  return kWaitRun;
}

int CommandSettextedge(CGameSystem& game) {
  SetTextEdgeCommand(game.Layer1(), game.Params().number);
  return kWaitRun;
}

int CommandSettextcolor(CGameSystem& game) {
  SetTextColorCommand(game.Layer1(), game.Params().number);
  return kWaitRun;
}

int CommandSystemmode(CGameSystem& game) { return SystemModeCommand(game, game.Params().number); }

int CommandMesskip(CGameSystem& game) {
  MesSkipCommand(game, game.Params().number);
  return kWaitRun;
}

}  // namespace

void RegisterMessageCommands(CCommandTable& table) {
  table.Register(kCmdMes, CommandMes);
  table.Register(kCmdMeswait, CommandMeswait);
  table.Register(kCmdMescls, CommandMescls);
  table.Register(kCmdCreatemeswin, CommandCreatemeswin);
  table.Register(kCmdSettextarea, CommandSettextarea);
  table.Register(kCmdSettextalign, CommandSettextalign);
  table.Register(kCmdSetfont, CommandSetfont);
  table.Register(kCmdSettextedge, CommandSettextedge);
  table.Register(kCmdSettextcolor, CommandSettextcolor);
  table.Register(kCmdSystemmode, CommandSystemmode);
  table.Register(kCmdMesskip, CommandMesskip);
}
