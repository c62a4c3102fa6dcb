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

SSdlState::~SSdlState() {
  if (audioCloser.joinable()) audioCloser.join();
  CloseX11Wake(*this);
}

SSdlState& Sdl() {
  std::unique_ptr<CPlatformDriverState>& state = CurrentPlatform().driverState;
  SSdlState* sdl = dynamic_cast<SSdlState*>(state.get());
  if (!sdl) {
    state = std::make_unique<SSdlState>();
    sdl = static_cast<SSdlState*>(state.get());
  }
  return *sdl;
}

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
  int wanted = Sdl().options.scale;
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
  return FitScale(wanted, clientWidth, clientHeight, usable.w, usable.h, Sdl().options.scale >= 1);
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
  Sdl().scale = scale;
  Sdl().clientWidth = clientWidth;
  Sdl().clientHeight = clientHeight;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  int w = clientWidth * scale, h = clientHeight * scale;
  // Where the player left it, unless a scale was asked for now.
  const SWindowPlacement& kept = Sdl().options.placement;
  const bool useKept = Sdl().options.placementKnown && Sdl().options.scale < 1 && OnSomeDisplay(kept);
  if (useKept) {
    x = kept.x;
    y = kept.y;
    w = kept.width;
    h = kept.height;
  }
  Sdl().window = SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!Sdl().window) return false;
  SDL_SetWindowMinimumSize(Sdl().window, kSmallestWidth, kSmallestHeight);
  // The place a maximised window comes back to is the one kept, until the player moves it.
  Sdl().placementKnown = false;
  Sdl().placement = useKept ? kept : SWindowPlacement();
  Sdl().placement.maximized = Sdl().options.placementKnown && kept.maximized;
  Sdl().fullScreen = false;
  // Until the engine presents, the window shows the screen as it starts: 800 x 600 black.
  StartPicture(kStartWidth, kStartHeight);
  return true;
}

void Destroy() {
  if (Sdl().window) {
    NotePlacement();
    SDL_DestroyWindow(Sdl().window);
  }
  Sdl().window = nullptr;
  for (SSdlOverlay& o : Sdl().overlays) o = SSdlOverlay();
  Sdl().scaler = CPictureScaler();
}

void Show() {
  if (!Sdl().window) return;
  // --fullscreen is carried out by the engine once the window shows, through its display switch.
  SDL_ShowWindow(Sdl().window);
  if (Sdl().placementKnown || Sdl().placement.width > 0) {
    // The kept place is the frame's: once the manager has framed the window, it moves there.
    Sdl().placeX = Sdl().placement.x;
    Sdl().placeY = Sdl().placement.y;
    SDL_SetWindowPosition(Sdl().window, Sdl().placeX, Sdl().placeY);
    Sdl().placeAgainAt = SDL_GetTicks() + kPlaceAgainMs;
  }
  if (Sdl().placement.maximized) SDL_MaximizeWindow(Sdl().window);
  SDL_RaiseWindow(Sdl().window);
  ShowWholeFrame();
  NotePlacement();
}

// Full screen on a bare X server: the window itself covers the display it is on.
void CoverDisplay() {
  SDL_Rect bounds{0, 0, 0, 0};
  const int display = SDL_GetWindowDisplayIndex(Sdl().window);
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
  SDL_SetWindowPosition(Sdl().window, bounds.x, bounds.y);
  SDL_SetWindowSize(Sdl().window, bounds.w, bounds.h);
}

