#include "app/WindowProc.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/DevHooks.h"
#include "app/EntryInput.h"
#include "app/Engine.h"
#include "app/PlayerScreenshot.h"
#include "app/Shell.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Timer.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "script/CommandIds.h"
#include "script/GameSystem.h"
#include "services/CommandsButtons.h"
#include "services/PlayerInput.h"
#include "services/SystemModes.h"

namespace {

// "ゲームを終了します" (the game will end)
const char kTextExitQuestion[] =
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7";
constexpr int kVoiceChannel = 0;
constexpr size_t kDroppedPathMax = 126;

CEngine& E() { return *RunningEngine(); }
CGameSystem* ShellGame() { return E().Game(); }
void RunInterpreter() { E().RunInterpreter(); }

void Present() { E().UpdateScreen(); }

void RunAndPresent() {
  RunInterpreter();
  Present();
}

void ClearTimerPending() {
  if (E().timer) E().timer->ClearPending();
}

void EndMovie() {
  E().EndMovie();
  ClearTimerPending();
  RunAndPresent();
}

// Asks "ゲームを終了します" and shuts down on OK.
void AskAndClose(bool ask) {
  bool& exitConfirmOpen = E().exitConfirmOpen;
  exitConfirmOpen = true;
  if (!ask || ShowMessageBox(kTextExitQuestion, kWindowClass, kMbOkCancel | kMbIconQuestion) ==
                  kIdOk) {
    E().ShutDownAndDestroyWindow();
    return;
  }
  exitConfirmOpen = false;
  ClearTimerPending();
  // EXIT stays in its timed wait otherwise: the script goes on.
  CGameSystem* game = ShellGame();
  if (game && game->Params().commandId == kCmdExit) PostMessage(kWmUser, 0, 0);
}

void OnClose(uintptr_t wParam) {
  if (E().MoviePlaying()) EndMovie();
  AskAndClose(wParam == 0);
}

void SoundTick() {
  CGameSystem* game = ShellGame();
  if (game && game->sound) game->sound->FadeTick();
}

void OnTimer() {
  SoundTick();
  if (E().exitConfirmOpen || E().MoviePlaying()) return;  // pending stays set
  if (CGameSystem* game = ShellGame()) {
    ++E().handledTicks;
    if (OnTimerTick(*game, static_cast<int>(CMMTimer::kPeriodMs))) RunInterpreter();
    Present();
  }
  ClearTimerPending();
}

// One message of the player's keys, wheel or mouse, handed to the system modes as one event;
// then the interpreter runs and the screen is presented as they say.
intptr_t OnPlayerInput(SPlayerInput e) {
  CEngine& engine = E();
  CGameSystem* game = engine.Game();
  if (!game) return e.kind == PlayerKeyUp && e.key != kVkShift && e.key != kVkControl ? 1 : 0;
  e.accepting = IsAcceptingInput();
  e.busy = engine.exitConfirmOpen || engine.mouseBusy;
  SPlayerOutcome o = HandlePlayerInput(*game, e);
  // The players' keys that need the window or the save folder.
  if (o.toggleFullScreen) engine.ToggleFullScreen();
  if (o.screenshot) SavePlayerScreenshot(engine);
  const bool handled = o.handled;
  const bool dispatched = o.dispatchPointer;
  if (dispatched) {
    if (o.present) Present();
    // A mouse event is not taken again while one is being handled (a message box pumps events).
    engine.mouseBusy = true;
    o = DispatchPlayerPointer(*game, e);
  }
  if (o.run) engine.RunInterpreter();
  if ((game = engine.Game())) {
    if (o.execAfterRun) game->workMemory.AssignInt("exec", o.execAfterRun);
    if (o.clearFocusAfterRun) ClearFocus(*game);
  }
  if (o.present) Present();
  if (dispatched) engine.mouseBusy = false;
  return handled ? 0 : 1;
}

SPlayerInput Key(EPlayerInput kind, uintptr_t vk, intptr_t lParam) {
  SPlayerInput e;
  e.kind = kind;
  e.key = static_cast<uint32_t>(vk);
  e.repeat = (lParam & kKeyRepeat) != 0;
  return e;
}

SPlayerInput Pointer(uint32_t id, intptr_t lParam) {
  SPlayerInput e;
  switch (id) {
    case kWmMouseMove: e.kind = PlayerMouseMove; break;
    case kWmNcMouseMove: e.kind = PlayerNcMouseMove; break;
    case kWmLButtonDown: e.kind = PlayerLeftDown; break;
    case kWmLButtonUp: e.kind = PlayerLeftUp; break;
    case kWmRButtonDown: e.kind = PlayerRightDown; break;
    default: e.kind = PlayerRightUp; break;
  }
  e.x = PointX(lParam);
  e.y = PointY(lParam);
  return e;
}

SPlayerInput Wheel(uintptr_t wParam) {
  SPlayerInput e;
  e.kind = PlayerWheel;
  // Truncating toward zero: a notch away from the player gives -1.
  e.notches = -(WheelDelta(wParam) / 120);
  return e;
}

void OnDropFiles(uintptr_t dropId) {
  std::vector<std::string> paths;
  if (!TakeDroppedFiles(dropId, paths)) return;
  for (std::string& path : paths) {
    CGameSystem* game = ShellGame();
    if (!game) break;
    if (path.size() > kDroppedPathMax) path.resize(kDroppedPathMax);
    game->LoadMainScript(path.c_str());
    RunAndPresent();
  }
}

void OnSoundState(uintptr_t stream, intptr_t state) {
  CGameSystem* game = ShellGame();
  if (!game || !game->sound || game->sound->ChannelIndexOf(stream) != kVoiceChannel) return;
  SetVoicePlaying(*game, state == 0);
}

}  // namespace

