#pragma once
// A 32-bit software picture: pixels stored bottom-up as bytes blue, green, red, alpha (read as
// a little-endian u32: 0xAARRGGBB, not premultiplied), with its placement inside its layer,
// opacity, drawing flags, the last filter applied, its file name and the area changed since
// the screen was last composed. Callers address pixels top-down through PixelRow.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/Rect.h"

static_assert(std::endian::native == std::endian::little,
              "pixels are handled as little-endian 0xAARRGGBB words");

enum : uint8_t {
  kFlagEdge = 0x10,     // one-pixel outline around the picture
  kFlagAlpha = 0x20,    // pixels carry per-pixel alpha
  kFlagShadow = 0x40,   // drop shadow
  kFlagVisible = 0x80,  // takes part in drawing its layer
};

enum : uint32_t {
  KindPlain = 0,
  KindText = 2,
  KindFrame = 3,  // + frame style 0..3
  KindImage = 7,
};

// Size of the bitmap information header kept beside the pixels.
constexpr uint32_t kSurfaceHeaderSize = 40;
// Size of a surface record without its file name.
constexpr uint32_t kSurfaceRecordSize = 40;
constexpr size_t kSurfaceFileNameSize = 256;
// Largest picture we allocate: 16384 pixels a side and 32 Mi pixels (128 MiB) in all.
constexpr int32_t kMaxSurfaceSide = 16384;
constexpr int64_t kMaxSurfacePixels = int64_t(32) << 20;

class CSurface {
 public:
  CSurface() { Init(); }
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;
  CSurface(CSurface&&) = default;
  CSurface& operator=(CSurface&&) = default;

  // Life cycle.
  void Init();
  void Destroy();
  // False (and no pixels) when w or h is not positive or the picture is beyond the pixel cap.
  bool Create(int32_t w, int32_t h);
  void CopyFrom(const CSurface* src);
  bool HasPixels() const { return pixels != nullptr; }
  // Tells pixel buffers apart: every buffer made by Create or CopyFrom gets a number of its own
  // (0 without pixels), so a picture swapped for another is noticed even at the same address.
  uint64_t PixelSerial() const { return pixelSerial; }

  // Address of pixel (x, y) (top-down coordinates), from which count pixels to the right may be
  // used; null when the span is not inside the picture. The next row down lies width pixels lower.
  uint32_t* PixelRow(int32_t x, int32_t y, int32_t count = 1);
  const uint32_t* PixelRow(int32_t x, int32_t y, int32_t count = 1) const;
  uint32_t* Pixels() { return pixels.get(); }
  const uint32_t* Pixels() const { return pixels.get(); }
  size_t PixelCount() const { return pixels ? size_t(width) * size_t(height) : 0; }
  // The 40-byte bitmap information header describing the buffer; null without pixels.
  const uint8_t* Header() const { return header.get(); }

  Rect Bounds() const;
  Rect PlacementRect() const;
  Rect MarkDirty();                  // dirty = Bounds
  Rect MarkDirty(const Rect& rect);  // dirty = rect

  void SetFileName(const char* name);
  void ClearFileName() { fileName[0] = 0; }

  bool HasEdge() const { return (flags & kFlagEdge) != 0; }
  bool HasAlphaChannel() const { return (flags & kFlagAlpha) != 0; }
  bool HasShadow() const { return (flags & kFlagShadow) != 0; }
  bool IsVisible() const { return (flags & kFlagVisible) != 0; }
  void SetEdge(bool on) { SetFlag(kFlagEdge, on); }
  void SetAlphaChannel(bool on) { SetFlag(kFlagAlpha, on); }
  void SetShadow(bool on) { SetFlag(kFlagShadow, on); }
  void SetVisible(bool on) { SetFlag(kFlagVisible, on); }

  // The surface record of saved games: null (and length 0) without pixels.
  std::unique_ptr<uint8_t[]> SaveRecord(uint32_t* outLength) const;
  // Restores from a record (reloading the file or filling with the colour, then re-applying the
  // recorded filter). False, with the surface left empty, on a short or malformed record or
  // when the image cannot be loaded.
  bool LoadRecord(const uint8_t* record, uint32_t length);
  // The same for an owner that draws every pixel of a plain, text or frame image again from
  // its kind right after (a layer does): such an image without a filter is not filled first.
  bool LoadRecordRedrawn(const uint8_t* record, uint32_t length);

  // Simple drawing (SurfaceDraw.cpp). Each does nothing on a surface without pixels.
  void Fill(uint32_t colour);
  void Fill(uint32_t colour, const Rect& rect);
  void SetPixel(uint32_t colour, int32_t x, int32_t y);
  void FrameRect(uint32_t colour);
  void FrameRect(uint32_t colour, const Rect& rect);
  void ChamferFrame(uint32_t colour, int32_t n, uint32_t fillColour);
  void ChamferFrame(uint32_t colour, const Rect& rect, int32_t n, uint32_t fillColour);
  void SetRGB(uint32_t colour);

  // Mask operations of the wipe (SurfaceMask.cpp). mask holds one byte per pixel in the pixels'
  // memory order (bottom row first); a mask shorter than the picture, or pictures of different
  // sizes, leave the surface alone.
  void MaskDarken(const uint8_t* mask, size_t maskLength);
  void MaskMix(const CSurface& first, const uint8_t* mask, size_t maskLength, const CSurface& second);
  void DilateAlpha();

  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t colour = 0xFF000000;
  uint8_t filterType = 0;
  uint8_t filterParam[4] = {0, 0, 0, 0};
  uint8_t flags = kFlagAlpha;
  uint8_t alpha = 0;
  uint32_t kind = KindPlain;
  Rect dirty;
  char fileName[kSurfaceFileNameSize] = {};

 private:
  void SetFlag(uint8_t bit, bool on) { flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit); }
  bool LoadRecordAs(const uint8_t* record, uint32_t length, bool redrawn);

  // Pixel buffers start on a 64-byte boundary so the vector kernels' rows line up with cache lines.
  struct SPixelDelete {
    void operator()(uint32_t* p) const;
  };
  using PixelBuffer = std::unique_ptr<uint32_t[], SPixelDelete>;
  static PixelBuffer AllocatePixels(size_t count);

  std::unique_ptr<uint8_t[]> header;
  PixelBuffer pixels;
  uint64_t pixelSerial = 0;
};
