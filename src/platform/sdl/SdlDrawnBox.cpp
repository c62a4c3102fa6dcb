// The message box drawn by the engine: painted with the engine's glyphs into a texture shown over
// the game screen in the main window (so it works in a window and in full screen alike), or in a
// small window of its own while the main window is not shown. Its own event loop runs until a
// button is chosen; the engine's queue is not served meanwhile, so the game does not tick.
#include <SDL.h>

#include <vector>

#include "ui/BoxLayout.h"
#include "platform/QuitSignal.h"
#include "platform/ScreenSize.h"
#include "platform/Sjis.h"
#include "platform/sdl/SdlBackEnd.h"

namespace {

struct SBoxSurface {
  // Over the main window's picture, or in a small window of its own while that is not shown.
  SDL_Window* ownWindow = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Rect where{};  // the box in the picture's pixels (or its own window's)

  ~SBoxSurface() {
    if (!ownWindow) SdlShowOverlay(nullptr, 0, 0, 0, 0);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (ownWindow) SDL_DestroyWindow(ownWindow);
  }
};

bool Open(SBoxSurface& s, const SMessageBoxRecord& box, const char* captionUtf8, SBoxLayout& layout) {
  if (SdlMainWindowShown()) {
    int w = kScreenWidth, h = kScreenHeight;
    SdlLogicalSize(w, h);
    layout = LayoutMessageBox(box, w - 40, h - 40);
    s.where = {(w - layout.width) / 2, (h - layout.height) / 2, layout.width, layout.height};
    return true;
  }
  layout = LayoutMessageBox(box, 760, 560);
  s.ownWindow = SDL_CreateWindow(captionUtf8, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 layout.width, layout.height, 0);
  if (!s.ownWindow) return false;
  s.renderer = SDL_CreateRenderer(s.ownWindow, -1, 0);
  if (!s.renderer) return false;
  SDL_RenderSetLogicalSize(s.renderer, layout.width, layout.height);
  s.where = {0, 0, layout.width, layout.height};
  s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                layout.width, layout.height);
  return s.texture != nullptr;
}

void Draw(SBoxSurface& s, const SBoxLayout& layout, int focus, int pressed) {
  std::vector<uint32_t> pixels;
  PaintMessageBox(layout, focus, pressed, pixels);
  if (s.ownWindow) {
    SDL_UpdateTexture(s.texture, nullptr, pixels.data(), layout.width * 4);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
  } else {
    SdlShowOverlay(&pixels, s.where.x, s.where.y, s.where.w, s.where.h);
  }
}

// A pointer position of the event in the box's window: the main window's are mapped to the
// picture's pixels, whatever the window's size.
void PointerOf(const SBoxSurface& s, int x, int y, int& outX, int& outY) {
  outX = x;
  outY = y;
  if (!s.ownWindow) SdlWindowToPicture(x, y, outX, outY);
}

// A game pad answers the box too: A is Return, B and Start Escape, the D-pad moves the mark.
bool PadKeyOf(Uint8 button, EBoxKey& key) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_UP: key = BoxKeyLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = BoxKeyRight; return true;
    case SDL_CONTROLLER_BUTTON_A: key = BoxKeyReturn; return true;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START: key = BoxKeyEscape; return true;
    default: return false;
  }
}

bool KeyOf(SDL_Keycode sym, EBoxKey& key) {
  switch (sym) {
    case SDLK_LEFT:
    case SDLK_UP: key = BoxKeyLeft; return true;
    case SDLK_RIGHT:
    case SDLK_DOWN: key = BoxKeyRight; return true;
    case SDLK_TAB: key = BoxKeyNext; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: key = BoxKeyReturn; return true;
    case SDLK_ESCAPE: key = BoxKeyEscape; return true;
    default: return false;
  }
}

}  // namespace

int ShowSdlBox(const SMessageBoxRecord& box) {
  const std::string caption = SjisToUtf8(box.caption);
  SBoxLayout layout;
  SBoxSurface surface;
  if (!Open(surface, box, caption.c_str(), layout)) {
    // No box can be shown: as closing it would (OK for an OK box, else Cancel).
    return (box.style & kMbButtonMask) == kMbOk ? kIdOk : kIdCancel;
  }
  // Escape, closing the box and a quit signal choose the box's cancel button.
  const int cancel = layout.buttons[static_cast<size_t>(layout.cancelButton)].answer;
  int focus = layout.defaultButton;
  int pressed = -1;  // the button the pointer went down on
  bool dirty = true;
  for (;;) {
    if (dirty) Draw(surface, layout, focus, pressed);
    dirty = false;
    // A quit signal ends the box as closing it would; the engine then shuts down.
    if (QuitSignalled()) return cancel;
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 50)) continue;
    int x = 0, y = 0;
    PointerOf(surface, e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x,
              e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y, x, y);
    switch (e.type) {
      case SDL_QUIT:
        return cancel;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE && surface.ownWindow &&
            e.window.windowID == SDL_GetWindowID(surface.ownWindow)) {
          return cancel;
        }
        // The main window shown again, resized or exposed is drawn again under the box.
        if (!surface.ownWindow) HandleMainWindowEvent(e.window);
        dirty = true;  // exposed, resized, full screen: draw again
        break;
      case SDL_KEYDOWN:
      case SDL_CONTROLLERBUTTONDOWN: {
        EBoxKey key;
        if (e.type == SDL_KEYDOWN ? !KeyOf(e.key.keysym.sym, key) : !PadKeyOf(e.cbutton.button, key)) break;
        const SBoxKeyResult r = BoxKey(layout, focus, key);
        if (r.answered) return r.answer;
        dirty = r.focus != focus;
        focus = r.focus;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        pressed = BoxButtonAt(layout, x - surface.where.x, y - surface.where.y);
        if (pressed >= 0) focus = pressed;
        dirty = true;
        break;
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        const int at = BoxButtonAt(layout, x - surface.where.x, y - surface.where.y);
        // A button answers when the press started and ended on it, as on any desktop.
        if (at >= 0 && at == pressed) return layout.buttons[static_cast<size_t>(at)].answer;
        pressed = -1;
        dirty = true;
        break;
      }
      default:
        break;
    }
  }
}
