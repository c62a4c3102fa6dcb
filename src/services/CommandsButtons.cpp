// The button, bar and choice commands on the parsed parameters, and the keyboard focus.
#include "services/CommandsButtons.h"

#include <algorithm>

#include "layers/Bar.h"
#include "layers/Button.h"
#include "layers/ButtonFrame.h"
#include "layers/Layer.h"
#include "layers/Question.h"
#include "platform/ScreenSize.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "script/InputState.h"
#include "services/SelfVoicing.h"
#include "services/SystemModes.h"

namespace {

// Marks that nothing is focused. focusRank is a uint8_t, so the highest rank it can hold beside
// this mark is 254.
constexpr uint8_t kNoFocus = 255;

Rect BoxRect(const int32_t box[4]) { return Rect{box[0], box[1], box[2], box[3]}; }


// Without a first layer the command does nothing and the script runs on. The other handlers here
// that take Layer1() keep the same rule.
int CommandCreatebutton(CGameSystem& game) {
  CLayer* layer = game.Layer1();
  if (!layer) return kWaitRun;
  const CommandParams& p = game.Params();
  const int32_t px = game.input.x, py = game.input.y;
  CreateButton(*layer, p.string, p.number, BoxRect(p.box), p.body, p.posX, p.posY, px, py);
  return kWaitRun;
}

int CommandSetbutton(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) SetButtonImage(*layer, game.Params().string, game.Params().number);
  return kWaitRun;
}

int CommandChangebutton(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) {
    const int32_t px = game.input.x, py = game.input.y;
    ChangeButton(*layer, game.Params().number, px, py);
  }
  return kWaitRun;
}

int CommandBind(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) BindButton(*layer, game.Params().string);
  return kWaitRun;
}

// The clamp comes before the narrowing, so 300 ends as 255 and not as 44, and -5 ends as 0. Only
// -1, an absent target, takes the default.
uint8_t RangeEnd(int32_t target, uint8_t missing) {
  return target == -1 ? missing : uint8_t(std::clamp(target, int32_t(0), int32_t(255)));
}

// With both targets absent the range is 1 to kLayerCount. The focus is not touched here, but its
// rank is looked up in the new range from now on.
int CommandButtonrange(CGameSystem& game) {
  const CommandParams& p = game.Params();
  game.buttonRangeStart = RangeEnd(p.target1, 1);
  game.buttonRangeEnd = RangeEnd(p.target2, kLayerCount);
  return kWaitRun;
}

// An absent target changes neither the focus nor the text entry. With a target, the text entry
// drops its focus even when FocusButton refuses the layer.
int CommandFocusbutton(CGameSystem& game) {
  if (game.Params().target1 == -1) return kWaitRun;
  FocusButton(game, game.LayerSlot1());
  // The keyboard goes to the main window.
  if (game.textEntry) game.textEntry->DropFocus();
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

// SetResult is called only when there is a layer to read from.
int CommandGetbar(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) game.SetResult(GetBarValue(*layer, game.Params().number));
  return kWaitRun;
}

int CommandSetquestion(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) SetQuestionText(*layer, game.Params().body);
  return kWaitRun;
}

// Skip and auto-read end before the choices are laid out, and the layout runs even for n below 1,
// ahead of the early return.
int CommandQuestion(CGameSystem& game) {
  const int32_t n = game.Params().number;
  SetSkip(game, false);
  SetAutoRead(game, false);
  LayOutChoices(game.layers, n);
  // Nothing offered, nothing to wait for: a choice wait without choices would never end.
  if (n < 1) return kWaitRun;
  SpeakChoices(game, n);
  {
    game.input.SetRegion(1, SRegionRect{0, 0, kScreenWidth, kScreenHeight}, 1);
  }
  return kWaitChoice;
}

// The style is a template argument so that each of the four window commands is a handler of its
// own with the signature the table needs.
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

// RegisterButtonCommands walks this table, so a new command needs a row here as well as its
// handler.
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

