// Interim stand-ins for the handlers of the system modes, the buttons, the backlog, the sound
// system, the frame composition and the movie player, until those subsystems land and replace
// their entries in ShellServices(). They follow the rules of those subsystems as far as the
// engine objects that exist today allow: no layers, no message window, no buttons, no movies.
#include "app/ShellServices.h"

#include "app/Shell.h"
#include "platform/Clock.h"
#include "platform/InputState.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "sound/SoundCommands.h"

namespace {

constexpr int kSkipFlag = 90;

int Mode(CGameSystem& game) { return game.workMemory.GetInt("mode"); }

bool IsSkipping(CGameSystem& game) { return game.IsSkipping(); }

bool OnTimerTick(CGameSystem& game, int elapsed) {
  if (game.waitKind == kWaitChoice) {
    game.waitCounter = 0;
    game.waitingForInput = 1;
    return false;
  }
  if (game.autopilot) {
    return static_cast<uint32_t>(game.waitCounter) < GetTickCount() - game.autopilotStart;
  }
  if (game.waitCounter == -1) {
    game.waitCounter = 0;  // nothing animates yet
    return !game.waitingForInput || IsSkipping(game);
  }
  if (game.waitCounter != 0) {
    if (IsSkipping(game)) {
      game.waitCounter = 0;
    } else {
      game.waitCounter -= elapsed;
    }
    if (game.waitCounter <= 0) {
      game.waitCounter = 0;
      return true;
    }
  }
  return game.waitingForInput && IsSkipping(game);
}

void WritePointer(CGameSystem& game, const CInputState& input) {
  game.workMemory.AssignInt("x", input.x);
  game.workMemory.AssignInt("y", input.y);
}

bool OnClick(CGameSystem& game) {
  CInputState& input = ShellInput();
  input.event = EventNone;
  WritePointer(game, input);
  game.workMemory.AssignInt("time", game.waitCounter);
  game.workMemory.AssignInt("exec", 0);
  game.workMemory.AssignInt("value", 0);
  if (Mode(game) != 0) return true;
  return game.waitKind == kWaitMessage || game.waitKind == kWaitClickOrTime;
}

void RunSystemScript(CGameSystem& game, const char* file) {
  if (CSystemMemory* system = SystemMemory()) system->ClearFlag(kSkipFlag);
  game.workMemory.AssignInt("mode", 1);
  game.scenario->CallFile(file);
}

bool OnCancel(CGameSystem& game) {
  CInputState& input = ShellInput();
  input.event = EventNone;
  WritePointer(game, input);
  game.workMemory.AssignInt("exec", 52);  // CMD_CANCEL
  const int mode = Mode(game);
  if (mode != 0) {
    if (mode == 10) {
      game.workMemory.AssignInt("time", game.waitCounter);
      game.workMemory.AssignInt("exec", 0);
      game.workMemory.AssignInt("value", 0);
    }
    return true;
  }
  if (game.waitKind == kWaitMessage || game.waitKind == kWaitClickOrTime ||
      game.waitKind == kWaitChoice) {
    RunSystemScript(game, "scx\\S_SHORT_HIDE.scx");
    return true;
  }
  return false;
}

bool OnScroll(CGameSystem& game, int n) {
  game.workMemory.AssignInt("exec", n < 0 ? 53 : 54);  // CMD_UP, CMD_DOWN
  return Mode(game) != 0;
}

bool DispatchInputEvent(CGameSystem& game) {
  CInputState& input = ShellInput();
  switch (input.event) {
    case EventClick:
      return OnClick(game);
    case EventRightUp:
      return OnCancel(game);
    case EventMove:
    case EventDrag:
    case EventLeftDown:
      // Hover, press and drag scans of the buttons never end a wait.
      input.event = EventNone;
      WritePointer(game, input);
      return false;
    default:
      return false;
  }
}

bool ModeGuard(CGameSystem& game) { return Mode(game) == 0 && game.waitKind != kWaitChoice; }

void SetSkip(CGameSystem& game, bool on) {
  if (!ModeGuard(game)) return;
  CSystemMemory* system = SystemMemory();
  if (!system) return;
  if (on) {
    system->SetFlag(kSkipFlag);
  } else {
    system->ClearFlag(kSkipFlag);
  }
}

void SetAutoRead(CGameSystem& game, bool on) {
  if (!ModeGuard(game)) return;
  if (CSystemMemory* system = SystemMemory()) system->Assign("auto", on ? "1" : "0");
}

void EndInputWait(CGameSystem& game) {
  // The read mark and the completion of the line come with the message window.
  SilenceVoice();
  game.replayVoice[0] = 0;
  ShellInput().Reset();
  game.waitCounter = 0;
  game.waitingForInput = 0;
}

int FocusedButton(CGameSystem&, int& x, int& y) {
  x = y = 0;
  return 0;  // no buttons yet, so nothing has the focus
}

void PressButton(CGameSystem&, int, int, int) {}
void ClearFocus(CGameSystem& game) { game.focusRank = 255; }
void SetBacklogIdleTicks(int) {}
void SetVoicePlaying(bool) {}
void SoundTick() {}

bool MoviePlaying() { return false; }  // no movie player yet: "no movie"
void EndMovie() {}
bool MovieEvents() { return true; }

}  // namespace

void InstallInterimServices() {
  SShellServices& s = ShellServices();
  s.onTimerTick = OnTimerTick;
  s.dispatchInputEvent = DispatchInputEvent;
  s.onClick = OnClick;
  s.onCancel = OnCancel;
  s.onScroll = OnScroll;
  s.runSystemScript = RunSystemScript;
  s.setSkip = SetSkip;
  s.setAutoRead = SetAutoRead;
  s.isSkipping = IsSkipping;
  s.endInputWait = EndInputWait;
  s.focusedButton = FocusedButton;
  s.pressButton = PressButton;
  s.clearFocus = ClearFocus;
  s.setBacklogIdleTicks = SetBacklogIdleTicks;
  s.setVoicePlaying = SetVoicePlaying;
  s.soundTick = SoundTick;
  s.moviePlaying = MoviePlaying;
  s.endMovie = EndMovie;
  s.movieEvents = MovieEvents;
}
