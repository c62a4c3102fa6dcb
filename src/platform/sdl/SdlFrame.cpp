// What the window shows: the picture the engine presented, the overlays over it, scaled into the
// window's own surface and sent to the window system only where something changed. Nothing is
// drawn or sent while the window is minimised or hidden; showing it again draws it whole.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sdl/SdlState.h"

namespace {

// Right and bottom edges are exclusive, so rectangles that only touch share nothing: x 0 to 10 and
// x 10 to 15 give x0 = x1 = 10 and the empty rectangle, never one of negative size.
SPixelRect Intersect(const SPixelRect& a, const SPixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest rectangle around both. An empty one is left out, since its zero corner would
// stretch the result to the origin.
SPixelRect Unite(const SPixelRect& a, const SPixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Blends with plain, not premultiplied, alpha and always gives an opaque pixel when it mixes: 200
// over 100 at alpha 128 is (200 * 128 + 100 * 127) / 255 = 150.
inline uint32_t Over(uint32_t below, uint32_t above) {
  const uint32_t a = above >> 24;
  if (a == 0xFF) return above;
  if (a == 0) return below;
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t s = (above >> shift) & 0xFF, d = (below >> shift) & 0xFF;
    out |= ((s * a + d * (255 - a)) / 255) << shift;
  }
  return out;
}

// The frame's rectangle: the picture, then every overlay shown over it.
void ComposeFrame(const SPixelRect& r) {
  const int w = Sdl().pictureWidth;
  // Starting again from the clean picture removes overlays hidden since and keeps translucent ones
  // from being blended twice. The rectangle is not clipped here, so callers pass one inside the
  // picture.
  for (int y = r.y; y < r.y + r.height; ++y) {
    const size_t row = static_cast<size_t>(y) * w;
    std::memcpy(&Sdl().frame[row + r.x], &Sdl().picture[row + r.x], static_cast<size_t>(r.width) * 4);
  }
  for (const SSdlOverlay& o : Sdl().overlays) {
    if (!o.shown) continue;
    const SPixelRect part = Intersect(r, o.where);
    for (int y = part.y; y < part.y + part.height; ++y) {
      // Overlay pixels are packed at the overlay's own width. One that begins at x = -8 is cut at
      // the picture's edge and read from its column 8.
      const uint32_t* src = &o.pixels[static_cast<size_t>(y - o.where.y) * o.where.width + (part.x - o.where.x)];
      uint32_t* dst = &Sdl().frame[static_cast<size_t>(y) * w + part.x];
      for (int x = 0; x < part.width; ++x) dst[x] = Over(dst[x], src[x]);
    }
  }
}

// The window's surface in the scaler's terms; null when the window has none.
SDL_Surface* WindowSurface() {
  // The surface belongs to the window and becomes invalid when that is resized, so it is fetched
  // for each drawing and neither kept nor freed.
  SDL_Surface* surface = SDL_GetWindowSurface(Sdl().window);
  if (!surface) {
    // Said once only, or a window without a surface would repeat it at every frame.
    if (!Sdl().framebufferSaid) std::fprintf(stderr, "velmora: the window cannot be drawn into: %s\n", SDL_GetError());
    Sdl().framebufferSaid = true;
  }
  return surface;
}

// Both formats have the frame's own layout in a 32-bit word, so the scaler can write straight into
// the surface.
bool DirectFormat(const SDL_Surface* s) {
  return s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// Scales the output rectangle into the surface (through a staging buffer when its pixel format
// is not 0xXXRRGGBB).
void ScaleInto(SDL_Surface* surface, const SPixelRect& out) {
  if (out.Empty()) return;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (DirectFormat(surface)) {
    // SDL's pitch counts bytes, the scaler's stride counts pixels.
    Sdl().scaler.Scale(Sdl().frame.data(), Sdl().pictureWidth, static_cast<uint32_t*>(surface->pixels),
                       surface->pitch / 4, out);
  } else {
    // The staging buffer holds just the output rectangle, so its corner goes to the scaler as the
    // origin.
    std::vector<uint32_t> staging(static_cast<size_t>(out.width) * out.height);
    Sdl().scaler.Scale(Sdl().frame.data(), Sdl().pictureWidth, staging.data(), out.width, out, out.x, out.y);
    // Counted in bytes because the pixel size varies: at x 10, y 2 with a pitch of 1600 and 2
    // bytes a pixel, the offset is 2 * 1600 + 10 * 2 = 3220.
    uint8_t* target = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(out.y) * surface->pitch +
                      static_cast<size_t>(out.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(out.width, out.height, SDL_PIXELFORMAT_ARGB8888, staging.data(), out.width * 4,
                      surface->format->format, target, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// Blackens what the scaled picture leaves free. A picture 800 wide at x 100 in a 1000 by 600
// surface of its own height gets bars at x 0 and x 900, each 100 wide; the top and bottom ones
// have no height and are skipped.
void FillBars(SDL_Surface* surface) {
  const SPixelRect& p = Sdl().scaler.Placement();
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const SDL_Rect bars[] = {{0, 0, surface->w, p.y},
                           {0, p.y + p.height, surface->w, surface->h - p.y - p.height},
                           {0, p.y, p.x, p.height},
                           {p.x + p.width, p.y, surface->w - p.x - p.width, p.height}};
  for (const SDL_Rect& r : bars)
    if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, black);
}

}  // namespace

bool WindowCanBeSeen() {
  if (!Sdl().window) return false;
  const Uint32 flags = SDL_GetWindowFlags(Sdl().window);
  return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

void StartPicture(int width, int height) {
  // A new size starts from opaque black, as the screen does.
  Sdl().pictureWidth = width;
  Sdl().pictureHeight = height;
  Sdl().picture.assign(static_cast<size_t>(width) * height, 0xFF000000u);
  // The frame must keep the picture's size, as composing indexes both with the same offsets.
  Sdl().frame = Sdl().picture;
  Sdl().wholeFrameDue = true;
}

// Copies the changed part without showing it; right and bottom are exclusive and the bounds are
// not checked. With a new size, all outside the part stays black until it is stored too.
void StorePicture(const SScreenImage& screen, int left, int top, int right, int bottom) {
  if (screen.width != Sdl().pictureWidth || screen.height != Sdl().pictureHeight) StartPicture(screen.width, screen.height);
  for (int row = top; row < bottom; ++row) {
    // A bottom-up image keeps its last row first: at height 600, row 0 is read from source row
    // 599.
    const int sourceRow = screen.bottomUp ? screen.height - 1 - row : row;
    const uint32_t* src = screen.pixels + static_cast<size_t>(sourceRow) * screen.pitch + left;
    std::memcpy(&Sdl().picture[static_cast<size_t>(row) * screen.width + left], src, static_cast<size_t>(right - left) * 4);
  }
}

void ShowFrame(const SPixelRect& pictureRect, bool full) {
  if (!WindowCanBeSeen() || Sdl().pictureWidth <= 0) {
    // The changed part is not remembered, so the next drawing that succeeds has to be a whole one.
    Sdl().wholeFrameDue = true;
    return;
  }
  SDL_Surface* surface = WindowSurface();
  if (!surface) return;
  // A copy, not a reference: Configure changes the placement, and the old one is compared with the
  // new below.
  const SPixelRect q = Sdl().scaler.Placement();
  const bool resized = Sdl().scaler.OutWidth() != surface->w || Sdl().scaler.OutHeight() != surface->h;
  Sdl().scaler.Configure(Sdl().pictureWidth, Sdl().pictureHeight, surface->w, surface->h, Sdl().options.filter);
  const SPixelRect& p = Sdl().scaler.Placement();
  // A window of a new size (or a picture of a new size) is drawn whole.
  if (full || resized || Sdl().wholeFrameDue || p.x != q.x || p.y != q.y || p.width != q.width ||
      p.height != q.height) {
    ComposeFrame({0, 0, Sdl().pictureWidth, Sdl().pictureHeight});
    FillBars(surface);
    ScaleInto(surface, p);
    SDL_UpdateWindowSurface(Sdl().window);
    Sdl().wholeFrameDue = false;
  } else {
    const SPixelRect changed = Intersect(pictureRect, {0, 0, Sdl().pictureWidth, Sdl().pictureHeight});
    if (changed.Empty()) return;
    ComposeFrame(changed);
    // From here on the rectangle is in the surface's pixels, and only this part is scaled and
    // sent.
    const SPixelRect out = Sdl().scaler.OutputOf(changed);
    ScaleInto(surface, out);
    const SDL_Rect rect{out.x, out.y, out.width, out.height};
    SDL_UpdateWindowSurfaceRects(Sdl().window, &rect, 1);
  }
}

void ShowWholeFrame() { ShowFrame({0, 0, Sdl().pictureWidth, Sdl().pictureHeight}, true); }

// Shows an overlay, or hides it when the pixels are null or too few for the rectangle. The pixels
// are copied, so the caller's vector may go afterwards.
void SetOverlay(ESdlOverlay which, const std::vector<uint32_t>* pixels, const SPixelRect& where) {
  SSdlOverlay& o = Sdl().overlays[which];
  // The old place counts as touched too, or an overlay that moves or shrinks would leave its
  // remains in the window.
  SPixelRect touched = o.shown ? o.where : SPixelRect{};
  o.shown = pixels != nullptr && !where.Empty() &&
            pixels->size() >= static_cast<size_t>(where.width) * static_cast<size_t>(where.height);
  if (o.shown) {
    o.where = where;
    o.pixels = *pixels;
    touched = Unite(touched, where);
  } else {
    o.pixels.clear();
  }
  if (!touched.Empty()) ShowFrame(touched, false);
}

void WindowToPicture(int wx, int wy, int& px, int& py) {
  // Events count in the window's points, the surface in its pixels (they differ on HiDPI).
  int ww = 0, wh = 0;
  if (Sdl().window) SDL_GetWindowSize(Sdl().window, &ww, &wh);
  int sw = 0, sh = 0;
  if (Sdl().window) SDL_GetWindowSizeInPixels(Sdl().window, &sw, &sh);
  // A window resized (or not drawn yet) maps at its new size; it is drawn whole next.
  if (sw > 0 && sh > 0 && (sw != Sdl().scaler.OutWidth() || sh != Sdl().scaler.OutHeight()) && Sdl().pictureWidth > 0) {
    Sdl().scaler.Configure(Sdl().pictureWidth, Sdl().pictureHeight, sw, sh, Sdl().options.filter);
    // Configure has just taken the new size, so ShowFrame would no longer notice the resize by
    // itself.
    Sdl().wholeFrameDue = true;
  }
  const int ow = Sdl().scaler.OutWidth(), oh = Sdl().scaler.OutHeight();
  if (ww > 0 && wh > 0 && ow > 0 && oh > 0 && (ww != ow || wh != oh)) {
    // With a window 800 points wide and a surface of 1600 pixels, x 100 becomes 200. The product
    // is taken in 64 bits so that it cannot overflow.
    wx = static_cast<int>(int64_t(wx) * ow / ww);
    wy = static_cast<int>(int64_t(wy) * oh / wh);
  }
  // The scaler has no output size yet, so the point passes through unchanged.
  if (ow <= 0 || oh <= 0) {
    px = wx;
    py = wy;
    return;
  }
  Sdl().scaler.OutputToPicture(wx, wy, px, py);
}

// The reverse of WindowToPicture, with the steps in reverse order: first to surface pixels, then
// to window points. It uses the size the scaler last took and does not look for a resize.
void PictureToWindow(int px, int py, int& wx, int& wy) {
  const int ow = Sdl().scaler.OutWidth(), oh = Sdl().scaler.OutHeight();
  if (ow <= 0 || oh <= 0) {
    wx = px;
    wy = py;
    return;
  }
  Sdl().scaler.PictureToOutput(px, py, wx, wy);
  int ww = 0, wh = 0;
  if (Sdl().window) SDL_GetWindowSize(Sdl().window, &ww, &wh);
  if (ww > 0 && wh > 0 && (ww != ow || wh != oh)) {
    wx = static_cast<int>(int64_t(wx) * ww / ow);
    wy = static_cast<int>(int64_t(wy) * wh / oh);
  }
}
