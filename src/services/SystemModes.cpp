/*
 * Decides when a waiting script goes on, and moves it into and out of menu scripts. Ticks enter
 * through OnTimerTick, pointer events through DispatchInputEvent, and a result of true lets the
 * interpreter run. The handlers share the wait fields and the work memory of CGameSystem, where a
 * "mode" other than 0 hands input to the system script instead of the story. RunSystemScript sets
 * that mode to 1 and ReturnFromSystemScript puts it back to 0.
 */
#include "services/SystemModes.h"

#include <cstring>
#include <string>

#include "layers/Layer.h"
#include "script/InputState.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "script/Backlog.h"
#include "services/ButtonScan.h"
#include "services/MessageCommands.h"
#include "services/SaveLoad.h"
#include "sound/SoundCommands.h"

const char kShortHideScript[] = "scx\\S_SHORT_HIDE.scx";

namespace {

int32_t Mode(const CGameSystem& game) { return game.workMemory.GetInt("mode"); }

bool IsInputWait(const CGameSystem& game) {
  return game.waitKind == kWaitMessage || game.waitKind == kWaitClickOrTime || game.waitKind == kWaitChoice;
}

// Every handler starts here: the pointer position, the pending event cleared, and (unless
// scrolling) "x" and "y" written.
void TakePointer(CGameSystem& game, int& x, int& y, bool writeVariables) {
  x = game.input.x;
  y = game.input.y;
  // Cleared before the handler does its work, so one event is not dispatched again on the next
  // call.
  game.input.event = EventNone;
  if (writeVariables) {
    game.workMemory.AssignInt("x", x);
    game.workMemory.AssignInt("y", y);
  }
}

// Skip and auto-read stay as they are while a system script runs or a choice is open.
bool ModesMayChange(const CGameSystem& game) { return Mode(game) == 0 && game.waitKind != kWaitChoice; }

// A hidden message window is not brought up by a change of mode.
void RefreshMessageWindow(CGameSystem& game) {
  CLayer* panel = game.layers[kLayerMesWin];
  if (panel && panel->IsShowing()) ShowMessageWindow(game, true);
}

}  // namespace

bool IsSkipping(CGameSystem& game) { return game.IsSkipping(); }

bool IsAutoRead(CGameSystem& game) { return game.systemMemory.GetInt("auto") != 0; }

bool OnTimerTick(CGameSystem& game, int elapsedMs) {
  // A running wipe takes the whole tick: layers, transitions and the wait stand still.
  if (game.maskWipe && game.maskWipe->IsActive()) {
    game.maskWipe->Step();
    game.screen.MarkDirty();
    return false;
  }
  int busy = TickLayers(game.layers) ? 1 : 0;
  CBacklog* backlog = game.backlog.get();
  if (backlog && backlog->RevealStep(false)) ++busy;

  if (game.waitKind == kWaitChoice) {
    // The choices become clickable once their fade-in and every other animation has ended.
    if (busy == 0) {
      game.waitCounter = 0;
      game.waitingForInput = 1;
    }
    return false;
  }
  // The counter is not run down here but compared with the ticks since autopilotStart: a wait of
  // 500 ends once 501 have passed.
  if (game.autopilot) return uint32_t(game.waitCounter) < game.TickCount() - game.autopilotStart;

  if (IsAutoRead(game) && game.waitingForInput && game.waitCounter == -1) {
    if (!backlog) return false;
    const int64_t timeout = game.systemMemory.GetInt("timeout");
    // A larger "timeout" shortens the wait. At 40, a line with a voice goes on after 65 idle ticks
    // and one without after 85; at 100, after 5 and 25.
    const int64_t threshold = (backlog->GetVoice(-1) ? 5 : 25) + 100 - timeout;
    return backlog->window.idleTicks >= threshold;
  }
  // A counter of -1 waits for the animations. Once nothing is busy it becomes 0, and the wait ends
  // at once unless input is needed too and skip is off.
  if (game.waitCounter == -1) {
    if (busy) return false;
    game.waitCounter = 0;
    return !game.waitingForInput || IsSkipping(game);
  }
  // A timed wait: 50 ms with ticks of 20 goes to 30, 10, then -10, which is set to 0 and ends it.
  // Skip ends it on the first tick.
  if (game.waitCounter != 0) {
    if (IsSkipping(game))
      game.waitCounter = 0;
    else
      game.waitCounter -= elapsedMs;
    if (game.waitCounter <= 0) {
      game.waitCounter = 0;
      return true;
    }
  }
  // With the counter at 0 time no longer matters: a wait for input ends here only through skip,
  // otherwise through an input handler.
  return game.waitingForInput && IsSkipping(game);
}

bool DispatchInputEvent(CGameSystem& game) {
  switch (game.input.event) {
    case EventMove: return OnHover(game);
    case EventClick: return OnClick(game);
    case EventRightUp: return OnCancel(game);
    case EventDrag: return OnDrag(game);
    case EventLeftDown: return OnPress(game);
    default: return false;
  }
}

bool OnHover(CGameSystem& game) {
  int x, y;
  TakePointer(game, x, y, true);
  HoverScan(game, x, y);
  return false;
}

bool OnPress(CGameSystem& game) {
  int x, y;
  TakePointer(game, x, y, true);
  PressScan(game, x, y);
  return false;
}

bool OnDrag(CGameSystem& game) {
  int x, y;
  TakePointer(game, x, y, true);
  DragScan(game, x, y);
  return false;
}

