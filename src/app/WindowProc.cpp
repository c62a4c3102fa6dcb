#include "app/WindowProc.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/DevHooks.h"
#include "app/DroppedScript.h"
#include "app/EntryInput.h"
#include "app/Engine.h"
#include "app/Shell.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Timer.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "script/CommandIds.h"
#include "script/GameSystem.h"
#include "services/GameStep.h"
#include "services/SystemModes.h"

namespace {

// "ゲームを終了します" (the game will end)
const char kTextExitQuestion[] =
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7";
constexpr int kVoiceChannel = 0;
constexpr size_t kDroppedPathMax = 126;

void ClearTimerPending(CEngine& engine) {
  if (engine.timer) engine.timer->ClearPending();
}

// The interpreter on its own, then the present it made due.
void RunAndPresent(CEngine& engine) {
  if (CGameSystem* game = engine.Game()) engine.step.Run(*game);
  engine.PresentIfDue();
}

void EndMovie(CEngine& engine) {
  engine.EndMovie();
  ClearTimerPending(engine);
  RunAndPresent(engine);
}

// Asks "ゲームを終了します" and shuts down on OK.
void AskAndClose(CEngine& engine, bool ask) {
  engine.exitConfirmOpen = true;
  if (!ask || engine.report->Box(kTextExitQuestion, kWindowClass, kMbOkCancel | kMbIconQuestion) == kIdOk) {
    engine.ShutDownAndDestroyWindow();
    return;
  }
  engine.exitConfirmOpen = false;
  ClearTimerPending(engine);
  // EXIT stays in its timed wait otherwise: the script goes on.
  CGameSystem* game = engine.Game();
  if (game && game->Params().commandId == kCmdExit) PostMessage(kWmUser, 0, 0);
}

void OnClose(CEngine& engine, uintptr_t wParam) {
  if (engine.MoviePlaying()) EndMovie(engine);
  AskAndClose(engine, wParam == 0);
}

void SoundTick(CEngine& engine) {
  CGameSystem* game = engine.Game();
  if (game && game->sound) game->sound->FadeTick();
}

void OnTimer(CEngine& engine) {
  CGameSystem* game = engine.Game();
  if (game) {
    if (!engine.step.DeliverTick(*game, static_cast<int>(CMMTimer::kPeriodMs))) return;  // pending stays set
    ++engine.handledTicks;
    engine.PresentIfDue();
  }
  ClearTimerPending(engine);
}

// One message of the player's keys, wheel or mouse, handed to the game step as one event; then
// the present it made due.
intptr_t OnPlayerInput(CEngine& engine, const SPlayerInput& e) {
  CGameSystem* game = engine.Game();
  if (!game) return e.kind == PlayerKeyUp && e.key != kVkShift && e.key != kVkControl ? 1 : 0;
  const bool handled = engine.step.DeliverInput(*game, e);
  engine.PresentIfDue();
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

void OnDropFiles(CEngine& engine, uintptr_t dropId) {
  std::vector<std::string> paths;
  if (!TakeDroppedFiles(dropId, paths)) return;
  for (std::string& path : paths) {
    CGameSystem* game = engine.Game();
    if (!game) break;
    path = DroppedScriptName(path, CurrentFolderUtf8());
    if (path.size() > kDroppedPathMax) path.resize(kDroppedPathMax);
    game->LoadMainScript(path.c_str());
    RunAndPresent(engine);
  }
}

void OnSoundState(CEngine& engine, uintptr_t stream, intptr_t state) {
  CGameSystem* game = engine.Game();
  if (!game || !game->sound || game->sound->ChannelIndexOf(stream) != kVoiceChannel) return;
  SetVoicePlaying(*game, state == 0);
}

}  // namespace

bool IsAcceptingInput(const CEngine& engine) {
  const CGameSystem* game = engine.Game();
  return game && engine.step.IsAcceptingInput(*game);
}

intptr_t WindowProc(uint32_t id, uintptr_t wParam, intptr_t lParam) {
  CEngine* running = RunningEngine();
  if (!running) return 1;
  CEngine& engine = *running;
  // The author's tools (--dev) first: their keys, and the moment at a wait before each tick.
  if (DevWindowProc(engine, id, wParam, lParam) == 0) return 0;
  if (MovieWindowProc(engine, id, wParam, lParam) == 0) return 0;
  // The keyboard belongs to the entry box or the name dialog while either has the focus.
  if (EntryWindowProc(engine, id, wParam, lParam) == 0) return 0;
  // The default handling has nothing to do for any message the engine receives.
  MainWindowProc(engine, id, wParam, lParam);
  return 0;
}

intptr_t MovieWindowProc(CEngine& engine, uint32_t id, uintptr_t wParam, intptr_t) {
  if (!engine.MoviePlaying()) return 1;
  switch (id) {
    case kWmDestroy:
      PostQuitMessage(0);
      return 0;
    case kWmClose:
      AskAndClose(engine, true);
      return 0;
    case kWmKeyDown:
      if (wParam == kVkReturn || wParam == kVkSpace) EndMovie(engine);
      return 0;
    case kWmLButtonUp:
    case kWmRButtonUp:
      EndMovie(engine);
      return 0;
    case MsgMovieEvent:
      if (engine.MovieEvents()) EndMovie(engine);
      return 0;
    case kWmTimer:
      // The sound fades go on, the game does not; the player runs on the engine's ticks, so
      // they must keep coming.
      SoundTick(engine);
      engine.MovieTick();
      ClearTimerPending(engine);
      return 0;
    case kWmPaint:
      // A movie without a picture leaves the game screen in view: it is painted as always.
      if (!engine.MovieShowsPicture()) engine.PaintScreen();
      return 0;
    default:
      // Erase, moves, presses and everything else: nothing for the main procedure.
      return 0;
  }
}

intptr_t MainWindowProc(CEngine& engine, uint32_t id, uintptr_t wParam, intptr_t lParam) {
  switch (id) {
    case kWmDestroy:
      PostQuitMessage(0);
      return 0;
    case kWmPaint:
      if (!engine.MoviePlaying()) engine.PaintScreen();
      return 0;
    case kWmClose:
      OnClose(engine, wParam);
      return 0;
    case kWmDisplayChange:
      if (engine.display) engine.display->OnDisplayChange();
      return 0;
    case kWmTimer:
      OnTimer(engine);
      return 0;
    case kWmKeyDown:
      return OnPlayerInput(engine, Key(PlayerKeyDown, wParam, lParam));
    case kWmKeyUp:
      return OnPlayerInput(engine, Key(PlayerKeyUp, wParam, lParam));
    case kWmSysKeyDown:
      if (!(lParam & kKeyAltDown)) return 1;
      return OnPlayerInput(engine, Key(PlayerSysKeyDown, wParam, lParam));
    case kWmMouseMove:
    case kWmNcMouseMove:
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmRButtonDown:
    case kWmRButtonUp:
      return OnPlayerInput(engine, Pointer(id, lParam));
    case kWmMouseWheel:
      return OnPlayerInput(engine, Wheel(wParam));
    case kWmDropFiles:
      OnDropFiles(engine, wParam);
      return 0;
    case kWmUser:
      RunAndPresent(engine);
      return 0;
    case MsgSoundState:
      OnSoundState(engine, wParam, lParam);
      return 0;
    case MsgFadeDone:
    case MsgTextDone:
      return 0;
    default:
      return 1;
  }
}
