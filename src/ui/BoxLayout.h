#pragma once
// The engine's own message box, the portable half: where the caption, the wrapped text and the
// buttons of the box's kind go, which button a point or a key picks, and the painting of the box
// into a pixel buffer with the engine's glyphs. A back end shows the buffer over its window and
// runs the box's little event loop with these rules.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

struct SBoxRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct SBoxButton {
  int answer = kIdOk;
  std::string label;  // Shift-JIS: "OK", "キャンセル", "再試行"
  SBoxRect rect;
};

struct SBoxLayout {
  int width = 0, height = 0;  // the whole box; everything below is relative to its top left
  int textSize = 0;           // cell height of the caption and the text
  SBoxRect captionBar;
  std::string caption;             // Shift-JIS, cut to fit the bar
  std::vector<std::string> lines;  // Shift-JIS, wrapped to the text width
  int textX = 0, textY = 0, lineHeight = 0;
  unsigned icon = 0;  // the box's icon kind (kMbIconError ...), 0 for none
  SBoxRect iconRect;  // left of the text; empty without an icon
  std::vector<SBoxButton> buttons;  // left to right
  int defaultButton = 0;  // index Return picks at first
  int cancelButton = 0;   // index Escape and closing the box pick
};

// The box for a record, at most maxWidth x maxHeight pixels (the logical screen it covers):
// text lines past the height are left out.
SBoxLayout LayoutMessageBox(const SMessageBoxRecord& box, int maxWidth, int maxHeight);

// The pen advance of the Shift-JIS text in the box's fixed-advance layout (half a cell for ASCII).
int BoxTextWidth(const std::string& sjis, int size);
// The text split at line feeds and wrapped to width (at a space where an ASCII word would be cut).
std::vector<std::string> WrapBoxText(const std::string& sjis, int size, int width);

// The index of the button under (x, y) in box coordinates; -1 for none.
int BoxButtonAt(const SBoxLayout& layout, int x, int y);

// The box's keys: what a key does to the focused button index.
enum EBoxKey { BoxKeyLeft, BoxKeyRight, BoxKeyNext, BoxKeyReturn, BoxKeyEscape };
struct SBoxKeyResult {
  int focus = 0;
  bool answered = false;
  int answer = 0;
};
SBoxKeyResult BoxKey(const SBoxLayout& layout, int focus, EBoxKey key);

// Paints the box into pixels (0xAARRGGBB, width x height of the layout, top row first, opaque):
// frame, caption bar, icon, text and buttons; the focused button is marked, the pressed one sunk.
// False when no font could be opened (the box is painted without text).
bool PaintMessageBox(const SBoxLayout& layout, int focus, int pressed, std::vector<uint32_t>& pixels);

// Paints the icon of a kind (kMbIconError, kMbIconQuestion, kMbIconWarning, kMbIconInformation)
// into rect of pixels (a buffer stride pixels wide), blended over what is there: a red disc with
// a cross, a blue disc with a question mark, a yellow triangle with an exclamation mark, a blue
// disc with an i. Nothing for another kind.
void PaintBoxIcon(unsigned icon, const SBoxRect& rect, std::vector<uint32_t>& pixels, int stride);

// A short line of Shift-JIS text on a dark, half-transparent plate, for the notices the window
// draws over the picture (the skip mark, a screenshot taken): width x height pixels 0xAARRGGBB.
// False when no font could be opened (the plate is painted without text).
bool PaintNotice(const std::string& sjis, int size, std::vector<uint32_t>& pixels, int& width, int& height);
