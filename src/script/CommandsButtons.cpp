// The button, bar and choice commands on the parsed parameters, and the keyboard focus.
#include "script/CommandsButtons.h"

#include <algorithm>

#include "layers/Bar.h"
#include "layers/Button.h"
#include "layers/ButtonFrame.h"
#include "layers/Layer.h"
#include "layers/Question.h"
#include "platform/InputState.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/EngineHooks.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"

namespace {

// The value of game.focusRank that means no button has the focus; ranks that can be stored
// therefore end at 254.
constexpr uint8_t kNoFocus = 255;
constexpr int kSkipFlag = 90;

// Null when no hook is installed or the hook has no state to give, so callers test the result
// before using it.
CInputState* Input() {
  SButtonHooks& hooks = ButtonHooks();
  return hooks.inputState ? hooks.inputState() : nullptr;
}

// The engine's pointer; (-1, -1) while there is none.
void Pointer(int32_t& x, int32_t& y) {
  const CInputState* input = Input();
  x = input ? input->x : -1;
  y = input ? input->y : -1;
}

// A command written without a box form has four zeros in its parameters and so gives an all-zero
// rectangle.
Rect BoxRect(const int32_t box[4]) { return Rect{box[0], box[1], box[2], box[3]}; }

// The guard for switching skip and auto-read off directly: the work variable "mode" must be 0 and
// no choice may be waiting.
bool StoryMayChangeModes(CGameSystem& game) {
  return game.workMemory.GetInt("mode") == 0 && game.waitKind != kWaitChoice;
}

// An installed hook takes over completely and StoryMayChangeModes is not asked here. Without one
// the flag is cleared in system memory, provided that memory exists and the guard agrees.
void SkipOff(CGameSystem& game) {
  if (ButtonHooks().setSkip) {
    ButtonHooks().setSkip(game, false);
  } else if (CSystemMemory* system = SystemMemory(); system && StoryMayChangeModes(game)) {
    system->ClearFlag(kSkipFlag);
  }
}

// Works like SkipOff, but the fallback writes the setting "auto" as the text "0" and clears no
// flag.
void AutoReadOff(CGameSystem& game) {
  if (ButtonHooks().setAutoRead) {
    ButtonHooks().setAutoRead(game, false);
  } else if (CSystemMemory* system = SystemMemory(); system && StoryMayChangeModes(game)) {
    system->Assign("auto", "0");
  }
}

int CommandCreatebutton(CGameSystem& game) {
  CLayer* layer = game.Layer1();
  if (!layer) return kWaitRun;
  const CommandParams& p = game.Params();
  int32_t px, py;
  Pointer(px, py);
  CreateButton(*layer, p.string, p.number, BoxRect(p.box), p.body, p.posX, p.posY, px, py);
  return kWaitRun;
}

int CommandSetbutton(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) SetButtonImage(*layer, game.Params().string, game.Params().number);
  return kWaitRun;
}

int CommandChangebutton(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) {
    int32_t px, py;
    Pointer(px, py);
    ChangeButton(*layer, game.Params().number, px, py);
  }
  return kWaitRun;
}

int CommandBind(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) BindButton(*layer, game.Params().string);
  return kWaitRun;
}

// Clamps before narrowing to a byte, so 300 becomes 255 and not 44, and -5 becomes 0. Only -1, an
// absent target, takes the default.
uint8_t RangeEnd(int32_t target, uint8_t missing) {
  return target == -1 ? missing : uint8_t(std::clamp(target, int32_t(0), int32_t(255)));
}

// Without targets the range is 1 to kLayerCount; one target alone moves just the start.
int CommandButtonrange(CGameSystem& game) {
  const CommandParams& p = game.Params();
  game.buttonRangeStart = RangeEnd(p.target1, 1);
  game.buttonRangeEnd = RangeEnd(p.target2, kLayerCount);
  return kWaitRun;
}

// An absent target changes nothing. With a target the main window gets the keyboard even if
// FocusButton refuses the layer, since its result is not looked at.
int CommandFocusbutton(CGameSystem& game) {
  if (game.Params().target1 == -1) return kWaitRun;
  FocusButton(game, game.LayerSlot1());
  if (ButtonHooks().focusMainWindow) ButtonHooks().focusMainWindow();
  return kWaitRun;
}

int CommandCreatebar(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) MakeBar(*layer, BoxRect(game.Params().box), kDefaultThumbSize);
  return kWaitRun;
}

int CommandSetbar(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) SetBarValue(*layer, game.Params().number);
  return kWaitRun;
}

// Without a layer the script's result keeps its earlier value.
int CommandGetbar(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) game.SetResult(GetBarValue(*layer, game.Params().number));
  return kWaitRun;
}

int CommandSetquestion(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) SetQuestionText(*layer, game.Params().body);
  return kWaitRun;
}

