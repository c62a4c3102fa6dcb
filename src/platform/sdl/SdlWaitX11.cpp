// The idle wait on X11: poll() on the X connection and on an eventfd that a post from another
// thread (the timer's tick) writes to. Cheaper than SDL's own wait, which wakes the engine by an
// X event sent through the X server for every tick.
#include <SDL.h>

#include "platform/MessageQueue.h"
#include "platform/sdl/SdlState.h"

#if defined(VELMORA_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11) && defined(__linux__)
// Only for X11: on Windows this header brings windows.h along.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

void WakeByFd() {
  const uint64_t one = 1;
  if (::write(Sdl().wakeFd, &one, sizeof one) < 0) {
    // Full or gone: the wait ends at its timeout all the same.
  }
}

}  // namespace

bool WaitX11Events(int timeoutMs) {
  if (!Sdl().window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(Sdl().window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  int& wakeFd = Sdl().wakeFd;
  if (wakeFd < 0) wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd < 0) return false;
  // What X has sent already is taken first; the poll then waits for more.
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  // The waker is in place before the queue is looked at: a post after the look ends the poll.
  SetPostWaker(WakeByFd);
  if (QueueEmpty()) {
    pollfd fds[2] = {{ConnectionNumber(info.info.x11.display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    ::poll(fds, 2, timeoutMs);
  }
  SetPostWaker(nullptr);
  uint64_t drained = 0;
  if (::read(wakeFd, &drained, sizeof drained) < 0) {
    // Nothing was written: nothing to drain.
  }
  return true;
}

void CloseX11Wake(SSdlState& state) {
  if (state.wakeFd >= 0) ::close(state.wakeFd);
  state.wakeFd = -1;
}

#else

bool WaitX11Events(int) { return false; }

void CloseX11Wake(SSdlState&) {}

#endif
