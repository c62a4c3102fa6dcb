#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Instance.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackEnd.h"

namespace {

struct SSdlState {
  SPlatformOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int clientWidth = 800;
  int clientHeight = 600;
  int logicalWidth = 800;
  int logicalHeight = 600;
  bool fullScreen = false;
  int scale = 1;
  int windowX = SDL_WINDOWPOS_CENTERED, windowY = SDL_WINDOWPOS_CENTERED;  // before full screen
  bool acceptFiles = false;
  bool coveringDisplay = false;  // full screen made by the window itself (no window manager)
  Uint32 placeAgainAt = 0;  // when the window goes back to its place once more (0: not)
  SDL_Texture* overlay = nullptr;  // owned by whoever set it
  SDL_Rect overlayRect{};
};

SSdlState g_sdl;

const char kNoDisplay[] = "velmora: no display; use --headless to run without a window\n";

bool NonEmpty(const char* value) { return value && *value; }

constexpr Uint32 kPlaceAgainMs = 250;
constexpr int kHiDpiLines = 1080;  // desktop lines per step of the default scale

// The screen, and over it the overlay (a message box) when one is showing.
void RenderTexture() {
  if (!g_sdl.renderer || !g_sdl.texture) return;
  SDL_SetRenderDrawColor(g_sdl.renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_sdl.renderer);
  SDL_RenderCopy(g_sdl.renderer, g_sdl.texture, nullptr, nullptr);
  if (g_sdl.overlay) SDL_RenderCopy(g_sdl.renderer, g_sdl.overlay, nullptr, &g_sdl.overlayRect);
  SDL_RenderPresent(g_sdl.renderer);
}

bool EnsureTexture(int width, int height) {
  if (g_sdl.texture && width == g_sdl.logicalWidth && height == g_sdl.logicalHeight) return true;
  if (g_sdl.texture) SDL_DestroyTexture(g_sdl.texture);
  g_sdl.texture = SDL_CreateTexture(g_sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!g_sdl.texture) return false;
  g_sdl.logicalWidth = width;
  g_sdl.logicalHeight = height;
  // A new texture holds no defined pixels: start from opaque black, as the screen does.
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(g_sdl.texture, nullptr, &pixels, &pitch) == 0) {
    for (int row = 0; row < height; ++row) {
      uint32_t* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(row) * pitch);
      for (int x = 0; x < width; ++x) line[x] = 0xFF000000u;
    }
    SDL_UnlockTexture(g_sdl.texture);
  }
  // Scaled to the window, aspect kept, letterboxed; SDL maps pointer positions back to it.
  SDL_RenderSetLogicalSize(g_sdl.renderer, width, height);
  return true;
}

// The window's scale: the one asked for, or from the desktop's DPI (a HiDPI desktop gets 2 or
// more), clamped to what fits the usable desktop; a clamp is said once.
int ChooseScale(int clientWidth, int clientHeight) {
  SDL_Rect usable{0, 0, 0, 0};
  const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
  int wanted = g_sdl.options.scale;
  if (wanted < 1) {
    // 96 dots per inch is scale 1. A desktop that does not say its DPI is judged by its height:
    // a 2160-line desktop is a HiDPI one.
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0) {
      wanted = static_cast<int>(dpi / 96.0f + 0.5f);  // rounded: a 163-DPI 4K monitor gets 2
    } else {
      wanted = known ? usable.h / kHiDpiLines : 1;
    }
    if (wanted < 1) wanted = 1;
  }
  if (!known) return wanted;
  return FitScale(wanted, clientWidth, clientHeight, usable.w, usable.h, g_sdl.options.scale >= 1);
}

bool Create(int clientWidth, int clientHeight, const std::string& title) {
  const int scale = ChooseScale(clientWidth, clientHeight);
  g_sdl.scale = scale;
  g_sdl.clientWidth = clientWidth;
  g_sdl.clientHeight = clientHeight;
  g_sdl.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  clientWidth * scale, clientHeight * scale, SDL_WINDOW_HIDDEN);
  if (!g_sdl.window) return false;
  g_sdl.renderer = SDL_CreateRenderer(g_sdl.window, -1, 0);
  if (!g_sdl.renderer) {
    SDL_DestroyWindow(g_sdl.window);
    g_sdl.window = nullptr;
    return false;
  }
  g_sdl.texture = nullptr;
  if (!EnsureTexture(800, 600)) return false;
  SDL_SetRenderDrawColor(g_sdl.renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_sdl.renderer);
  return true;
}

