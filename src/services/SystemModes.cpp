#include "services/SystemModes.h"

#include <cstring>
#include <string>

#include "layers/Layer.h"
#include "platform/InputState.h"
#include "script/EngineHooks.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "services/Backlog.h"
#include "services/MessageCommands.h"
#include "services/ServiceHooks.h"
#include "sound/SoundCommands.h"

const char kShortHideScript[] = "scx\\S_SHORT_HIDE.scx";

namespace {

CInputState* gInput = nullptr;

int32_t Mode(const CGameSystem& game) { return game.workMemory.GetInt("mode"); }

bool IsInputWait(const CGameSystem& game) {
  return game.waitKind == kWaitMessage || game.waitKind == kWaitClickOrTime || game.waitKind == kWaitChoice;
}

// Every handler starts here: the pointer position, the pending event cleared, and (unless
// scrolling) "x" and "y" written.
void TakePointer(CGameSystem& game, int& x, int& y, bool writeVariables) {
  x = y = -1;
  if (gInput) {
    x = gInput->x;
    y = gInput->y;
    gInput->event = EventNone;
  }
  if (writeVariables) {
    game.workMemory.AssignInt("x", x);
    game.workMemory.AssignInt("y", y);
  }
}

bool ModesMayChange(const CGameSystem& game) { return Mode(game) == 0 && game.waitKind != kWaitChoice; }

void RefreshMessageWindow(CGameSystem& game) {
  CLayer* panel = game.layers[kLayerMesWin];
  if (panel && panel->IsShowing()) ShowMessageWindow(game, true);
}

}  // namespace

void SetModesInput(CInputState* input) { gInput = input; }
CInputState* ModesInput() { return gInput; }

bool IsSkipping(CGameSystem& game) { return game.IsSkipping(); }

bool IsAutoRead(CGameSystem&) {
  const CSystemMemory* system = SystemMemory();
  return system && system->GetInt("auto") != 0;
}

bool OnTimerTick(CGameSystem& game, int elapsedMs) {
  // A running wipe takes the whole tick: layers, transitions and the wait stand still.
  if (game.maskWipe && game.maskWipe->IsActive()) {
    game.maskWipe->Step();
    game.screen.MarkDirty();
    return false;
  }
  int busy = TickLayers(game.layers) ? 1 : 0;
  CBacklog* backlog = MainBacklog();
  if (backlog && backlog->RevealStep(false)) ++busy;

  if (game.waitKind == kWaitChoice) {
    // The choices become clickable once their fade-in and every other animation has ended.
    if (busy == 0) {
      game.waitCounter = 0;
      game.waitingForInput = 1;
    }
    return false;
  }
  if (game.autopilot) return uint32_t(game.waitCounter) < EngineTickCount() - game.autopilotStart;

  if (IsAutoRead(game) && game.waitingForInput && game.waitCounter == -1) {
    if (!backlog) return false;
    const CSystemMemory* system = SystemMemory();
    const int64_t timeout = system ? system->GetInt("timeout") : 0;
    const int64_t threshold = (backlog->GetVoice(-1) ? 5 : 25) + 100 - timeout;
    return backlog->window.idleTicks >= threshold;
  }
  if (game.waitCounter == -1) {
    if (busy) return false;
    game.waitCounter = 0;
    return !game.waitingForInput || IsSkipping(game);
  }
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
  return game.waitingForInput && IsSkipping(game);
}

