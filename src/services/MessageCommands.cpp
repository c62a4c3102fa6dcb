/*
 * Shows and hides the message window and the name plate, puts new lines into the backlog and
 * chooses how the script waits on them. MesCommand stores a line before it shows the window and
 * speaks; the wait is a separate call to MesWaitCommand. The "mode" value in the work memory
 * steers both: when it is not 0, the window is left alone and the wait ignores skip and the given
 * time.
 */
#include "services/MessageCommands.h"

#include <string>

#include "layers/Layer.h"
#include "layers/MessageWindow.h"
#include "platform/ScreenSize.h"
#include "script/Backlog.h"
#include "script/GameSystem.h"
#include "script/InputState.h"
#include "script/SystemMemory.h"
#include "services/SelfVoicing.h"
#include "services/SystemModes.h"

namespace {

// Replaces the script's own time while skipping, so a wait of 2000 ms lasts 40.
constexpr int32_t kSkipWaitMs = 40;

int32_t SystemInt(const CGameSystem& game, const char* name) { return game.systemMemory.GetInt(name); }

}  // namespace

void ShowMessageWindow(CGameSystem& game, bool on) {
  // This stops hiding as well as showing, which is why MesClsCommand sets the mode to 0 for a
  // while.
  if (game.workMemory.GetInt("mode") != 0) return;
  if (game.autopilot) on = false;  // the autopilot plays without the window's buttons
  SWindowLook look;
  look.alphaSetting = SystemInt(game, "alpha");
  look.skipLit = game.IsSkipping();
  look.autoLit = SystemInt(game, "auto") != 0;
  CBacklog* backlog = game.backlog.get();
  CMessageWindow spare;  // without a backlog the wait icon is still hidden
  spare.waitIconLayer = game.layers[kLayerWaitIcon];
  spare.messageLayer = game.layers[kLayerMesWin];
  ShowMessageWindowLayers(game.layers, backlog ? backlog->window : spare, on, look);
}

void ShowNameWindow(CGameSystem& game, bool on) {
  const CBacklog* backlog = game.backlog.get();
  // Without a backlog no speaker is known, so the plate is hidden even when on is true.
  ShowNameWindowLayer(game.layers, on && backlog && backlog->GetSpeaker(-1));
}

void CreateMesWinCommand(CGameSystem& game, CLayer* layer, const char* file) {
  if (!layer) return;
  ResetMessageLayer(layer, file);
  if (CBacklog* backlog = game.backlog.get())
    backlog->SetLayers(layer, game.layers[kLayerNameWin], game.layers[kLayerWaitIcon]);
}

void MesCommand(CGameSystem& game, int32_t number, const char* voice, const char* speaker, const char* body) {
  // Skip stops at text not read before.
  const CSystemMemory* system = &game.systemMemory;
  // The sum is made unsigned so that a large number wraps instead of overflowing a signed int. An
  // absent number, -1, gives kReadMarkBase - 1.
  const int32_t mark = int32_t(uint32_t(number) + uint32_t(kReadMarkBase));
  // With "kidoku" at 0 the read mark is not looked at and skip runs on through new text.
  if (system && system->GetInt("kidoku") != 0 && !system->TestFlag(mark)) SetSkip(game, false);
  if (CBacklog* backlog = game.backlog.get()) backlog->AddMessage(body, number, speaker, voice);
  ShowMessageWindow(game, true);
  SpeakNewLine(game);
}

int MesWaitCommand(CGameSystem& game, int32_t ms) {
  // A click anywhere on the screen counts.
  game.input.SetRegion(1, SRegionRect{0, 0, kScreenWidth, kScreenHeight}, 1);
  if (game.workMemory.GetInt("mode") != 0) {
    game.waitCounter = -1;
    return kWaitClickOrTime;
  }
  if (game.IsSkipping()) {
    game.waitCounter = kSkipWaitMs;
    return kWaitClickOrTime;
  }
  // Skip was tested first, so an absent time still gives the short wait while skipping.
  if (ms == -1) return kWaitMessage;
  game.waitCounter = ms;
  return kWaitClickOrTime;
}

void MesClsCommand(CGameSystem& game, int32_t n) {
  if (n == 1) {
    ShowNameWindow(game, true);
    ShowMessageWindow(game, true);
    return;
  }
  // Hiding works in system scripts too: the mode is lent to the story for it.
  const char* value = game.workMemory.GetValue("mode");
  // The text is copied because Assign may replace what value points to. A missing mode is put back
  // as "0".
  const std::string saved = value ? value : "0";
  game.workMemory.Assign("mode", "0");
  ShowNameWindow(game, false);
  ShowMessageWindow(game, false);
  game.workMemory.Assign("mode", saved.c_str());
}
