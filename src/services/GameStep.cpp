#include "services/GameStep.h"

#include "script/GameSystem.h"
#include "services/CommandsButtons.h"
#include "services/SystemModes.h"
#include "sound/SoundSystem.h"

namespace {

// Sets a flag for a scope and clears it when the scope ends, also when the interpreter throws
// out of it (the explorer ends a branch that way).
class CFlagScope {
 public:
  explicit CFlagScope(bool& f) : flag(f) { flag = true; }
  ~CFlagScope() { flag = false; }
  CFlagScope(const CFlagScope&) = delete;
  CFlagScope& operator=(const CFlagScope&) = delete;

 private:
  bool& flag;
};

}  // namespace

bool CGameStep::IsAcceptingInput(const CGameSystem& game) const {
  return game.waitingForInput && !host.MoviePlaying();
}

bool CGameStep::RunInterpreter(CGameSystem& game) {
  presentDue = true;
  gameEnded = !host.RunInterpreter(game);
  return !gameEnded;
}

bool CGameStep::DeliverInput(CGameSystem& game, SPlayerInput e) {
  e.accepting = IsAcceptingInput(game);
  e.busy = host.ModalOpen() || mouseBusy;
  SPlayerOutcome o = HandlePlayerInput(game, e);
  if (o.toggleFullScreen) host.ToggleFullScreen();
  if (o.screenshot) host.SaveScreenshot();
  const bool handled = o.handled;
  if (o.dispatchPointer) {
    // What the sampling changed (a release stops skip) is in the screen before the handlers
    // run: a menu they open keeps it as its thumbnail.
    if (o.present) host.ComposeScreen(game);
    CFlagScope busy(mouseBusy);
    o = DispatchPlayerPointer(game, e);
    if (o.run && !RunInterpreter(game)) return handled;
  } else if (o.run && !RunInterpreter(game)) {
    return handled;
  }
  if (o.execAfterRun) game.workMemory.AssignInt("exec", o.execAfterRun);
  if (o.clearFocusAfterRun) ClearFocus(game);
  presentDue = presentDue || o.present;
  return handled;
}

bool CGameStep::DeliverTick(CGameSystem& game, int elapsedMs) {
  if (game.sound) game.sound->FadeTick();
  if (host.ModalOpen() || host.MoviePlaying()) return false;
  presentDue = true;
  if (OnTimerTick(game, elapsedMs)) RunInterpreter(game);
  return true;
}

void CGameStep::Run(CGameSystem& game) { RunInterpreter(game); }

void CGameStep::Click(CGameSystem& game, int x, int y) {
  SPlayerInput e;
  e.x = x;
  e.y = y;
  for (EPlayerInput kind : {PlayerMouseMove, PlayerLeftDown, PlayerLeftUp}) {
    e.kind = kind;
    DeliverInput(game, e);
    if (gameEnded) return;
  }
}