bool SetFullScreen(bool full) {
  if (!Sdl().window) return false;
  if (full == Sdl().fullScreen) return true;
  const bool wasMaximized = Sdl().placement.maximized;
  if (full) {
    NotePlacement();
    Sdl().coveringDisplay = !SdlWindowManaged(Sdl().window);
  }
  if (Sdl().coveringDisplay) {
    if (full) CoverDisplay();
  } else if (SDL_SetWindowFullscreen(Sdl().window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return false;
  }
  Sdl().fullScreen = full;
  if (!full) {
    // Back at the size and place the window had before, once the window manager has let the
    // window go (moved while it still holds it full screen, the frame would land elsewhere).
    const SWindowPlacement& p = Sdl().placement;
    if (p.width > 0 && p.height > 0) {
      SDL_SetWindowSize(Sdl().window, p.width, p.height);
      SDL_SetWindowPosition(Sdl().window, p.x, p.y);
      Sdl().placeX = p.x;
      Sdl().placeY = p.y;
    } else {
      SDL_SetWindowSize(Sdl().window, Sdl().clientWidth * Sdl().scale, Sdl().clientHeight * Sdl().scale);
    }
    if (wasMaximized) SDL_MaximizeWindow(Sdl().window);
    if (p.width > 0) Sdl().placeAgainAt = SDL_GetTicks() + kPlaceAgainMs;
  }
  ShowWholeFrame();
  return true;
}

void SetClientSize(int width, int height) {
  if (!Sdl().window || width <= 0 || height <= 0) return;
  // The same client size again (the display controller's window style) keeps the size the
  // player gave the window; a new one from the game's settings starts from the scale.
  if (width == Sdl().clientWidth && height == Sdl().clientHeight) return;
  Sdl().clientWidth = width;
  Sdl().clientHeight = height;
  if (!Sdl().fullScreen) SDL_SetWindowSize(Sdl().window, width * Sdl().scale, height * Sdl().scale);
}

void Present(const SScreenImage& screen, int left, int top, int right, int bottom) {
  if (!Sdl().window) return;
  StorePicture(screen, left, top, right, bottom);
  ShowFrame({left, top, right - left, bottom - top}, false);
}

void SetCapture(bool captured) { SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE); }

void SetCursorPos(int clientX, int clientY) {
  if (!Sdl().window) return;
  int wx = 0, wy = 0;
  PictureToWindow(clientX, clientY, wx, wy);
  SDL_WarpMouseInWindow(Sdl().window, wx, wy);
}

void AcceptFiles(bool accept) { Sdl().acceptFiles = accept; }

bool Placement(SWindowPlacement& out) {
  if (!Sdl().placementKnown) return false;
  out = Sdl().placement;
  return true;
}

}  // namespace

void NotePlacement() {
  if (!Sdl().window || Sdl().fullScreen) return;
  const Uint32 flags = SDL_GetWindowFlags(Sdl().window);
  if (!(flags & SDL_WINDOW_SHOWN) || (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN))) return;
  Sdl().placement.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  // A maximised window keeps the place and size it comes back to.
  if (!Sdl().placement.maximized) {
    SDL_GetWindowPosition(Sdl().window, &Sdl().placement.x, &Sdl().placement.y);
    SDL_GetWindowSize(Sdl().window, &Sdl().placement.width, &Sdl().placement.height);
  }
  Sdl().placementKnown = true;
}

void PlaceAgainIfDue() {
  if (!Sdl().placeAgainAt || !SDL_TICKS_PASSED(SDL_GetTicks(), Sdl().placeAgainAt)) return;
  Sdl().placeAgainAt = 0;
  if (!Sdl().window || Sdl().fullScreen || Sdl().placement.maximized) return;
  int x = 0, y = 0;
  SDL_GetWindowPosition(Sdl().window, &x, &y);
  if (x != Sdl().placeX || y != Sdl().placeY) SDL_SetWindowPosition(Sdl().window, Sdl().placeX, Sdl().placeY);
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
  Sdl().options = options;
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

bool SdlMainWindowShown() { return Sdl().window && (SDL_GetWindowFlags(Sdl().window) & SDL_WINDOW_SHOWN); }

void SdlLogicalSize(int& width, int& height) {
  width = Sdl().pictureWidth > 0 ? Sdl().pictureWidth : kScreenWidth;
  height = Sdl().pictureHeight > 0 ? Sdl().pictureHeight : kScreenHeight;
}

void SdlShowOverlay(const std::vector<uint32_t>* pixels, int x, int y, int width, int height) {
  SetOverlay(OverlayBox, pixels, {x, y, width, height});
}

void SdlWindowToPicture(int windowX, int windowY, int& pictureX, int& pictureY) {
  WindowToPicture(windowX, windowY, pictureX, pictureY);
}
