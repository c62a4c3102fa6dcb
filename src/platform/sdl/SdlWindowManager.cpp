// Whether a window manager runs on the display. Full screen on X11 is a request to the window
// manager; on a bare X server nobody answers it, and the window must fill the screen itself.
#include <SDL.h>

#include "platform/sdl/SdlBackEnd.h"

#if defined(VELMORA_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
// Only for X11: on Windows this header brings windows.h along.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

bool SdlWindowManaged(SDL_Window* window) {
#if defined(VELMORA_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  // A window manager keeps its check window on the root window.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool managed = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data && count == 1;
  if (data) XFree(data);
  return managed;
#else
  (void)window;
  return true;  // elsewhere the system's own window manager is always there
#endif
}
