// Game pads through SDL's game controller API, turned into the keys and pointer moves the engine
// already takes: the D-pad and the left stick are the arrow keys (they move the focus between
// buttons; held, they repeat), A is Return on a focused button or a click where the pointer is
// once the right stick has moved it, B a right click (the game's cancel), Start Escape (the
// game's menu or cancel key), the left shoulder Page Up (the backlog), the right shoulder Tab
// (skip on or off), a trigger Control (skip while held), and the right stick moves the pointer.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "platform/sdl/SdlState.h"

namespace {

constexpr int kStickPress = 16000;    // a stick this far counts as a direction held
constexpr int kStickRelease = 9000;   // and below this as let go
constexpr int kStickDeadZone = 6000;  // the right stick moves the pointer past this
constexpr int kTriggerPress = 12000;
constexpr float kPointerSpeed = 900.0f;  // picture pixels a second at full tilt
constexpr Uint32 kRepeatDelayMs = 400, kRepeatMs = 150;


void Key(int vk, bool down, bool repeat = false) {
  intptr_t lParam = 1;
  if (repeat) lParam |= kKeyRepeat;
  PostMessage(down ? kWmKeyDown : kWmKeyUp, static_cast<uintptr_t>(vk), lParam);
}

// The pointer as the engine knows it, in the picture's pixels.
intptr_t PointerHere() {
  int wx = 0, wy = 0, px = 0, py = 0;
  SDL_GetMouseState(&wx, &wy);
  WindowToPicture(wx, wy, px, py);
  return MakePointLParam(px, py);
}

void Hold(int vk, bool byStick) {
  if (Sdl().pads.heldKey == vk) return;
  if (Sdl().pads.heldKey) Key(Sdl().pads.heldKey, false);
  Sdl().pads.heldKey = vk;
  Sdl().pads.heldByStick = byStick;
  Sdl().pads.pointing = false;
  Key(vk, true);
  Sdl().pads.nextRepeat = SDL_GetTicks() + kRepeatDelayMs;
}

void Release(int vk) {
  if (Sdl().pads.heldKey != vk) return;
  Key(vk, false);
  Sdl().pads.heldKey = 0;
}

int ArrowOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return kVkUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kVkDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kVkLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kVkRight;
    default: return 0;
  }
}

void OnButton(Uint8 button, bool down) {
  if (const int arrow = ArrowOf(button)) {
    if (down) {
      Hold(arrow, false);
    } else {
      Release(arrow);
    }
    return;
  }
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      if (down) Sdl().pads.aAsClick = Sdl().pads.pointing;
      if (Sdl().pads.aAsClick) {
        PostMessage(down ? kWmLButtonDown : kWmLButtonUp, 0, PointerHere());
      } else {
        Key(kVkReturn, down);
      }
      break;
    case SDL_CONTROLLER_BUTTON_B:
      PostMessage(down ? kWmRButtonDown : kWmRButtonUp, 0, PointerHere());
      break;
    case SDL_CONTROLLER_BUTTON_START: Key(kVkEscape, down); break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: Key(kVkPrior, down); break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: Key(kVkTab, down); break;
    default: break;
  }
}

void OnLeftStick(int x, int y) {
  int vk = 0;
  if (std::abs(x) >= std::abs(y)) {
    if (x >= kStickPress) vk = kVkRight;
    if (x <= -kStickPress) vk = kVkLeft;
  } else {
    if (y >= kStickPress) vk = kVkDown;
    if (y <= -kStickPress) vk = kVkUp;
  }
  if (vk) {
    Hold(vk, true);
  } else if (Sdl().pads.heldByStick && Sdl().pads.heldKey && std::max(std::abs(x), std::abs(y)) < kStickRelease) {
    Release(Sdl().pads.heldKey);
  }
}