void Destroy() {
  if (g_sdl.texture) SDL_DestroyTexture(g_sdl.texture);
  if (g_sdl.renderer) SDL_DestroyRenderer(g_sdl.renderer);
  if (g_sdl.window) SDL_DestroyWindow(g_sdl.window);
  g_sdl.texture = nullptr;
  g_sdl.renderer = nullptr;
  g_sdl.window = nullptr;
  g_sdl.overlay = nullptr;
}

void Show() {
  if (!g_sdl.window) return;
  // --fullscreen is carried out by the engine once the window shows, through its display switch.
  SDL_ShowWindow(g_sdl.window);
  SDL_RaiseWindow(g_sdl.window);
  RenderTexture();
}

void RestoreAndRaise() {
  if (!g_sdl.window) return;
  if (SDL_GetWindowFlags(g_sdl.window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(g_sdl.window);
  SDL_RaiseWindow(g_sdl.window);
}

// Full screen on a bare X server: the window itself covers the display it is on.
void CoverDisplay() {
  SDL_Rect bounds{0, 0, 0, 0};
  const int display = SDL_GetWindowDisplayIndex(g_sdl.window);
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
  SDL_SetWindowPosition(g_sdl.window, bounds.x, bounds.y);
  SDL_SetWindowSize(g_sdl.window, bounds.w, bounds.h);
}

bool SetFullScreen(bool full) {
  if (!g_sdl.window) return false;
  if (full == g_sdl.fullScreen) return true;
  if (full) {
    SDL_GetWindowPosition(g_sdl.window, &g_sdl.windowX, &g_sdl.windowY);
    g_sdl.coveringDisplay = !SdlWindowManaged(g_sdl.window);
  }
  if (g_sdl.coveringDisplay) {
    if (full) CoverDisplay();
  } else if (SDL_SetWindowFullscreen(g_sdl.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return false;
  }
  g_sdl.fullScreen = full;
  if (!full) {
    // Back at the size and place the window had before, once the window manager has let the
    // window go (moved while it still holds it full screen, the frame would land elsewhere).
    SDL_SetWindowSize(g_sdl.window, g_sdl.clientWidth * g_sdl.scale, g_sdl.clientHeight * g_sdl.scale);
    SDL_SetWindowPosition(g_sdl.window, g_sdl.windowX, g_sdl.windowY);
    g_sdl.placeAgainAt = SDL_GetTicks() + kPlaceAgainMs;
  }
  RenderTexture();
  return true;
}

void SetClientSize(int width, int height) {
  if (!g_sdl.window || width <= 0 || height <= 0) return;
  g_sdl.clientWidth = width;
  g_sdl.clientHeight = height;
  if (!g_sdl.fullScreen) SDL_SetWindowSize(g_sdl.window, width * g_sdl.scale, height * g_sdl.scale);
}

void Present(const SScreenImage& screen, int left, int top, int right, int bottom) {
  if (!g_sdl.renderer || !EnsureTexture(screen.width, screen.height)) return;
  SDL_Rect rect{left, top, right - left, bottom - top};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(g_sdl.texture, &rect, &pixels, &pitch) != 0) return;
  for (int row = top; row < bottom; ++row) {
    const int sourceRow = screen.bottomUp ? screen.height - 1 - row : row;
    const uint32_t* src = screen.pixels + static_cast<size_t>(sourceRow) * screen.pitch + left;
    std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(row - top) * pitch, src,
                static_cast<size_t>(right - left) * 4);
  }
  SDL_UnlockTexture(g_sdl.texture);
  RenderTexture();
}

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

void PumpEvents() {
  if (TakeRaiseRequest()) RestoreAndRaise();
  if (g_sdl.placeAgainAt && SDL_TICKS_PASSED(SDL_GetTicks(), g_sdl.placeAgainAt)) {
    g_sdl.placeAgainAt = 0;
    int x = 0, y = 0;
    SDL_GetWindowPosition(g_sdl.window, &x, &y);
    if (!g_sdl.fullScreen && (x != g_sdl.windowX || y != g_sdl.windowY))
      SDL_SetWindowPosition(g_sdl.window, g_sdl.windowX, g_sdl.windowY);
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        PostMessage(kWmClose, 0, 0);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          // SDL_QUIT follows for the last window; the close request is posted once from there.
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          PostMessage(kWmPaint, 0, 0);
        }
        break;
      case SDL_KEYDOWN:
        PostKey(e.key, true);
        break;
      case SDL_KEYUP:
        PostKey(e.key, false);
        break;
      case SDL_MOUSEMOTION:
        PostMessage(kWmMouseMove, 0, MakePointLParam(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t id = 0;
        if (e.button.button == SDL_BUTTON_LEFT) id = down ? kWmLButtonDown : kWmLButtonUp;
        if (e.button.button == SDL_BUTTON_RIGHT) id = down ? kWmRButtonDown : kWmRButtonUp;
        if (id != 0) PostMessage(id, 0, MakePointLParam(e.button.x, e.button.y));
        break;
      }
      case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) break;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        PostMessage(kWmMouseWheel, MakeWheelWParam(notches * 120), MakePointLParam(mx, my));
        break;
      }
      case SDL_DROPFILE:
        if (e.drop.file) {
          if (g_sdl.acceptFiles) PostDroppedFiles({std::string(e.drop.file)});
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
}

void SetCapture(bool captured) { SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE); }

