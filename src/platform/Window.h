#pragma once
// The engine's one main window, as the platform offers it. A back end (SDL2, or the headless
// stand-in) installs its functions; the engine calls the free functions below. Input arrives as
// messages in the engine queue with the Windows meanings the window procedure was written
// against: virtual-key codes, client coordinates packed into lParam (x low word, y high word,
// both signed), wheel deltas in multiples of 120 in the high word of wParam.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Messages.h"

// Window messages of the main procedure beyond the common ids.
enum : uint32_t {
  kWmDisplayChange = 0x007E,
  kWmNcMouseMove = 0x00A0,
};

// The logical screen the engine draws: width x height pixels 0xAARRGGBB (bytes B, G, R, A),
// rows `pitch` pixels apart; with bottomUp the first row in memory is the bottom one.
struct SScreenImage {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  bool bottomUp = true;
};

// Where the window lies on the desktop and how large it is (outside full screen), and whether
// it is maximised: what the player's settings keep between runs.
struct SWindowPlacement {
  int x = 0, y = 0;
  int width = 0, height = 0;
  bool maximized = false;
};

struct SWindowBackEnd {
  bool (*create)(int clientWidth, int clientHeight, const std::string& titleUtf8) = nullptr;
  void (*destroy)() = nullptr;
  void (*show)() = nullptr;
  bool (*setFullScreen)(bool full) = nullptr;
  void (*setClientSize)(int width, int height) = nullptr;
  // Copies the rectangle [left, right) x [top, bottom) of the screen to the window.
  void (*present)(const SScreenImage& screen, int left, int top, int right, int bottom) = nullptr;
  // Translates pending window-system events into queued messages.
  void (*pumpEvents)() = nullptr;
  // Sleeps until the window system has an event or a message is posted, at most timeoutMs.
  void (*waitEvents)(int timeoutMs) = nullptr;
  void (*setCapture)(bool captured) = nullptr;
  void (*setCursorPos)(int clientX, int clientY) = nullptr;
  void (*acceptFiles)(bool accept) = nullptr;
  // The window's last place and size in a window; false before it was shown. Answers after the
  // window is gone too.
  bool (*placement)(SWindowPlacement& out) = nullptr;
  // Marks drawn over the picture in the window only: skip is on; a notice for a moment.
  void (*showSkipMark)(bool on) = nullptr;
  void (*showNotice)(const std::string& textUtf8) = nullptr;
};

// Installs a back end; a null argument restores the built-in one, which has no real window
// (the headless stand-in records what was asked of it).
void SetWindowBackEnd(const SWindowBackEnd* backEnd);

bool CreateMainWindow(int clientWidth, int clientHeight, const char* titleSjis);
void DestroyMainWindow();
bool MainWindowExists();
void ShowMainWindow();
bool SetMainWindowFullScreen(bool full);
bool MainWindowFullScreen();
void SetMainWindowClientSize(int width, int height);
void PresentScreen(const SScreenImage& screen, int left, int top, int right, int bottom);
void PumpWindowEvents();
// The idle wait of the message loop: until a window event comes or a message is posted, at most
// timeoutMs (the back end's own wait, else the queue's).
void WaitForWindowEvents(int timeoutMs);
void SetMouseCapture(bool captured);
bool MouseCaptured();
void SetCursorPosition(int clientX, int clientY);
void AcceptDroppedFiles(bool accept);
bool AcceptsDroppedFiles();

bool MainWindowPlacement(SWindowPlacement& out);
// Marks over the picture that are the window's, never the screen's (not in saves or
// screenshots): the skip mark while skip is on, and a short notice ("screenshot saved").
void ShowSkipMark(bool on);
void ShowNotice(const std::string& textUtf8);

// A picture laid over the screen each time it is presented (the author's overlay), never drawn
// into the screen itself: given the screen and the rectangle about to be shown, it hands back the
// image to show there instead (of the same size and layout). Empty: the screen is shown as it is.
using PresentOverlay = std::function<const SScreenImage&(const SScreenImage& screen, int left, int top, int right,
                                                         int bottom)>;
void SetPresentOverlay(PresentOverlay overlay);

// How many times PresentScreen was called and the last rectangle (headless dumps and tests).
uint64_t PresentCount();

// The window procedure: messages dispatched from the queue and sent directly reach it.
using WindowProcedure = intptr_t (*)(uint32_t id, uintptr_t wParam, intptr_t lParam);
void SetWindowProcedure(WindowProcedure procedure);
// Calls the window procedure at once on the engine thread (0 when none is set).
intptr_t SendMessage(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0);
// Posts WM_QUIT with the exit code: the message loop ends when it takes it.
void PostQuitMessage(int exitCode);

// Packing of pointer positions, as the window procedure reads them.
inline intptr_t MakePointLParam(int x, int y) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
inline int PointX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int PointY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }
inline uintptr_t MakeWheelWParam(int delta) {
  return static_cast<uintptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16);
}
inline int WheelDelta(uintptr_t wParam) { return static_cast<int16_t>((wParam >> 16) & 0xFFFF); }

// Dropped files: the back end stores the paths (converted to Shift-JIS) and posts WM_DROPFILES
// with the drop's id as wParam; the window procedure takes them (and so finishes the drop).
void PostDroppedFiles(const std::vector<std::string>& pathsUtf8);
bool TakeDroppedFiles(uintptr_t dropId, std::vector<std::string>& pathsSjis);

// Text typed into whatever has the keyboard focus (the text entry box, the name dialog).
// The sink answers false when nothing has the focus.
using TypedTextSink = bool (*)(const std::string& textUtf8);
void SetTypedTextSink(TypedTextSink sink);
// false when nothing has the focus (the text is dropped).
bool DeliverTypedText(const std::string& textUtf8);

// The window's scale on a desktop of usable size desktopWidth x desktopHeight: wanted, or the
// largest that fits (at least 1). A clamp of a scale the player asked for (asked) is said on
// stderr.
int FitScale(int wanted, int clientWidth, int clientHeight, int desktopWidth, int desktopHeight, bool asked);
