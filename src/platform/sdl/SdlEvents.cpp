// SDL's events as the engine's messages: keys as virtual-key codes, the pointer in the picture's
// pixels whatever the window's size, the wheel in notches of 120, dropped files, close requests;
// the window shown, restored or resized is drawn again whole, and its place is followed.
#include <SDL.h>

#include "platform/Instance.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "platform/sdl/SdlBackEnd.h"
#include "platform/sdl/SdlState.h"

namespace {

void PostKey(const SDL_KeyboardEvent& key, bool down) {
  const int vk = VirtualKeyFromSdlKey(key.keysym.sym);
  if (vk == 0) return;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  // Alt+F4 is the window's close gesture, as the close button (without a window manager that
  // takes it first): a close request, which also reaches a script that never waits.
  if (alt && down && vk == kVkF4) {
    if (!key.repeat) PostMessage(kWmClose, 0, 0);
    return;
  }
  intptr_t lParam = 1;
  if (alt) lParam |= kKeyAltDown;
  if (key.repeat) lParam |= kKeyRepeat;
  uint32_t id = down ? kWmKeyDown : kWmKeyUp;
  if (alt && vk != kVkMenu) id = down ? kWmSysKeyDown : id;
  PostMessage(id, static_cast<uintptr_t>(vk), lParam);
}

intptr_t PicturePoint(int windowX, int windowY) {
  int x = 0, y = 0;
  WindowToPicture(windowX, windowY, x, y);
  return MakePointLParam(x, y);
}

}  // namespace

void HandleMainWindowEvent(const SDL_WindowEvent& e) {
  if (!Sdl().window || e.windowID != SDL_GetWindowID(Sdl().window)) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // SDL_QUIT follows for the last window; the close request is posted once from there.
      break;
    case SDL_WINDOWEVENT_MOVED:
      NotePlacement();
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      NotePlacement();
      ShowWholeFrame();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      ShowWholeFrame();
      break;
    default:
      break;
  }
}

void PumpSdlEvents() {
  if (TakeRaiseRequest() && Sdl().window) {
    if (SDL_GetWindowFlags(Sdl().window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(Sdl().window);
    SDL_RaiseWindow(Sdl().window);
  }
  PlaceAgainIfDue();
  ExpireNotice();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (HandlePadEvent(e)) continue;
    switch (e.type) {
      case SDL_QUIT:
        PostMessage(kWmClose, 0, 0);
        break;
      case SDL_WINDOWEVENT:
        HandleMainWindowEvent(e.window);
        break;
      case SDL_KEYDOWN:
        PostKey(e.key, true);
        break;
      case SDL_KEYUP:
        PostKey(e.key, false);
        break;
      case SDL_MOUSEMOTION:
        PostMessage(kWmMouseMove, 0, PicturePoint(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t id = 0;
        if (e.button.button == SDL_BUTTON_LEFT) id = down ? kWmLButtonDown : kWmLButtonUp;
        if (e.button.button == SDL_BUTTON_RIGHT) id = down ? kWmRButtonDown : kWmRButtonUp;
        if (id != 0) PostMessage(id, 0, PicturePoint(e.button.x, e.button.y));
        break;
      }
      case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) break;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        PostMessage(kWmMouseWheel, MakeWheelWParam(notches * 120), PicturePoint(mx, my));
        break;
      }
      case SDL_DROPFILE:
        if (e.drop.file) {
          if (Sdl().acceptFiles) PostDroppedFiles({std::string(e.drop.file)});
          SDL_free(e.drop.file);
        }
        break;
      case SDL_TEXTINPUT:
        DeliverTypedText(e.text.text);
        break;
      default:
        break;
    }
  }
  StepPads();
}

namespace {

void WakeFromPost() {
  SDL_Event e{};
  e.type = Sdl().wakeEvent;
  SDL_PushEvent(&e);
}

}  // namespace

void WaitSdlEvents(int timeoutMs) {
  // With a pad SDL has to poll for its input: the queue's short wait then serves.
  if (SDL_NumJoysticks() > 0 || !Sdl().window) {
    WaitMessage(timeoutMs < 10 ? timeoutMs : 10);
    return;
  }
  if (WaitX11Events(timeoutMs)) return;
  Uint32& wakeEvent = Sdl().wakeEvent;
  if (wakeEvent == 0) wakeEvent = SDL_RegisterEvents(1);
  if (wakeEvent == static_cast<Uint32>(-1)) {
    WaitMessage(timeoutMs < 10 ? timeoutMs : 10);
    return;
  }
  // The waker is in place before the queue is looked at: a post after the look wakes the wait.
  SetPostWaker(WakeFromPost);
  if (QueueEmpty()) SDL_WaitEventTimeout(nullptr, timeoutMs);
  SetPostWaker(nullptr);
  SDL_FlushEvent(wakeEvent);
}

int VirtualKeyFromSdlKey(int sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return kVkF1 + (sym - SDLK_F1);
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 0x61 + (sym - SDLK_KP_1);
  switch (sym) {
    case SDLK_KP_0: return 0x60;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kVkReturn;
    case SDLK_SPACE: return kVkSpace;
    case SDLK_ESCAPE: return kVkEscape;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kVkShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return kVkControl;
    case SDLK_LALT:
    case SDLK_RALT: return kVkMenu;
    case SDLK_PAGEUP: return kVkPrior;
    case SDLK_PAGEDOWN: return kVkNext;
    case SDLK_BACKSPACE: return kVkBack;
    case SDLK_TAB: return kVkTab;
    case SDLK_END: return kVkEnd;
    case SDLK_HOME: return kVkHome;
    case SDLK_LEFT: return kVkLeft;
    case SDLK_UP: return kVkUp;
    case SDLK_RIGHT: return kVkRight;
    case SDLK_DOWN: return kVkDown;
    case SDLK_INSERT: return kVkInsert;
    case SDLK_DELETE: return kVkDelete;
    case SDLK_PAUSE: return kVkPause;
    default: return 0;
  }
}