void SetCursorPos(int clientX, int clientY) {
  if (!g_sdl.window || !g_sdl.renderer) return;
  int wx = 0, wy = 0;
  SDL_RenderLogicalToWindow(g_sdl.renderer, static_cast<float>(clientX),
                            static_cast<float>(clientY), &wx, &wy);
  SDL_WarpMouseInWindow(g_sdl.window, wx, wy);
}

void AcceptFiles(bool accept) { g_sdl.acceptFiles = accept; }

}  // namespace

const SWindowBackEnd kSdlWindowBackEnd = [] {
  SWindowBackEnd b;
  b.create = Create;
  b.destroy = Destroy;
  b.show = Show;
  b.setFullScreen = SetFullScreen;
  b.setClientSize = SetClientSize;
  b.present = Present;
  b.pumpEvents = PumpEvents;
  b.setCapture = SetCapture;
  b.setCursorPos = SetCursorPos;
  b.acceptFiles = AcceptFiles;
  return b;
}();

bool StartSdl(const SPlatformOptions& options) {
  g_sdl.options = options;
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SIGINT and SIGTERM are the engine's (they end it without the quit question), not SDL's close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Let SDL_Quit release the session bus connection too (clean shutdown under leak checkers).
  SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
  const bool driverChosen = NonEmpty(std::getenv("SDL_VIDEODRIVER"));
#if defined(__unix__) && !defined(__APPLE__)
  // Without a display SDL would fall back to an invisible off-screen window that runs forever.
  if (!driverChosen && !NonEmpty(std::getenv("DISPLAY")) && !NonEmpty(std::getenv("WAYLAND_DISPLAY"))) {
    std::fprintf(stderr, "%s", kNoDisplay);
    return false;
  }
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "velmora: cannot start the window system: %s\n", SDL_GetError());
    return false;
  }
  const char* video = SDL_GetCurrentVideoDriver();
  if (!driverChosen && video && (std::strcmp(video, "offscreen") == 0 || std::strcmp(video, "dummy") == 0)) {
    SDL_Quit();
    std::fprintf(stderr, "%s", kNoDisplay);
    return false;
  }
  return true;
}

void StopSdl() {
  Destroy();
  FinishAudioClose();
  SDL_Quit();
}

bool SdlMainWindowShown() {
  return g_sdl.window && g_sdl.renderer && (SDL_GetWindowFlags(g_sdl.window) & SDL_WINDOW_SHOWN);
}

SDL_Renderer* SdlMainRenderer() { return g_sdl.renderer; }

void SdlLogicalSize(int& width, int& height) {
  width = g_sdl.logicalWidth;
  height = g_sdl.logicalHeight;
}

void SdlShowOverlay(SDL_Texture* overlay, const SDL_Rect& where) {
  g_sdl.overlay = overlay;
  g_sdl.overlayRect = where;
  RenderTexture();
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
