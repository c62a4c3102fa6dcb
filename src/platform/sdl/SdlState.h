#pragma once
// The SDL back end's own state, shared by its files: the window and where the player put it
// (SdlWindow.cpp), the picture it shows and what lies over it (SdlFrame.cpp), the events it reads
// (SdlEvents.cpp) and the game pads (SdlPad.cpp).

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/PictureScaler.h"
#include "platform/Platform.h"
#include "platform/PlatformState.h"
#include "platform/ScreenSize.h"
#include "platform/Window.h"
#include "platform/sdl/SdlAudio.h"

// What is drawn over the picture in the window only (never into the screen, saves or screenshots).
enum ESdlOverlay : uint8_t { OverlayBox, OverlaySkipMark, OverlayNotice, kOverlayCount };

struct SSdlOverlay {
  bool shown = false;
  SPixelRect where;               // in the picture's pixels
  std::vector<uint32_t> pixels;   // where.width x where.height, 0xAARRGGBB, blended by alpha
};

// The game pads (SdlPad.cpp).
struct SSdlPads {
  bool started = false;
  std::vector<SDL_GameController*> open;
  int heldKey = 0;          // the arrow key a D-pad button or the left stick holds down
  bool heldByStick = false;
  Uint32 nextRepeat = 0;
  bool pointing = false;    // the right stick moved the pointer last: A clicks there
  bool aAsClick = false;    // how the A press now down went out
  bool triggersDown[2] = {false, false};
  int rightX = 0, rightY = 0;
  float pointerX = -1, pointerY = -1;
  Uint32 lastStep = 0;
};

// The SDL back end's state, kept by the platform (made the first time the back end needs it).
struct SSdlState : CPlatformDriverState {
  ~SSdlState() override;

  SPlatformOptions options;
  SDL_Window* window = nullptr;
  int clientWidth = kScreenWidth;  // the game's client size at scale 1
  int clientHeight = kScreenHeight;
  int scale = 1;
  bool fullScreen = false;
  bool coveringDisplay = false;  // full screen made by the window itself (no window manager)
  // Where the window is to be once the window manager has framed it (after it was shown at its
  // kept place, or left full screen), and when to look (0: not).
  int placeX = 0, placeY = 0;
  Uint32 placeAgainAt = 0;
  bool acceptFiles = false;
  // The window's place and size in a window (not full screen, not maximised), and whether it is
  // maximised; kept after the window is gone for the player's settings.
  SWindowPlacement placement;
  bool placementKnown = false;

  // The picture as last presented, top row first, and what the window shows: the picture with
  // the overlays over it, scaled into the window's surface.
  std::vector<uint32_t> picture;
  int pictureWidth = 0, pictureHeight = 0;
  std::vector<uint32_t> frame;  // picture + overlays, the scaler's source
  SSdlOverlay overlays[kOverlayCount];
  CPictureScaler scaler;
  bool framebufferSaid = false;  // a window without a surface was said once
  bool wholeFrameDue = false;  // the window was not drawn while hidden, or the picture changed size
  Uint32 noticeUntil = 0;

  SSdlPads pads;
  // The audio output, open from openAudio to closeAudio, and the closing of SDL's audio after a
  // failed open (SdlAudio.cpp), waited for before the audio opens again and before SDL stops.
  std::unique_ptr<CSdlAudio> audio;
  std::thread audioCloser;
  // The idle wait's wake-ups: the event a post from another thread pushes to end SDL's wait
  // (SdlEvents.cpp), and the eventfd it writes to on X11 (SdlWaitX11.cpp).
  Uint32 wakeEvent = 0;
  int wakeFd = -1;
};

// The SDL back end's state in the current platform.
SSdlState& Sdl();

// SdlFrame.cpp: the picture presented, the overlays, and the window drawn from them.
void StartPicture(int width, int height);
void StorePicture(const SScreenImage& screen, int left, int top, int right, int bottom);
// Draws the picture's rectangle (with the overlays) into the window and shows it; the whole
// window when full is set. Nothing while the window cannot be seen.
void ShowFrame(const SPixelRect& pictureRect, bool full);
void ShowWholeFrame();
bool WindowCanBeSeen();
void SetOverlay(ESdlOverlay which, const std::vector<uint32_t>* pixels, const SPixelRect& where);
// Window pixels (as the events give them) to the picture's, and back.
void WindowToPicture(int windowX, int windowY, int& pictureX, int& pictureY);
void PictureToWindow(int pictureX, int pictureY, int& windowX, int& windowY);

// SdlWindow.cpp: the window's size and place as the player changes them.
void NotePlacement();

// SdlWaitX11.cpp: the idle wait on X11 (poll on the connection and a wake fd); false where it
// does not serve (another window system), and SDL's own wait is taken.
bool WaitX11Events(int timeoutMs);
void CloseX11Wake(SSdlState& state);

// SdlMarks.cpp: the notice goes when its time is up.
void ExpireNotice();

// SdlPad.cpp: game pads through SDL's game controller API, as keys and pointer moves.
void OpenPads();
void ClosePads();
bool HandlePadEvent(const SDL_Event& e);
// The right stick's pointer motion and the held direction's repeat, once a pump.
void StepPads();
