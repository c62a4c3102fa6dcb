/*
 * Keeps the state of the one main window in the current platform and passes requests on to the
 * installed back end. Back-end functions are optional: where one is null, the recorded state still
 * changes and the call counts as done. Window state is used here without a lock, while dropped
 * files and the typed-text sink share the lock of the drop state. Both kinds of input from outside
 * pass through here, drops as a queued message with an id and typed text as a direct call to the
 * sink.
 */
#include "platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/MessageQueue.h"
#include "platform/PlatformState.h"
#include "platform/Sjis.h"

namespace {

using SWindowState = CPlatform::SWindowState;
using SDropState = CPlatform::SDropState;

SWindowState& State() { return CurrentPlatform().window; }
SDropState& Drops() { return CurrentPlatform().drops; }

}  // namespace

void SetWindowBackEnd(const SWindowBackEnd* backEnd) {
  // The table is copied, so the caller's struct need not outlive this call.
  State().backEnd = backEnd ? *backEnd : SWindowBackEnd{};
}

bool CreateMainWindow(int clientWidth, int clientHeight, const char* titleSjis) {
  SWindowState& s = State();
  const std::string title = SjisToUtf8(titleSjis ? titleSjis : "");
  // A refusal by the back end leaves the recorded state as it was; without a create function the
  // window simply counts as existing.
  if (s.backEnd.create && !s.backEnd.create(clientWidth, clientHeight, title)) return false;
  s.exists = true;
  s.fullScreen = false;
  s.clientWidth = clientWidth;
  s.clientHeight = clientHeight;
  return true;
}

void DestroyMainWindow() {
  SWindowState& s = State();
  if (!s.exists) return;
  if (s.backEnd.destroy) s.backEnd.destroy();
  s.exists = false;
  s.captured = false;
  s.acceptFiles = false;
}

bool MainWindowExists() { return State().exists; }

void ShowMainWindow() {
  SWindowState& s = State();
  if (s.exists && s.backEnd.show) s.backEnd.show();
}

bool SetMainWindowFullScreen(bool full) {
  SWindowState& s = State();
  if (!s.exists) return false;
  // The recorded mode changes only after the back end agrees, so MainWindowFullScreen keeps
  // telling the old mode after a failure.
  if (s.backEnd.setFullScreen && !s.backEnd.setFullScreen(full)) return false;
  s.fullScreen = full;
  return true;
}

bool MainWindowFullScreen() { return State().fullScreen; }

void SetMainWindowClientSize(int width, int height) {
  SWindowState& s = State();
  if (!s.exists) return;
  if (s.backEnd.setClientSize) s.backEnd.setClientSize(width, height);
  s.clientWidth = width;
  s.clientHeight = height;
}

void PresentScreen(const SScreenImage& screen, int left, int top, int right, int bottom) {
  SWindowState& s = State();
  if (!s.exists || !screen.pixels) return;
  // Clips the rectangle to the screen: on a 640 wide screen, -10 to 700 becomes 0 to 640. A
  // rectangle left empty is neither counted nor shown, and the overlay is not asked about it.
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > screen.width) right = screen.width;
  if (bottom > screen.height) bottom = screen.height;
  if (left >= right || top >= bottom) return;
  ++s.presents;
  // Held by reference, not copied: the image an overlay hands back must stay valid until the back
  // end has presented it.
  const SScreenImage& shown = s.overlay ? s.overlay(screen, left, top, right, bottom) : screen;
  if (s.backEnd.present) s.backEnd.present(shown, left, top, right, bottom);
}

void SetPresentOverlay(PresentOverlay overlay) { State().overlay = std::move(overlay); }

void PumpWindowEvents() {
  SWindowState& s = State();
  if (s.backEnd.pumpEvents) s.backEnd.pumpEvents();
}

void WaitForWindowEvents(int timeoutMs) {
  SWindowState& s = State();
  if (s.backEnd.waitEvents) {
    s.backEnd.waitEvents(timeoutMs);
  } else {
    WaitMessage(timeoutMs);
  }
}

void SetMouseCapture(bool captured) {
  SWindowState& s = State();
  s.captured = captured && s.exists;
  if (s.exists && s.backEnd.setCapture) s.backEnd.setCapture(captured);
}

