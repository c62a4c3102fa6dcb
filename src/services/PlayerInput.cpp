#include "services/PlayerInput.h"

#include <string>

#include "platform/VirtualKeys.h"
#include "script/GameSystem.h"
#include "script/StringMap.h"
#include "services/CommandsButtons.h"
#include "services/SelfVoicing.h"
#include "services/SystemModes.h"

const char kShortLogScript[] = "scx\\S_SHORT_LOG.scx";

namespace {

constexpr int kIdleTicksWhileSkipKeyHeld = 999999999;
constexpr uint32_t kVkSpeak = 'V';  // the text read aloud, on or off

int Mode(const CGameSystem& game) { return game.workMemory.GetInt("mode"); }

SPlayerOutcome Run(bool run) {
  SPlayerOutcome o;
  o.run = run;
  o.present = true;
  return o;
}

void SkipAndAutoOff(CGameSystem& game) {
  SetSkip(game, false);
  SetAutoRead(game, false);
}

// Wheel notches (or a page key in a system script): toward the player is a click on the
// story's wait, away opens the log; a system script reads them as "exec".
SPlayerOutcome Wheel(CGameSystem& game, int n) {
  SPlayerOutcome o;
  const int mode = Mode(game);
  if (mode != 0) {
    if (mode == 10) return o;
    OnScroll(game, n);
    o.run = true;  // no present: the system script draws when it is ready
    return o;
  }
  if (n <= 0) {
    RunSystemScript(game, kShortLogScript);
    return Run(true);
  }
  o = Run(OnClick(game));
  o.execAfterRun = kExecDown;
  return o;
}

// The keys of the window itself: they work whether or not the engine waits for input.
bool WindowKey(CGameSystem& game, uint32_t vk, bool repeat, SPlayerOutcome& o) {
  if (repeat && (vk == kVkF11 || vk == kVkF12 || vk == kVkSpeak)) return true;  // held down: once
  if (vk == kVkF11) {
    o.toggleFullScreen = true;
    return true;
  }
  if (vk == kVkF12) {
    o.screenshot = true;
    return true;
  }
  if (vk == kVkSpeak) {
    ToggleSpeaking(game);
    return true;
  }
  return false;
}

bool MappedByGame(const CGameSystem& game, uint32_t vk) {
  if (Mode(game) != 0) return false;
  const char* script = game.maps.keys.FindByNumber(static_cast<int32_t>(vk));
  return script && script[0];
}

SPlayerOutcome KeyDown(CGameSystem& game, uint32_t vk, bool repeat) {
  SPlayerOutcome o;
  const int mode = Mode(game);
  if (MappedByGame(game, vk)) {
    const std::string path = game.maps.keys.FindByNumber(static_cast<int32_t>(vk));  // the map may change while the script runs
    RunSystemScript(game, path.c_str());
    return Run(true);
  }
  if (WindowKey(game, vk, repeat, o)) return o;
  switch (vk) {
    case kVkReturn:
    case kVkSpace: {
      // The focused button is pressed and clicked where it stands ((0, 0) without one).
      int x = 0, y = 0;
      const int button = FocusedButtonAt(game, x, y);
      if (button != 0) PressButton(game, button, x, y);
      game.input.OnLeftDown(x, y);
      game.input.OnLeftUp(x, y);
      o = Run(DispatchInputEvent(game));
      o.clearFocusAfterRun = true;
      return o;
    }
    case kVkShift:
    case kVkControl:
      if (mode == 0) {
        if (!game.skipKeyHeld) {
          SetSkip(game, true);
          SetAutoRead(game, false);
          SetBacklogIdleTicks(game, kIdleTicksWhileSkipKeyHeld);
          o.present = true;
        }
        game.skipKeyHeld = true;  // auto-repeat does nothing more
      }
      return o;
    case kVkEscape:
      o = Run(OnCancel(game));
      o.clearFocusAfterRun = true;
      return o;
    case kVkNext:
      if (mode != 0) return Wheel(game, 1);
      o = Run(OnClick(game));
      o.execAfterRun = kExecDown;
      return o;
    case kVkPrior:
      if (mode != 0) return Wheel(game, -1);
      RunSystemScript(game, kShortLogScript);
      return Run(true);
    case kVkTab:
      // Skip on or off in the story; a held Shift or Control goes on as it is.
      if (mode == 0 && !game.skipKeyHeld) {
        const bool on = !IsSkipping(game);
        SetSkip(game, on);
        if (on) SetAutoRead(game, false);
        o.present = true;
      }
      return o;
    case kVkLeft:
    case kVkUp:
    case kVkRight:
    case kVkDown:
      // The focus moves among the buttons of the menu or choice; its label is read aloud.
      if (const int focused = MoveFocus(game, vk == kVkRight || vk == kVkDown ? 1 : -1)) {
        SpeakButtonLabel(game, focused);
        o.present = true;
      }
      return o;
    case kVkBack:
    case kVkEnd:
    case kVkHome:
      return o;
    default:
      o.handled = false;
      return o;
  }
}

SPlayerOutcome KeyUp(CGameSystem& game, uint32_t vk) {
  SPlayerOutcome o;
  if (vk != kVkShift && vk != kVkControl) {
    o.handled = false;
    return o;
  }
  if (Mode(game) == 0) {
    SkipAndAutoOff(game);
    o.present = true;
    game.skipKeyHeld = false;
  }
  return o;
}

// The shared mouse path: a button release first stops skip and auto-read, a release or a move
// is sampled into the input state (clamped to a dragged bar's track), then (DispatchPlayerPointer)
// the event goes to the input handlers of the system modes.
SPlayerOutcome Mouse(CGameSystem& game, const SPlayerInput& e) {
  SPlayerOutcome o;
  const bool buttonUp = e.kind == PlayerLeftUp || e.kind == PlayerRightUp;
  const bool move = e.kind == PlayerMouseMove || e.kind == PlayerNcMouseMove;
  if (buttonUp) {
    if (!e.accepting) {
      if (IsSkipping(game)) SetSkip(game, false);
      return o;
    }
    SkipAndAutoOff(game);  // a click always stops skip and auto-read
    o.present = true;
  }
  if (buttonUp || move) {
    if (!e.accepting) return o;
    CMouseCapture& capture = game.mouseCapture;
    if (e.kind == PlayerNcMouseMove && !capture.clipping) return o;
    int cx = e.x, cy = e.y;
    capture.Clamp(cx, cy);
    game.input.OnMove(cx, cy);
  }
  o.dispatchPointer = e.accepting && !e.busy;
  return o;
}

}  // namespace