bool OnClick(CGameSystem& game) {
  int x, y;
  TakePointer(game, x, y, true);
  game.workMemory.AssignInt("time", game.waitCounter);
  // Reset before ClickScan, so that nothing the scan stores in these values is wiped afterwards.
  game.workMemory.AssignInt("exec", 0);
  game.workMemory.AssignInt("value", 0);
  const int k = ClickScan(game, x, y);
  if (Mode(game) != 0) return true;  // the system script reads "exec" and "value"
  CLayer* clicked = k >= 1 && k <= kLayerCount ? game.layers[k] : nullptr;
  // A layer with a bound script wins over the kind of wait, so it opens even while a choice is
  // shown. The name may fill its array without a terminator, hence strnlen.
  if (clicked && clicked->bindName[0]) {
    const std::string file(clicked->bindName, strnlen(clicked->bindName, sizeof(clicked->bindName)));
    RunSystemScript(game, file.c_str());
    return true;
  }
  if (game.waitKind == kWaitMessage || game.waitKind == kWaitClickOrTime) {
    CBacklog* backlog = game.backlog.get();
    if (backlog && backlog->window.IsRevealing()) {
      backlog->RevealStep(true);  // the line is completed; the wait stays
      return false;
    }
    return true;
  }
  if (game.waitKind == kWaitChoice) {
    // A click beside the choices leaves the wait as it is. The first choice layer gives "answer"
    // 0, the next one 1.
    if (k < kLayerSel1 || k > kLayerSel4) return false;
    game.workMemory.AssignInt("answer", k - kLayerSel1);
    TakeChoice(game, k);
    return true;
  }
  return false;
}

bool OnCancel(CGameSystem& game) {
  int x, y;
  TakePointer(game, x, y, true);
  game.workMemory.AssignInt("exec", kExecCancel);
  const int32_t mode = Mode(game);
  if (mode != 0) {
    // Mode 10 takes a right click as a plain click.
    if (mode == 10) {
      game.workMemory.AssignInt("time", game.waitCounter);
      game.workMemory.AssignInt("exec", 0);
      game.workMemory.AssignInt("value", 0);
    }
    return true;
  }
  if (!IsInputWait(game)) return false;
  RunSystemScript(game, kShortHideScript);
  return true;
}

// The pointer is taken without touching "x" and "y", so a script still sees those of the last
// other event. An n of 0 counts as down.
bool OnScroll(CGameSystem& game, int n) {
  int x, y;
  TakePointer(game, x, y, false);
  game.workMemory.AssignInt("exec", n < 0 ? kExecUp : kExecDown);
  return Mode(game) != 0;
}

// The order matters: the snapshot is taken before "mode" becomes 1 and before the nested file is
// called, so loading it brings back the story's position and a "mode" of 0. An unfinished line is
// completed first, and the buttons are told that the pointer is at (-1, -1).
void RunSystemScript(CGameSystem& game, const char* file) {
  if (CBacklog* backlog = game.backlog.get()) backlog->RevealStep(true);
  for (int i = game.buttonRangeEnd; i >= game.buttonRangeStart && i >= 1; --i)
    if (i <= kLayerCount && game.layers[i]) ButtonMouseMove(game, i, -1, -1);
  game.systemMemory.ClearFlag(kSkipFlag);
  // A save made from the menu stores the state from before the menu.
  CaptureSlot(game, 0);
  game.workMemory.AssignInt("mode", 1);
  game.scenario->CallFile(file);
}

void ReturnFromSystemScript(CGameSystem& game) {
  // Only a nested script is left: outside one, the story's own file stays where it is.
  if (game.scenario->FrameIndex() > 0) game.scenario->ReturnFromFile();
  game.workMemory.AssignInt("mode", 0);
}

// The wait kind is read first because it decides everything after it: a choice wait is kept and
// its command is not stepped back. An n of 1 also leaves one more nested file, if there is one.
int SystemModeCommand(CGameSystem& game, int32_t n) {
  const bool choice = game.waitKind == kWaitChoice;  // a load restored a choice wait
  ReturnFromSystemScript(game);
  // The command that waited when the menu opened runs, and waits, again.
  if (!choice && !IsAutoRead(game)) game.scenario->StepCommand(-1, false);
  if (n == 1) {
    if (game.scenario->FrameIndex() > 0) game.scenario->ReturnFromFile();
  } else if (n == 2 && !choice) {
    // With auto-read off this undoes the step back above, so the command that waited is not run a
    // second time.
    game.scenario->StepCommand(+1, false);
  }
  return choice ? kWaitChoice : kWaitRun;
}

void MesSkipCommand(CGameSystem& game, int32_t n) {
  CSystemMemory* system = &game.systemMemory;
  if (n != 0) {
    system->SetFlag(kSkipFlag);
    system->Assign("auto", "0");
  } else {
    system->ClearFlag(kSkipFlag);
  }
}

// Unlike MesSkipCommand, this leaves "auto" alone, can be refused by ModesMayChange, and refreshes
// the window.
void SetSkip(CGameSystem& game, bool on) {
  if (!ModesMayChange(game)) return;
  CSystemMemory* system = &game.systemMemory;
  if (on)
    system->SetFlag(kSkipFlag);
  else
    system->ClearFlag(kSkipFlag);
  RefreshMessageWindow(game);
}

void SetAutoRead(CGameSystem& game, bool on) {
  if (!ModesMayChange(game)) return;
  CSystemMemory* system = &game.systemMemory;
  system->Assign("auto", on ? "1" : "0");
  RefreshMessageWindow(game);
}

void SetBacklogIdleTicks(CGameSystem& game, int ticks) {
  if (CBacklog* backlog = game.backlog.get()) backlog->window.idleTicks = ticks;
}

void SetVoicePlaying(CGameSystem& game, bool playing) {
  if (CBacklog* backlog = game.backlog.get()) backlog->window.voicePlaying = playing;
}
