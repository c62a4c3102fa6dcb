#pragma once
// The button and bar behaviour of a layer: its button state and the images each state shows,
// its reaction to the pointer, and the commands that make a layer a button. A bar (LayerHBar,
// LayerVBar) shares the state and the three pointer handlers; its own parts are in Bar.h.

#include <cstdint>

#include "graphics/Rect.h"

class CLayer;
class CMouseCapture;

// Button states; kButtonPressed (5) and kButtonReset (255) come with the layer.
enum : uint8_t {
  kButtonDisabled = 0,
  kButtonLit = 1,
  kButtonKeep = 2,  // no image change
  kButtonNormal = 3,
  kButtonHot = 4,
};

// Images of a button.
enum : int {
  kButtonImageNormal = 0,
  kButtonImageLit = 1,
  kButtonImageHot = 2,  // image 1 stands in when it has no pixels
  kButtonImageCaption = 3,
};

// What the pointer handlers return when the layer does not react.
constexpr int kNoHit = -1;
// The longest script name a button keeps (bindName holds it with its terminator).
constexpr int kBindNameLength = 31;

void SetButtonState(CLayer& layer, uint8_t state);
// A button that is showing and enabled (state 3 or 4): one the keyboard can focus.
bool IsHot(const CLayer& layer);

// Pointer handlers in screen coordinates; (-1, -1) stands for "not here". A button answers 1;
// a bar answers 1 or, on release after a drag, the thumb's position; kNoHit otherwise.
// A bar being dragged holds the mouse capture (none: the pointer is not held).
int OnMouseDown(CLayer& layer, int32_t x, int32_t y, CMouseCapture* capture = nullptr);
int OnMouseUp(CLayer& layer, int32_t x, int32_t y, CMouseCapture* capture = nullptr);
int OnMouseMove(CLayer& layer, int32_t x, int32_t y);

// CREATEBUTTON. With a file (non-empty), that picture goes into image index (0 when index is
// -1; no picture for an index outside 0..3); without one the button is drawn as two frame
// panels over rect, captioned with body when it is not empty. (px, py) is the button's place;
// (pointerX, pointerY) the pointer, so a button created under it starts out hot.
void CreateButton(CLayer& layer, const char* file, int32_t index, const Rect& rect, const char* body,
                  int32_t px, int32_t py, int32_t pointerX, int32_t pointerY);
// SETBUTTON: false (nothing loaded) for an index outside 0..3.
bool SetButtonImage(CLayer& layer, const char* file, int32_t index);
// CHANGEBUTTON with n: 0 disables, -1 enables, 1 lights; any other n only makes it a button.
void ChangeButton(CLayer& layer, int32_t n, int32_t pointerX, int32_t pointerY);
// BIND: the name is cut to 31 bytes, never in the middle of a two-byte character.
void BindButton(CLayer& layer, const char* file);

// MakeTextSurface: image 3 becomes an empty text image of rect's size at (left - 1, top - 1),
// visible and outlined; the style's text is cleared.
void MakeTextSurface(CLayer& layer, const Rect& rect);