bool DispatchInputEvent(CGameSystem& game) {
  switch (gInput ? gInput->event : EventNone) {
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
  if (ServiceHooks().hoverScan) ServiceHooks().hoverScan(game, x, y);
  return false;
}

bool OnPress(CGameSystem& game) {
  int x, y;
  TakePointer(game, x, y, true);
  if (ServiceHooks().pressScan) ServiceHooks().pressScan(game, x, y);
  return false;
}

bool OnDrag(CGameSystem& game) {
  int x, y;
  TakePointer(game, x, y, true);
  if (ServiceHooks().dragScan) ServiceHooks().dragScan(game, x, y);
  return false;
}

bool OnClick(CGameSystem& game) {
  int x, y;
  TakePointer(game, x, y, true);
  game.workMemory.AssignInt("time", game.waitCounter);
  game.workMemory.AssignInt("exec", 0);
  game.workMemory.AssignInt("value", 0);
  const int k = ServiceHooks().clickScan ? ServiceHooks().clickScan(game, x, y) : 0;
  if (Mode(game) != 0) return true;  // the system script reads "exec" and "value"
  CLayer* clicked = k >= 1 && k <= kLayerCount ? game.layers[k] : nullptr;
  if (clicked && clicked->bindName[0]) {
    const std::string file(clicked->bindName, strnlen(clicked->bindName, sizeof(clicked->bindName)));
    RunSystemScript(game, file.c_str());
    return true;
  }
  if (game.waitKind == kWaitMessage || game.waitKind == kWaitClickOrTime) {
    CBacklog* backlog = MainBacklog();
    if (backlog && backlog->window.IsRevealing()) {
      backlog->RevealStep(true);  // the line is completed; the wait stays
      return false;
    }
    return true;
  }
  if (game.waitKind == kWaitChoice) {
    if (k < kLayerSel1 || k > kLayerSel4) return false;
    game.workMemory.AssignInt("answer", k - kLayerSel1);
    if (ServiceHooks().takeChoice) ServiceHooks().takeChoice(game, k);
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

bool OnScroll(CGameSystem& game, int n) {
  int x, y;
  TakePointer(game, x, y, false);
  game.workMemory.AssignInt("exec", n < 0 ? kExecUp : kExecDown);
  return Mode(game) != 0;
}

void RunSystemScript(CGameSystem& game, const char* file) {
  if (CBacklog* backlog = MainBacklog()) backlog->RevealStep(true);
  if (ServiceHooks().buttonMouseMove) {
    for (int i = game.buttonRangeEnd; i >= game.buttonRangeStart && i >= 1; --i)
      if (i <= kLayerCount && game.layers[i]) ServiceHooks().buttonMouseMove(game, i, -1, -1);
  }
  if (CSystemMemory* system = SystemMemory()) system->ClearFlag(kSkipFlag);
  // A save made from the menu stores the state from before the menu.
  if (ServiceHooks().takeSnapshot) ServiceHooks().takeSnapshot(game, 0);
  game.workMemory.AssignInt("mode", 1);
  game.scenario->CallFile(file);
}

void ReturnFromSystemScript(CGameSystem& game) {
  // Only a nested script is left: outside one, the story's own file stays where it is.
  if (game.scenario->FrameIndex() > 0) game.scenario->ReturnFromFile();
  game.workMemory.AssignInt("mode", 0);
}

int SystemModeCommand(CGameSystem& game, int32_t n) {
  const bool choice = game.waitKind == kWaitChoice;  // a load restored a choice wait
  ReturnFromSystemScript(game);
  // The command that waited when the menu opened runs, and waits, again.
  if (!choice && !IsAutoRead(game)) game.scenario->StepCommand(-1, false);
  if (n == 1) {
    if (game.scenario->FrameIndex() > 0) game.scenario->ReturnFromFile();
  } else if (n == 2 && !choice) {
    game.scenario->StepCommand(+1, false);
  }
  return choice ? kWaitChoice : kWaitRun;
}

void MesSkipCommand(CGameSystem&, int32_t n) {
  CSystemMemory* system = SystemMemory();
  if (!system) return;
  if (n != 0) {
    system->SetFlag(kSkipFlag);
    system->Assign("auto", "0");
  } else {
    system->ClearFlag(kSkipFlag);
  }
}

void SetSkip(CGameSystem& game, bool on) {
  if (!ModesMayChange(game)) return;
  CSystemMemory* system = SystemMemory();
  if (!system) return;
  if (on)
    system->SetFlag(kSkipFlag);
  else
    system->ClearFlag(kSkipFlag);
  RefreshMessageWindow(game);
}

void SetAutoRead(CGameSystem& game, bool on) {
  if (!ModesMayChange(game)) return;
  CSystemMemory* system = SystemMemory();
  if (!system) return;
  system->Assign("auto", on ? "1" : "0");
  RefreshMessageWindow(game);
}

void EndInputWait(CGameSystem& game) {
  if (CBacklog* backlog = MainBacklog()) {
    // Only a line the window really shows is marked: without one the mark would be flag 0.
    if (backlog->IsHeld(backlog->Current())) {
      if (CSystemMemory* system = SystemMemory()) system->SetFlag(backlog->GetReadMark(-1));
    }
    backlog->RevealStep(true);
    backlog->ShowWaitIcon(0, 0, false);
  }
  SilenceVoice();
  game.replayVoice[0] = 0;
  if (gInput) gInput->Reset();
  game.waitCounter = 0;
  game.waitingForInput = 0;
}

void SetBacklogIdleTicks(int ticks) {
  if (CBacklog* backlog = MainBacklog()) backlog->window.idleTicks = ticks;
}

void SetVoicePlaying(bool playing) {
  if (CBacklog* backlog = MainBacklog()) backlog->window.voicePlaying = playing;
}