bool IsAcceptingInput() {
  CGameSystem* game = ShellGame();
  return game && game->waitingForInput && !E().MoviePlaying();
}

intptr_t WindowProc(uint32_t id, uintptr_t wParam, intptr_t lParam) {
  if (DevWindowProc(E(), id, wParam, lParam) == 0) return 0;
  if (MovieWindowProc(id, wParam, lParam) == 0) return 0;
  // The keyboard belongs to the entry box or the name dialog while either has the focus.
  if (EntryWindowProc(E(), id, wParam, lParam) == 0) return 0;
  // The default handling has nothing to do for any message the engine receives.
  MainWindowProc(id, wParam, lParam);
  return 0;
}

intptr_t MovieWindowProc(uint32_t id, uintptr_t wParam, intptr_t) {
  if (!E().MoviePlaying()) return 1;
  switch (id) {
    case kWmDestroy:
      PostQuitMessage(0);
      return 0;
    case kWmClose:
      AskAndClose(true);
      return 0;
    case kWmKeyDown:
      if (wParam == kVkReturn || wParam == kVkSpace) EndMovie();
      return 0;
    case kWmLButtonUp:
    case kWmRButtonUp:
      EndMovie();
      return 0;
    case MsgMovieEvent:
      if (E().MovieEvents()) EndMovie();
      return 0;
    case kWmTimer:
      // The sound fades go on, the game does not; the player runs on the engine's ticks, so
      // they must keep coming.
      SoundTick();
      E().MovieTick();
      ClearTimerPending();
      return 0;
    case kWmPaint:
      // A movie without a picture leaves the game screen in view: it is painted as always.
      if (!E().MovieShowsPicture()) E().PaintScreen();
      return 0;
    default:
      // Erase, moves, presses and everything else: nothing for the main procedure.
      return 0;
  }
}

intptr_t MainWindowProc(uint32_t id, uintptr_t wParam, intptr_t lParam) {
  switch (id) {
    case kWmDestroy:
      PostQuitMessage(0);
      return 0;
    case kWmPaint:
      if (!E().MoviePlaying()) E().PaintScreen();
      return 0;
    case kWmClose:
      OnClose(wParam);
      return 0;
    case kWmDisplayChange:
      if (E().display) E().display->OnDisplayChange();
      return 0;
    case kWmTimer:
      OnTimer();
      return 0;
    case kWmKeyDown:
      return OnPlayerInput(Key(PlayerKeyDown, wParam, lParam));
    case kWmKeyUp:
      return OnPlayerInput(Key(PlayerKeyUp, wParam, lParam));
    case kWmSysKeyDown:
      if (!(lParam & kKeyAltDown)) return 1;
      return OnPlayerInput(Key(PlayerSysKeyDown, wParam, lParam));
    case kWmMouseMove:
    case kWmNcMouseMove:
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmRButtonDown:
    case kWmRButtonUp:
      return OnPlayerInput(Pointer(id, lParam));
    case kWmMouseWheel:
      return OnPlayerInput(Wheel(wParam));
    case kWmDropFiles:
      OnDropFiles(wParam);
      return 0;
    case kWmUser:
      RunAndPresent();
      return 0;
    case MsgSoundState:
      OnSoundState(wParam, lParam);
      return 0;
    case MsgFadeDone:
    case MsgTextDone:
      return 0;
    default:
      return 1;
  }
}
