// The main window of the SDL back end: made resizable and maximisable at the size and place the
// player left it (or the game's client size at the chosen scale, centred), switched to full
// screen and back, its place and size followed for the player's settings; the start and stop of
// SDL itself.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Instance.h"
#include "platform/MessageQueue.h"
#include "platform/ScreenSize.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackEnd.h"
#include "platform/sdl/SdlState.h"

SSdlState g_sdl;

namespace {

const char kNoDisplay[] = "velmora: no display; use --headless to run without a window\n";

bool NonEmpty(const char* value) { return value && *value; }

constexpr Uint32 kPlaceAgainMs = 250;
constexpr int kHiDpiLines = 1080;  // desktop lines per step of the default scale
constexpr int kSmallestWidth = 200, kSmallestHeight = 150;
constexpr int kStartWidth = kScreenWidth, kStartHeight = kScreenHeight;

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

// A remembered place counts when the window's middle lies on a display there is now.
bool OnSomeDisplay(const SWindowPlacement& p) {
  if (p.width < kSmallestWidth || p.height < kSmallestHeight) return false;
  const int cx = p.x + p.width / 2, cy = p.y + p.height / 2;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) == 0 && cx >= b.x && cy >= b.y && cx < b.x + b.w && cy < b.y + b.h) return true;
  }
  return false;
}

bool Create(int clientWidth, int clientHeight, const std::string& title) {
  const int scale = ChooseScale(clientWidth, clientHeight);
  g_sdl.scale = scale;
  g_sdl.clientWidth = clientWidth;
  g_sdl.clientHeight = clientHeight;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  int w = clientWidth * scale, h = clientHeight * scale;
  // Where the player left it, unless a scale was asked for now.
  const SWindowPlacement& kept = g_sdl.options.placement;
  const bool useKept = g_sdl.options.placementKnown && g_sdl.options.scale < 1 && OnSomeDisplay(kept);
  if (useKept) {
    x = kept.x;
    y = kept.y;
    w = kept.width;
    h = kept.height;
  }
  g_sdl.window = SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!g_sdl.window) return false;
  SDL_SetWindowMinimumSize(g_sdl.window, kSmallestWidth, kSmallestHeight);
  // The place a maximised window comes back to is the one kept, until the player moves it.
  g_sdl.placementKnown = false;
  g_sdl.placement = useKept ? kept : SWindowPlacement();
  g_sdl.placement.maximized = g_sdl.options.placementKnown && kept.maximized;
  g_sdl.fullScreen = false;
  // Until the engine presents, the window shows the screen as it starts: 800 x 600 black.
  StartPicture(kStartWidth, kStartHeight);
  return true;
}

void Destroy() {
  if (g_sdl.window) {
    NotePlacement();
    SDL_DestroyWindow(g_sdl.window);
  }
  g_sdl.window = nullptr;
  for (SSdlOverlay& o : g_sdl.overlays) o = SSdlOverlay();
  g_sdl.scaler = CPictureScaler();
}

void Show() {
  if (!g_sdl.window) return;
  // --fullscreen is carried out by the engine once the window shows, through its display switch.
  SDL_ShowWindow(g_sdl.window);
  if (g_sdl.placementKnown || g_sdl.placement.width > 0) {
    // The kept place is the frame's: once the manager has framed the window, it moves there.
    g_sdl.placeX = g_sdl.placement.x;
    g_sdl.placeY = g_sdl.placement.y;
    SDL_SetWindowPosition(g_sdl.window, g_sdl.placeX, g_sdl.placeY);
    g_sdl.placeAgainAt = SDL_GetTicks() + kPlaceAgainMs;
  }
  if (g_sdl.placement.maximized) SDL_MaximizeWindow(g_sdl.window);
  SDL_RaiseWindow(g_sdl.window);
  ShowWholeFrame();
  NotePlacement();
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
  const bool wasMaximized = g_sdl.placement.maximized;
  if (full) {
    NotePlacement();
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
    const SWindowPlacement& p = g_sdl.placement;
    if (p.width > 0 && p.height > 0) {
      SDL_SetWindowSize(g_sdl.window, p.width, p.height);
      SDL_SetWindowPosition(g_sdl.window, p.x, p.y);
      g_sdl.placeX = p.x;
      g_sdl.placeY = p.y;
    } else {
      SDL_SetWindowSize(g_sdl.window, g_sdl.clientWidth * g_sdl.scale, g_sdl.clientHeight * g_sdl.scale);
    }
    if (wasMaximized) SDL_MaximizeWindow(g_sdl.window);
    if (p.width > 0) g_sdl.placeAgainAt = SDL_GetTicks() + kPlaceAgainMs;
  }
  ShowWholeFrame();
  return true;
}