SPlayerOutcome DispatchPlayerPointer(CGameSystem& game, const SPlayerInput& e) {
  CInputState& input = game.input;
  CMouseCapture& capture = game.mouseCapture;
  if (e.kind != PlayerNcMouseMove) ClearFocus(game);
  switch (e.kind) {
    case PlayerLeftDown:
      capture.Capture(nullptr);
      input.OnLeftDown(e.x, e.y);
      break;
    case PlayerLeftUp:
      input.OnLeftUp(e.x, e.y);
      capture.Release();
      break;
    case PlayerRightDown:
      capture.Capture(nullptr);
      break;
    case PlayerRightUp:
      input.OnRightUp(e.x, e.y);
      capture.Release();
      break;
    default:
      break;
  }
  return Run(DispatchInputEvent(game));
}

SPlayerOutcome HandlePlayerInput(CGameSystem& game, const SPlayerInput& e) {
  switch (e.kind) {
    case PlayerKeyDown:
      if (!e.accepting) {
        SPlayerOutcome o;
        if (!e.busy) WindowKey(game, e.key, e.repeat, o);
        return o;
      }
      return KeyDown(game, e.key, e.repeat);
    case PlayerSysKeyDown: {
      SPlayerOutcome o;
      if (e.repeat) {
        // held down: once
      } else if (e.key == kVkReturn) {
        o.toggleFullScreen = true;
      } else {
        o.handled = false;
      }
      return o;
    }
    case PlayerKeyUp:
      return KeyUp(game, e.key);
    case PlayerWheel:
      if (!e.accepting) return SPlayerOutcome();
      return Wheel(game, e.notches);
    default:
      return Mouse(game, e);
  }
}
