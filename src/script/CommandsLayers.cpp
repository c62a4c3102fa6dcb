// The layer image commands, the text commands that draw into layers, and the filter commands:
// each reads the parsed parameters, takes the resolved layers and calls the layer operations.
// All of them let the interpreter go on. GETSYSTEXT 'layertext' reads the layer's text itself.

#include "graphics/FilterTable.h"
#include "layers/Layer.h"
#include "layers/LayerCommands.h"
#include "layers/ScreenSlots.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"


namespace {

// Opaque black and white: the top byte is the alpha.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The reference shows the command parsed last, so its values hold only until the next command is
// parsed.
const CommandParams& P(CGameSystem& game) { return game.Params(); }

// Layer1() can be null, and like most handlers here this one passes it on untested, so the layer
// operations have to accept a null layer.
int Read(CGameSystem& g) {
  ReadCommand(g.Layer1(), P(g).number, P(g).string);
  return kWaitRun;
}

int ZoomRead(CGameSystem& g) {
  ZoomReadCommand(g.Layer1(), P(g).number, P(g).string);
  return kWaitRun;
}

int Create(CGameSystem& g) {
  CreateCommand(g.Layer1(), P(g).box, P(g).number);
  return kWaitRun;
}

int Shadow(CGameSystem& g) {
  ShadowCommand(g.Layer1(), P(g).number);
  return kWaitRun;
}

// The only handler here that takes a second resolved layer. It goes on untested too, so the
// operation itself tells a copy between two layers from one with a single target.
int Copy(CGameSystem& g) {
  const CommandParams& p = P(g);
  CopyCommand(g.Layer1(), g.Layer2(), p.number, p.posX, p.posY, p.string, p.string2);
  return kWaitRun;
}

int Combine(CGameSystem& g) {
  CombineCommand(g.Layer1());
  return kWaitRun;
}

int Clear(CGameSystem& g) {
  ClearCommand(g.Layer1());
  return kWaitRun;
}

// Shared by FILL, BLACK and WHITE, which differ only in the colour. Layer 1 is passed whatever the
// target is, and the raw target1 goes along with the resolved layer because the pointer alone does
// not show whether the script wrote a target (-1 when absent).
int FillWith(CGameSystem& g, uint32_t colour) {
  const CommandParams& p = P(g);
  FillCommand(g.Layer1(), g.layers[1], p.target1, colour, p.box, p.string, p.string2);
  return kWaitRun;
}

// The bracket's bits are taken as the colour unchanged. Without a bracket number is -1, which
// converts to 0xFFFFFFFF, the same colour as WHITE.
int Fill(CGameSystem& g) { return FillWith(g, uint32_t(P(g).number)); }
int Black(CGameSystem& g) { return FillWith(g, kBlack); }
int White(CGameSystem& g) { return FillWith(g, kWhite); }

int Dispon(CGameSystem& g) {
  DisponCommand(g.Layer1());
  return kWaitRun;
}

int Dispoff(CGameSystem& g) {
  DispoffCommand(g.Layer1());
  return kWaitRun;
}

int Alpha(CGameSystem& g) {
  AlphaCommand(g.Layer1(), P(g).number);
  return kWaitRun;
}

// Gets the raw targets besides the resolved layer, so the operation can see which of the two were
// written.
int Init(CGameSystem& g) {
  InitCommand(g.layers, g.Layer1(), P(g).target1, P(g).target2);
  return kWaitRun;
}

// Resolves no layer: the operation works from the layer array and the raw targets alone.
int InitAll(CGameSystem& g) {
  InitAllCommand(g.layers, P(g).target1, P(g).target2);
  return kWaitRun;
}

// The range is tested on the full integer before the cast to a byte; otherwise 257 would turn into
// layer 1.
int Default(CGameSystem& g) {
  const int32_t t = P(g).target1;
  // A target that names no layer (absent, BASE or above 50) leaves no default to stand in.
  g.defaultLayer = t >= 1 && t <= kLayerCount ? uint8_t(t) : CGameSystem::kNoDefaultLayer;
  return kWaitRun;
}

int SetPos(CGameSystem& g) {
  SetPosCommand(g.Layer1(), P(g).number, P(g).posX, P(g).posY);
  return kWaitRun;
}

int MovePos(CGameSystem& g) {
  MovePosCommand(g.Layer1(), P(g).number, P(g).posX, P(g).posY);
  return kWaitRun;
}

// Reads only the position; a bracket on this command has no effect.
int AutoMove(CGameSystem& g) {
  AutoMoveCommand(g.Layer1(), P(g).posX, P(g).posY);
  return kWaitRun;
}

int Roll(CGameSystem& g) {
  RollCommand(g.Layer1(), P(g).number, P(g).posX, P(g).posY, P(g).box);
  return kWaitRun;
}

int Animation(CGameSystem& g) {
  AnimationCommand(g.Layer1());
  return kWaitRun;
}

// Works on the screen and the whole layer array with the raw target, so no default layer is
// resolved here.
int Bglock(CGameSystem& g) {
  BglockCommand(g.screen, g.layers, P(g).target1, P(g).number);
  return kWaitRun;
}

// The number picks a slot in game.screenSlots, the same store LOADSCREEN reads, so a picture is
// fetched again by the number it was saved under.
int SaveScreen(CGameSystem& g) {
  SaveScreenCommand(g.screenSlots, g.Layer1(), P(g).number);
  return kWaitRun;
}

int LoadScreen(CGameSystem& g) {
  LoadScreenCommand(g.screenSlots, g.Layer1(), P(g).number);
  return kWaitRun;
}

// Hands the engine's text register to the layer; GETTEXT goes the other way.
int PutText(CGameSystem& g) {
  PutTextCommand(g.Layer1(), g.TextRegister());
  return kWaitRun;
}

// The register is cleared first because AppendText adds to what is there. Without a layer it keeps
// its old text, which is why the test encloses both calls.
int GetText(CGameSystem& g) {
  if (CLayer* layer = g.Layer1()) {
    g.ClearText();
    g.AppendText(layer->style.Text());
  }
  return kWaitRun;
}

// Of the position only posX is used.
int String(CGameSystem& g) {
  StringCommand(g.Layer1(), P(g).posX, P(g).body);
  return kWaitRun;
}

// A missing bracket is passed as -1, whatever number holds, so the operation cannot tell it from a
// written [-1].
int ExText(CGameSystem& g) {
  const CommandParams& p = P(g);
  ExTextCommand(g.Layer1(), p.string2, p.numberGiven ? p.number : -1, p.posX, p.posY, p.box, p.body);
  return kWaitRun;
}

// Needs nothing of the engine: the filter table is reached through LayerFilterTable(), and
// ADDFILTER adds to that same table.
int InitFilter(CGameSystem&) {
  InitFilterCommand(LayerFilterTable());
  return kWaitRun;
}

int AddFilter(CGameSystem& g) {
  AddFilterCommand(LayerFilterTable(), P(g).string2, P(g).number, P(g).box);
  return kWaitRun;
}

// Applies one filter to the layer straight from the parameters, without handing over the table
// that ADDFILTER fills.
int Filter(CGameSystem& g) {
  LayerFilterCommand(g.Layer1(), P(g).string2, P(g).number, P(g).box);
  return kWaitRun;
}

}  // namespace