// The range is built anew on each call, so a BUTTONRANGE command or a changed layer counts from
// the next lookup on. mouseCapture is lent by pointer and stays with the game.
SButtonRange GameButtonRange(CGameSystem& game) {
  return MakeButtonRange(game.layers, game.buttonRangeStart, game.buttonRangeEnd, &game.mouseCapture);
}

// The focus is kept as a rank among the hot buttons of the range, not as a layer number. A layer
// for which HotButtonRank gives a negative rank leaves focusRank at kNoFocus, yet the pointer
// still moves there and the result is true.
bool FocusButton(CGameSystem& game, int n) {
  // The bounds are tested first because n, which may come from a script, is then used as an index.
  if (n < 1 || n > kLayerCount || !game.layers[n]) return false;
  CLayer& layer = *game.layers[n];
  if (!layer.HasVisibleImage() || !IsHot(layer)) return false;
  const int rank = HotButtonRank(GameButtonRange(game), n);
  game.focusRank = rank < 0 || rank >= kNoFocus ? kNoFocus : uint8_t(rank);
  // Telling the button that the pointer is at its own position lights it as a real move would.
  OnMouseMove(layer, layer.x, layer.y);
  // The engine's pointer moves to the button; the system cursor stays where it is.
  game.input.event = EventNone;
  game.input.OnMove(layer.x, layer.y);
  // Scripts that read "x" and "y" get the same position as the input state.
  game.workMemory.AssignInt("x", layer.x);
  game.workMemory.AssignInt("y", layer.y);
  return true;
}

// The stored rank is turned into a layer at each call, so the answer follows the buttons that are
// hot now. It is -1 too when fewer buttons are hot than the rank needs.
int FocusedButton(CGameSystem& game) {
  if (game.focusRank == kNoFocus) return -1;
  return HotButtonOfRank(GameButtonRange(game), game.focusRank);
}

void ClearFocus(CGameSystem& game) { game.focusRank = kNoFocus; }

int MoveFocus(CGameSystem& game, int step) {
  const SButtonRange range = GameButtonRange(game);
  // Ranks run from 0 without gaps, so the first one that gives -1 is the number of hot buttons.
  int count = 0;
  while (HotButtonOfRank(range, count) != -1) ++count;
  if (count == 0) return 0;
  // A rank left over from a longer list counts as no focus.
  const bool focused = game.focusRank != kNoFocus && game.focusRank < count;
  // The second modulo is for negative steps: with 3 buttons, rank 0 and step -1 give -1, then 2,
  // the last one. Rank 2 and step 1 give 3, then 0.
  const int rank = !focused ? (step > 0 ? 0 : count - 1) : ((game.focusRank + step) % count + count) % count;
  const int n = HotButtonOfRank(range, rank);
  // Only the focused button looks hot: what the pointer lit goes back to normal (bars keep theirs).
  for (int i = range.first; i <= range.last; ++i)
    if (CLayer* layer = game.layers[i]; layer && layer->layerType == LayerButton) OnMouseMove(*layer, -1, -1);
  // This has to follow the loop, which would otherwise turn the newly focused button back to
  // normal.
  return FocusButton(game, n) ? n : 0;
}

// Both x and y are written on every path, and FocusedButton's -1 becomes 0 here, which KeyDown
// tests for.
int FocusedButtonAt(CGameSystem& game, int& x, int& y) {
  const int n = FocusedButton(game);
  if (n < 1 || !game.layers[n]) {
    x = y = 0;
    return 0;
  }
  x = game.layers[n]->x;
  y = game.layers[n]->y;
  return n;
}

// This presses the layer only. KeyDown sends the left down and up to the input state afterwards to
// complete the click.
void PressButton(CGameSystem& game, int layer, int x, int y) {
  if (layer >= 1 && layer <= kLayerCount && game.layers[layer]) OnMouseDown(*game.layers[layer], x, y, &game.mouseCapture);
}

void RegisterButtonCommands(CCommandTable& table) {
  for (const SButtonCommand& c : kButtonCommands) table.Register(c.id, c.handler);
}