// Skip and auto-read go off before the handler returns kWaitChoice, because their direct fallback
// does nothing once game.waitKind is a choice wait. The count is copied first, so the hooks called
// in between cannot change it.
int CommandQuestion(CGameSystem& game) {
  const int32_t n = game.Params().number;
  SkipOff(game);
  AutoReadOff(game);
  LayOutChoices(game.layers, n);
  // Nothing offered, nothing to wait for: a choice wait without choices would never end.
  if (n < 1) return kWaitRun;
  // Without the engine hook, the pointer state gets a region that covers the whole screen.
  if (EngineHooks().registerScreenRegion) {
    EngineHooks().registerScreenRegion(game);
  } else if (CInputState* input = Input()) {
    input->SetRegion(1, SRegionRect{0, 0, game.screen.width, game.screen.height}, 1);
  }
  return kWaitChoice;
}

// The style is a template argument so that each of the four window commands has a plain function
// of its own for the handler table, all sharing this body.
template <int kStyle>
int CommandWindow(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) {
    const Rect rect = BoxRect(game.Params().box);
    MakeFramePanel(*layer, game.Params().number, &rect, kStyle);
  }
  return kWaitRun;
}

struct SButtonCommand {
  int32_t id;
  CommandHandler handler;
};

// Both RegisterButtonCommands and InstallButtonCommands walk this table, so a row added here
// reaches either way of filling the command table.
const SButtonCommand kButtonCommands[] = {
    {kCmdBind, CommandBind},
    {kCmdCreatebutton, CommandCreatebutton},
    {kCmdButtonrange, CommandButtonrange},
    {kCmdCreatebar, CommandCreatebar},
    {kCmdSetbar, CommandSetbar},
    {kCmdGetbar, CommandGetbar},
    {kCmdSetbutton, CommandSetbutton},
    {kCmdChangebutton, CommandChangebutton},
    {kCmdFocusbutton, CommandFocusbutton},
    {kCmdSetquestion, CommandSetquestion},
    {kCmdQuestion, CommandQuestion},
    {kCmdWindows, CommandWindow<0>},
    {kCmdWindowl, CommandWindow<1>},
    {kCmdWindowsx, CommandWindow<2>},
    {kCmdWindowlx, CommandWindow<3>},
};

}  // namespace

// Created on the first call, so an owner can install its hook at any point of start-up; later
// calls return the same object.
SButtonHooks& ButtonHooks() {
  static SButtonHooks hooks;
  return hooks;
}

// Built anew from the current layers and range limits on each call, so ranks follow any change to
// them.
SButtonRange GameButtonRange(CGameSystem& game) {
  return MakeButtonRange(game.layers, game.buttonRangeStart, game.buttonRangeEnd);
}

// Both refusals come before the first write, so false leaves the focus rank, the pointer and the
// script's x and y as they were.
bool FocusButton(CGameSystem& game, int n) {
  if (n < 1 || n > kLayerCount || !game.layers[n]) return false;
  CLayer& layer = *game.layers[n];
  if (!layer.HasVisibleImage() || !IsHot(layer)) return false;
  // The focus is kept as a rank among the hot buttons of the range, not as a layer number. A
  // negative rank or one from 255 up does not fit the byte and is stored as kNoFocus; the pointer
  // still moves and the result is still true.
  const int rank = HotButtonRank(GameButtonRange(game), n);
  game.focusRank = rank < 0 || rank >= kNoFocus ? kNoFocus : uint8_t(rank);
  OnMouseMove(layer, layer.x, layer.y);
  if (CInputState* input = Input()) {
    // The engine's pointer moves to the button; the system cursor stays where it is.
    input->event = EventNone;
    input->OnMove(layer.x, layer.y);
  }
  // The script variables follow the button even when there is no pointer state to move.
  game.workMemory.AssignInt("x", layer.x);
  game.workMemory.AssignInt("y", layer.y);
  return true;
}

// Turns the stored rank back into a layer at the time of the call. If buttons appear, vanish or
// leave the range in between, the same rank can name a different layer.
int FocusedButton(CGameSystem& game) {
  if (game.focusRank == kNoFocus) return -1;
  return HotButtonOfRank(GameButtonRange(game), game.focusRank);
}

void ClearFocus(CGameSystem& game) { game.focusRank = kNoFocus; }

// Writes x and y on both paths, so the caller need not initialise them.
int FocusedButtonAt(CGameSystem& game, int& x, int& y) {
  const int n = FocusedButton(game);
  // Catches the -1 of FocusedButton as well as a slot whose layer is gone.
  if (n < 1 || !game.layers[n]) {
    x = y = 0;
    return 0;
  }
  x = game.layers[n]->x;
  y = game.layers[n]->y;
  return n;
}

// Ignores layer 0, the answer of FocusedButtonAt for no focus, so that result can be passed
// straight on.
void PressButton(CGameSystem& game, int layer, int x, int y) {
  if (layer >= 1 && layer <= kLayerCount && game.layers[layer]) OnMouseDown(*game.layers[layer], x, y);
}

void RegisterButtonCommands() {
  InstallFramePanelMaker();
  for (const SButtonCommand& c : kButtonCommands) RegisterCommand(c.id, c.handler);
}

// For a table that already has handlers for these ids; RegisterButtonCommands is for ids not yet
// registered.
void InstallButtonCommands() {
  InstallFramePanelMaker();
  for (const SButtonCommand& c : kButtonCommands) ReplaceCommandHandler(c.id, c.handler);
}
