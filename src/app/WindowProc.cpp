#include "app/WindowProc.h"

#include <cstring>
#include <string>
#include <vector>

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
#include "script/StringMap.h"
#include "services/CommandsButtons.h"
#include "services/SystemModes.h"

namespace {

// "ゲームを終了します" (the game will end)
const char kTextExitQuestion[] =
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7";
const char kShortLogScript[] = "scx\\S_SHORT_LOG.scx";
constexpr int kCmdDown = 54;  // CMD_DOWN
constexpr int kVoiceChannel = 0;
constexpr size_t kDroppedPathMax = 126;

CEngine& E() { return *RunningEngine(); }
CGameSystem* ShellGame() { return E().Game(); }
void RunInterpreter() { E().RunInterpreter(); }

int Mode() {
  CGameSystem* game = ShellGame();
  return game ? game->workMemory.GetInt("mode") : -1;
}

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

void SetSkipAndAuto(bool skip) {
  CGameSystem* game = ShellGame();
  if (!game) return;
  SetSkip(*game, skip);
  SetAutoRead(*game, false);
}

void OnWheelNotches(int n) {
  CGameSystem* game = ShellGame();
  if (!game) return;
  const int mode = Mode();
  if (mode != 0) {
    if (mode == 10) return;
    OnScroll(*game, n);
    RunInterpreter();  // no present here
    return;
  }
  if (n <= 0) {
    RunSystemScript(*game, kShortLogScript);
    RunAndPresent();
    return;
  }
  if (OnClick(*game)) RunInterpreter();
  Present();
  if ((game = ShellGame())) game->workMemory.AssignInt("exec", kCmdDown);
}

intptr_t OnKeyDown(uintptr_t vk) {
  if (!IsAcceptingInput()) return 0;
  CGameSystem* game = ShellGame();
  const int mode = Mode();
  if (mode == 0) {
    const char* script = KeyMap().FindByNumber(static_cast<int32_t>(vk));
    if (script && script[0]) {
      const std::string path = script;  // the map may change while the script runs
      RunSystemScript(*game, path.c_str());
      RunAndPresent();
      return 0;
    }
  }
  switch (vk) {
    case kVkReturn:
    case kVkSpace: {
      int x = 0, y = 0;
      const int button = FocusedButtonAt(*game, x, y);
      if (button != 0) PressButton(*game, button, x, y);
      game->input.OnLeftDown(x, y);
      game->input.OnLeftUp(x, y);
      if (DispatchInputEvent(*game)) RunInterpreter();
      if ((game = ShellGame())) ClearFocus(*game);
      Present();
      return 0;
    }
    case kVkShift:
    case kVkControl:
      if (mode == 0) {
        if (!E().skipKeyHeld) {
          SetSkip(*game, true);
          SetAutoRead(*game, false);
          SetBacklogIdleTicks(*game, 999999999);
          Present();
        }
        E().skipKeyHeld = true;  // auto-repeat does nothing more
      }
      return 0;
    case kVkEscape:
      if (OnCancel(*game)) RunInterpreter();
      Present();
      if ((game = ShellGame())) ClearFocus(*game);
      return 0;
    case kVkNext:
      if (mode != 0) {
        OnWheelNotches(1);
        return 0;
      }
      if (OnClick(*game)) RunInterpreter();
      Present();
      if ((game = ShellGame())) game->workMemory.AssignInt("exec", kCmdDown);
      return 0;
    case kVkPrior:
      if (mode != 0) {
        OnWheelNotches(-1);
        return 0;
      }
      RunSystemScript(*game, kShortLogScript);
      RunAndPresent();
      return 0;
    case kVkBack:
    case kVkTab:
    case kVkEnd:
    case kVkHome:
    case kVkLeft:
    case kVkUp:
    case kVkRight:
    case kVkDown:
      return 0;
    default:
      return 1;
  }
}

intptr_t OnKeyUp(uintptr_t vk) {
  if (vk != kVkShift && vk != kVkControl) return 1;
  if (Mode() == 0 && ShellGame()) {
    SetSkipAndAuto(false);
    Present();
    E().skipKeyHeld = false;
  }
  return 0;
}

// The shared mouse path: button up enters at step 1, moves at step 2, button down at step 3.
void OnMouse(uint32_t id, intptr_t lParam) {
  CGameSystem* game = ShellGame();
  const bool buttonUp = id == kWmLButtonUp || id == kWmRButtonUp;
  const bool move = id == kWmMouseMove || id == kWmNcMouseMove;
  int x = PointX(lParam), y = PointY(lParam);
  if (buttonUp) {
    if (!IsAcceptingInput()) {
      if (game && IsSkipping(*game)) SetSkip(*game, false);
      return;
    }
    SetSkipAndAuto(false);  // a click always stops skip and auto-read
    Present();
  }
  if (buttonUp || move) {
    if (!IsAcceptingInput()) return;
    CMouseCapture& capture = game->mouseCapture;
    if (id == kWmNcMouseMove && !capture.clipping) return;
    int cx = x, cy = y;
    capture.Clamp(cx, cy);
    game->input.OnMove(cx, cy);
  }
  game = ShellGame();
  bool& mouseBusy = E().mouseBusy;
  if (!IsAcceptingInput() || E().exitConfirmOpen || !game || mouseBusy) return;
  mouseBusy = true;
  CInputState& input = game->input;
  CMouseCapture* capture = &game->mouseCapture;
  switch (id) {
    case kWmMouseMove:
      ClearFocus(*game);
      break;
    case kWmLButtonDown:
      ClearFocus(*game);
      if (capture) capture->Capture(nullptr);
      input.OnLeftDown(x, y);
      break;
    case kWmLButtonUp:
      ClearFocus(*game);
      input.OnLeftUp(x, y);
      if (capture) capture->Release();
      break;
    case kWmRButtonDown:
      ClearFocus(*game);
      if (capture) capture->Capture(nullptr);
      break;
    case kWmRButtonUp:
      ClearFocus(*game);
      input.OnRightUp(x, y);
      if (capture) capture->Release();
      break;
    default:
      break;
  }
  if (DispatchInputEvent(*game)) RunInterpreter();
  Present();
  mouseBusy = false;
}

void OnWheel(uintptr_t wParam) {
  if (!IsAcceptingInput()) return;
  // Truncating toward zero: a notch away from the player gives -1.
  OnWheelNotches(-(WheelDelta(wParam) / 120));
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
      return OnKeyDown(wParam);
    case kWmKeyUp:
      return OnKeyUp(wParam);
    case kWmSysKeyDown:
      if (wParam == kVkReturn && (lParam & kKeyAltDown) && !(lParam & kKeyRepeat)) {
        E().ToggleFullScreen();
        return 0;
      }
      return 1;
    case kWmMouseMove:
    case kWmNcMouseMove:
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmRButtonDown:
    case kWmRButtonUp:
      OnMouse(id, lParam);
      return 0;
    case kWmMouseWheel:
      OnWheel(wParam);
      return 0;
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