void SetClientSize(int width, int height) {
  if (!g_sdl.window || width <= 0 || height <= 0) return;
  // The same client size again (the display controller's window style) keeps the size the
  // player gave the window; a new one from the game's settings starts from the scale.
  if (width == g_sdl.clientWidth && height == g_sdl.clientHeight) return;
  g_sdl.clientWidth = width;
  g_sdl.clientHeight = height;
  if (!g_sdl.fullScreen) SDL_SetWindowSize(g_sdl.window, width * g_sdl.scale, height * g_sdl.scale);
}

void Present(const SScreenImage& screen, int left, int top, int right, int bottom) {
  if (!g_sdl.window) return;
  StorePicture(screen, left, top, right, bottom);
  ShowFrame({left, top, right - left, bottom - top}, false);
}

void SetCapture(bool captured) { SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE); }

void SetCursorPos(int clientX, int clientY) {
  if (!g_sdl.window) return;
  int wx = 0, wy = 0;
  PictureToWindow(clientX, clientY, wx, wy);
  SDL_WarpMouseInWindow(g_sdl.window, wx, wy);
}

void AcceptFiles(bool accept) { g_sdl.acceptFiles = accept; }

bool Placement(SWindowPlacement& out) {
  if (!g_sdl.placementKnown) return false;
  out = g_sdl.placement;
  return true;
}

}  // namespace

void NotePlacement() {
  if (!g_sdl.window || g_sdl.fullScreen) return;
  const Uint32 flags = SDL_GetWindowFlags(g_sdl.window);
  if (!(flags & SDL_WINDOW_SHOWN) || (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN))) return;
  g_sdl.placement.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  // A maximised window keeps the place and size it comes back to.
  if (!g_sdl.placement.maximized) {
    SDL_GetWindowPosition(g_sdl.window, &g_sdl.placement.x, &g_sdl.placement.y);
    SDL_GetWindowSize(g_sdl.window, &g_sdl.placement.width, &g_sdl.placement.height);
  }
  g_sdl.placementKnown = true;
}

void PlaceAgainIfDue() {
  if (!g_sdl.placeAgainAt || !SDL_TICKS_PASSED(SDL_GetTicks(), g_sdl.placeAgainAt)) return;
  g_sdl.placeAgainAt = 0;
  if (!g_sdl.window || g_sdl.fullScreen || g_sdl.placement.maximized) return;
  int x = 0, y = 0;
  SDL_GetWindowPosition(g_sdl.window, &x, &y);
  if (x != g_sdl.placeX || y != g_sdl.placeY) SDL_SetWindowPosition(g_sdl.window, g_sdl.placeX, g_sdl.placeY);
}

const SWindowBackEnd kSdlWindowBackEnd = [] {
  SWindowBackEnd b;
  b.create = Create;
  b.destroy = Destroy;
  b.show = Show;
  b.setFullScreen = SetFullScreen;
  b.setClientSize = SetClientSize;
  b.present = Present;
  b.pumpEvents = PumpSdlEvents;
  b.waitEvents = WaitSdlEvents;
  b.setCapture = SetCapture;
  b.setCursorPos = SetCursorPos;
  b.acceptFiles = AcceptFiles;
  b.placement = Placement;
  b.showSkipMark = ShowSdlSkipMark;
  b.showNotice = ShowSdlNotice;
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
#if defined(__unix__) && !defined(__APPLE__) && !defined(__EMSCRIPTEN__)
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
  // The window's own surface, sent a changed rectangle at a time (shared memory on X11, GDI on
  // Windows), costs least while little moves; elsewhere SDL picks its way.
  if (video && (std::strcmp(video, "x11") == 0 || std::strcmp(video, "windows") == 0))
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  OpenPads();
  return true;
}

void StopSdl() {
  ClosePads();
  Destroy();
  FinishAudioClose();
  SDL_Quit();
}

bool SdlMainWindowShown() { return g_sdl.window && (SDL_GetWindowFlags(g_sdl.window) & SDL_WINDOW_SHOWN); }

void SdlLogicalSize(int& width, int& height) {
  width = g_sdl.pictureWidth > 0 ? g_sdl.pictureWidth : kScreenWidth;
  height = g_sdl.pictureHeight > 0 ? g_sdl.pictureHeight : kScreenHeight;
}

void SdlShowOverlay(const std::vector<uint32_t>* pixels, int x, int y, int width, int height) {
  SetOverlay(OverlayBox, pixels, {x, y, width, height});
}

void SdlWindowToPicture(int windowX, int windowY, int& pictureX, int& pictureY) {
  WindowToPicture(windowX, windowY, pictureX, pictureY);
}
