#pragma once
// One of the 50 layers the screen is stacked from: up to four pictures drawn in order at the
// layer's position, the layer's text style and text, its kind, a running motion and a running
// transition, and the area of the screen it changed since the last composition.

#include <cstdint>
#include <memory>

#include "graphics/Rect.h"
#include "graphics/Surface.h"
#include "graphics/TextStyle.h"

class CFilterTable;

// Slots 1 to 50 hold layers; slot 0 (BASE) never does.
constexpr int kLayerCount = 50;
constexpr int kLayerImageCount = 4;
// The text surface of message windows and text images.
constexpr int kLayerTextImage = 3;
// The fields x to bindName as stored in saved games.
constexpr uint32_t kLayerHeaderSize = 68;
constexpr size_t kBindNameSize = 32;
// Texts are drawn with at most this many characters.
constexpr int kLayerTextLimit = 999;
// Position given as LEFT, CENTER or RIGHT: py carries this marker.
constexpr int32_t kNamedPositionY = -999;

enum : uint8_t {
  MotionNone = 0,
  MotionMove = 1,
  MotionShake = 2,
  MotionAnimate = 3,
  MotionRoll = 4,
  MotionPulse = 5,
  MotionDrift = 6,
};

enum : uint8_t {
  LayerPlain = 0,
  LayerButton = 1,
  LayerMessage = 2,
  LayerVBar = 4,
  LayerHBar = 5,
  LayerTextImage = 6,
};

enum : uint8_t {
  TransitionNone = 0,
  TransitionFade = 1,
  TransitionCross = 2,
  TransitionBlur = 3,
};

// A pressed button is drawn one pixel right and down.
constexpr uint8_t kButtonPressed = 5;
constexpr uint8_t kButtonReset = 255;

// What one image put on the screen at the last composition: where it may have touched pixels
// (its outline and shadow included) and everything else that decides those pixels. An image
// that draws nothing has the empty state.
struct SDrawnImage {
  Rect area;
  uint64_t pixelSerial = 0;
  uint32_t colour = 0;
  uint8_t flags = 0;
  uint8_t alpha = 0;
  bool operator==(const SDrawnImage&) const = default;
};

class CReport;

class CLayer {
 public:
  CLayer();
  explicit CLayer(int32_t slot) : CLayer() { id = slot; }
  CLayer(const CLayer&) = delete;
  CLayer& operator=(const CLayer&) = delete;

  // State (Layer.cpp).
  void Reset(uint8_t type);
  void ClearImages();
  void SetAlpha(uint8_t a);
  uint8_t GetAlpha() const;
  void SetPosition(int32_t nx, int32_t ny);
  void MarkAllDirty();
  void MarkAllDirty(const Rect& rect);
  // Union of the placement of the images with pixels (all for index -1), in layer coordinates.
  Rect ImageRect(int index) const;
  Rect ScreenRect(int index) const;
  bool HitTest(int32_t px, int32_t py, int index) const;
  bool HasVisibleImage() const;
  bool IsShowing() const;
  void Draw(CSurface& dst, const Rect* clip = nullptr) const;
  // Draw clipped to band, leaving dst's dirty area alone: bands that do not overlap may be
  // drawn by several threads at once.
  void DrawBand(CSurface& dst, const Rect& band) const;
  // The pixels its images, their outlines and shadows cover inside area: what drawing it there costs.
  int64_t DrawWork(const Rect& area) const;
  Rect CollectDirty() const;
  void ClearDirty();
  // Screen change tracking of the composition (LayerDrawn.cpp). What image index draws now:
  // opaque says the composition draws it without its alpha channel (the background's picture).
  SDrawnImage DrawnState(int index, bool opaque) const;
  // The screen area of every image whose place, size, visibility, opacity, flags or picture
  // changed since the last call, old place and new, in screen coordinates; the new states are
  // kept for the next call. opaqueImage is the image drawn opaque (-1 for none).
  Rect TakeDrawChanges(int opaqueImage = -1);
  void StopMotion();
  // The image of an index 0 to 3; null otherwise.
  CSurface* Image(int index);
  const CSurface* Image(int index) const;

  // Motions and transitions, one step per timer tick (LayerTick.cpp). True while busy.
  bool Tick();

  // Saved-game record (LayerRecord.cpp). alphaSetting is the system variable "alpha", which sets
  // the opacity of a message window that comes back.
  std::unique_ptr<uint8_t[]> SaveRecord(uint32_t* outLength) const;
  // loadedImages, when given, are the record's four images as LoadRecordImages loaded them: they
  // are moved into the layer instead of being loaded again.
  bool LoadRecord(const uint8_t* record, uint32_t length, int32_t alphaSetting, CSurface* loadedImages = nullptr);
  void RebuildImages(int index);
  // The pixels of the images without a file name that the record makes (filled with their
  // colour at their stored size); 0 for a record whose parts do not fit, which loads nothing.
  static int64_t RecordFillPixels(const uint8_t* record, uint32_t length);
  // Loads the record's four images into images[0..3] as LoadRecord would, touching no layer, and
  // adds their pixels to *pixels; false as soon as *pixels would pass limit (what was loaded
  // stays in images for the caller to drop).
  static bool LoadRecordImages(const uint8_t* record, uint32_t length, CSurface* images, int64_t* pixels,
                               int64_t limit);

  // Picture operations (LayerImage.cpp). A k outside 0 to 3 does nothing.
  // name is a data-file name (its path macros are expanded on lookup); filterName, when not
  // empty, names filters of the filter table applied to image 0.
  bool LoadImage(const char* name, int k, const char* filterName, int32_t zoom);
  bool LoadBitmapData(const uint8_t* bitmap, uint32_t length, int k);
  void FillImage(uint32_t colour, const Rect* rect, int k);
  void FrameImage(uint32_t colour, const Rect* rect, int k);
  void Combine(int k);

  // Text operations (LayerText.cpp).
  void DrawTextLine(const char* text);
  void MakeTextImage(const CTextStyle& textStyle, int32_t sx, int32_t sy, uint32_t shadowColour,
                     bool outline, uint32_t outlineColour);

  int32_t x = 0;
  int32_t y = 0;
  int32_t motion[4] = {0, 0, 0, 0};
  uint8_t motionMode = MotionNone;
  uint8_t motionSpeed = 0;
  uint16_t motionCount = 0;
  uint8_t layerType = LayerPlain;
  uint8_t buttonState = 0;
  uint8_t dragState = 0;
  uint8_t transition = TransitionNone;
  int16_t transitionStep = 0;
  uint8_t alphaHigh = 255;
  uint8_t alphaLow = 0;
  char bindName[kBindNameSize] = {};
  Rect dirty;
  int32_t id = 0;
  CReport* report = nullptr;  // the game's sink: the picture load's Retry/Cancel box
  CSurface surfaces[kLayerImageCount];
  CTextStyle style;

 private:
  // As of the last TakeDrawChanges; not part of the saved record.
  SDrawnImage drawn[kLayerImageCount];

  void TickTransition();
  void TickMotion();
};

// One tick of layers 1 to 50 in order (layers holds 51 slots, slot 0 unused; null slots are
// skipped); true when any of them is busy, which keeps the interpreter's wait for effects going.
bool TickLayers(CLayer* const* layers);

// The filter table that named filters are looked up in (INITFILTER and ADDFILTER fill it).
CFilterTable& LayerFilterTable();

// Draws the frame panel of a style (0 to 3) over a whole image again (buttons install it);
// without one, a rebuilt frame image stays transparent.