void OnTrigger(int which, int value) {
  const bool down = value >= kTriggerPress;
  if (down == Sdl().pads.triggersDown[which]) return;
  const bool before = Sdl().pads.triggersDown[0] || Sdl().pads.triggersDown[1];
  Sdl().pads.triggersDown[which] = down;
  const bool after = Sdl().pads.triggersDown[0] || Sdl().pads.triggersDown[1];
  if (before != after) Key(kVkControl, after);
}

void Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  for (SDL_GameController* known : Sdl().pads.open)
    if (known == c) {
      SDL_GameControllerClose(c);  // opened once already: the second open only counted up
      return;
    }
  Sdl().pads.open.push_back(c);
}

void Close(SDL_JoystickID id) {
  for (auto it = Sdl().pads.open.begin(); it != Sdl().pads.open.end(); ++it) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
      SDL_GameControllerClose(*it);
      Sdl().pads.open.erase(it);
      return;
    }
  }
}

}  // namespace

void OpenPads() {
  // Without the subsystem (no joystick support here) the game simply has no pads.
  Sdl().pads = SSdlPads();
  Sdl().pads.started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!Sdl().pads.started) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

void ClosePads() {
  for (SDL_GameController* c : Sdl().pads.open) SDL_GameControllerClose(c);
  Sdl().pads.open.clear();
  if (Sdl().pads.started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  Sdl().pads.started = false;
}

bool HandlePadEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      OnButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      SDL_GameController* c = SDL_GameControllerFromInstanceID(e.caxis.which);
      if (!c) return true;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY:
          OnLeftStick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                      SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX: Sdl().pads.rightX = e.caxis.value; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: Sdl().pads.rightY = e.caxis.value; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: OnTrigger(0, e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: OnTrigger(1, e.caxis.value); break;
        default: break;
      }
      return true;
    }
    default:
      return false;
  }
}

void StepPads() {
  if (Sdl().pads.open.empty()) return;
  const Uint32 now = SDL_GetTicks();
  // A direction held repeats, as a held key does.
  if (Sdl().pads.heldKey && SDL_TICKS_PASSED(now, Sdl().pads.nextRepeat)) {
    Key(Sdl().pads.heldKey, true, true);
    Sdl().pads.nextRepeat = now + kRepeatMs;
  }
  const Uint32 elapsed = Sdl().pads.lastStep ? now - Sdl().pads.lastStep : 0;
  Sdl().pads.lastStep = now;
  const bool moving = std::abs(Sdl().pads.rightX) > kStickDeadZone || std::abs(Sdl().pads.rightY) > kStickDeadZone;
  if (!moving || !Sdl().window) {
    Sdl().pads.pointerX = -1;
    return;
  }
  if (Sdl().pads.pointerX < 0) {
    int wx = 0, wy = 0, px = 0, py = 0;
    SDL_GetMouseState(&wx, &wy);
    WindowToPicture(wx, wy, px, py);
    Sdl().pads.pointerX = static_cast<float>(px);
    Sdl().pads.pointerY = static_cast<float>(py);
  }
  const float seconds = std::min<Uint32>(elapsed, 100) / 1000.0f;
  Sdl().pads.pointerX += kPointerSpeed * seconds * static_cast<float>(Sdl().pads.rightX) / 32767.0f;
  Sdl().pads.pointerY += kPointerSpeed * seconds * static_cast<float>(Sdl().pads.rightY) / 32767.0f;
  Sdl().pads.pointerX = std::clamp(Sdl().pads.pointerX, 0.0f, static_cast<float>(std::max(0, Sdl().pictureWidth - 1)));
  Sdl().pads.pointerY = std::clamp(Sdl().pads.pointerY, 0.0f, static_cast<float>(std::max(0, Sdl().pictureHeight - 1)));
  int wx = 0, wy = 0;
  PictureToWindow(static_cast<int>(Sdl().pads.pointerX), static_cast<int>(Sdl().pads.pointerY), wx, wy);
  // The system pointer moves; its motion event tells the engine.
  SDL_WarpMouseInWindow(Sdl().window, wx, wy);
  Sdl().pads.pointing = true;
}