bool MouseCaptured() { return State().captured; }

void SetCursorPosition(int clientX, int clientY) {
  SWindowState& s = State();
  if (s.exists && s.backEnd.setCursorPos) s.backEnd.setCursorPos(clientX, clientY);
}

void AcceptDroppedFiles(bool accept) {
  SWindowState& s = State();
  // Unlike the mouse capture, the wish is recorded even when there is no window, but the back end
  // hears of it only while one exists.
  s.acceptFiles = accept;
  if (s.exists && s.backEnd.acceptFiles) s.backEnd.acceptFiles(accept);
}

bool AcceptsDroppedFiles() { return State().acceptFiles; }

bool MainWindowPlacement(SWindowPlacement& out) {
  SWindowState& s = State();
  // No check that the window exists, because the back end can still answer after it is gone.
  return s.backEnd.placement && s.backEnd.placement(out);
}

void ShowSkipMark(bool on) {
  SWindowState& s = State();
  if (s.exists && s.backEnd.showSkipMark) s.backEnd.showSkipMark(on);
}

void ShowNotice(const std::string& textUtf8) {
  SWindowState& s = State();
  if (s.exists && s.backEnd.showNotice) s.backEnd.showNotice(textUtf8);
}

uint64_t PresentCount() { return State().presents; }

void SetWindowProcedure(WindowProcedure procedure) { State().procedure = procedure; }

intptr_t SendMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
  WindowProcedure procedure = State().procedure;
  return procedure ? procedure(id, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode) {
  // Going through unsigned keeps the code to 32 bits: -1 travels as 0xFFFFFFFF instead of being
  // sign-extended on a 64-bit build.
  PostMessage(kWmQuit, static_cast<uintptr_t>(static_cast<unsigned>(exitCode)), 0);
}

void PostDroppedFiles(const std::vector<std::string>& pathsUtf8) {
  if (pathsUtf8.empty()) return;
  SDropState& d = Drops();
  uintptr_t id = 0;
  {
    // The paths are stored before the message is posted, so whoever handles the message finds its
    // drop. The lock is released before posting.
    std::lock_guard<std::mutex> guard(d.lock);
    id = d.nextId++;
    std::vector<std::string>& paths = d.drops[id];
    for (const std::string& p : pathsUtf8) paths.push_back(Utf8ToSjis(p));
  }
  PostMessage(kWmDropFiles, id, 0);
}

bool TakeDroppedFiles(uintptr_t dropId, std::vector<std::string>& pathsSjis) {
  SDropState& d = Drops();
  std::lock_guard<std::mutex> guard(d.lock);
  auto it = d.drops.find(dropId);
  if (it == d.drops.end()) return false;
  // Moving the paths out and erasing the entry means a drop can be taken once; a second call with
  // the same id returns false.
  pathsSjis = std::move(it->second);
  d.drops.erase(it);
  return true;
}

void SetTypedTextSink(TypedTextSink sink) {
  std::lock_guard<std::mutex> guard(Drops().lock);
  Drops().sink = sink;
}

bool DeliverTypedText(const std::string& textUtf8) {
  TypedTextSink sink;
  {
    std::lock_guard<std::mutex> guard(Drops().lock);
    // The sink is copied under the lock and called without it, so a sink may itself call
    // SetTypedTextSink without deadlock.
    sink = Drops().sink;
  }
  if (!sink) return false;
  return sink(textUtf8);
}

int FitScale(int wanted, int clientWidth, int clientHeight, int desktopWidth, int desktopHeight, bool asked) {
  int fits = 1;
  if (clientWidth > 0 && clientHeight > 0) {
    // Whole-number division gives the largest whole scale per axis, and the smaller one wins: 640
    // x 480 on 1920 x 1080 gives min(3, 2) = 2. Wanted 3 then returns 2, and wanted 0 returns 1.
    fits = std::min(desktopWidth / clientWidth, desktopHeight / clientHeight);
    if (fits < 1) fits = 1;
  }
  if (wanted <= fits) return wanted < 1 ? 1 : wanted;
  if (asked) {
    std::fprintf(stderr, "velmora: --scale %d does not fit the %d x %d desktop; using %d\n", wanted,
                 desktopWidth, desktopHeight, fits);
  }
  return fits;
}