// A handler is reached only through its line here. The ids come from the command rows, so a new
// command needs a row there before it can be registered.
void RegisterLayerCommands(CCommandTable& table) {
  table.Register(kCmdRead, Read);
  table.Register(kCmdZoomread, ZoomRead);
  table.Register(kCmdCreate, Create);
  table.Register(kCmdShadow, Shadow);
  table.Register(kCmdCopy, Copy);
  table.Register(kCmdCombine, Combine);
  table.Register(kCmdClear, Clear);
  table.Register(kCmdFill, Fill);
  table.Register(kCmdBlack, Black);
  table.Register(kCmdWhite, White);
  table.Register(kCmdDispon, Dispon);
  table.Register(kCmdDispoff, Dispoff);
  table.Register(kCmdAlpha, Alpha);
  table.Register(kCmdInit, Init);
  table.Register(kCmdInitall, InitAll);
  table.Register(kCmdDefault, Default);
  table.Register(kCmdSetpos, SetPos);
  table.Register(kCmdMovepos, MovePos);
  table.Register(kCmdAutomove, AutoMove);
  table.Register(kCmdRoll, Roll);
  table.Register(kCmdAnimation, Animation);
  table.Register(kCmdBglock, Bglock);
  table.Register(kCmdSavescreen, SaveScreen);
  table.Register(kCmdLoadscreen, LoadScreen);
  table.Register(kCmdPuttext, PutText);
  table.Register(kCmdGettext, GetText);
  table.Register(kCmdString, String);
  table.Register(kCmdExtext, ExText);
  table.Register(kCmdInitfilter, InitFilter);
  table.Register(kCmdAddfilter, AddFilter);
  table.Register(kCmdFilter, Filter);
}
