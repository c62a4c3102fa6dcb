#pragma once
// The layers that take part in pointer input: those of the button range, visited from the
// highest number down (a higher layer lies on top), and the hot buttons the keyboard can focus,
// counted from the lowest number up.

#include <cstdint>

class CLayer;
class CMouseCapture;

struct SButtonRange {
  CLayer* const* layers = nullptr;  // the 51 slots of the engine (slot 0 empty)
  int first = 1;
  int last = 0;  // first > last: no layer
  CMouseCapture* capture = nullptr;  // held by a bar while it is dragged
};

// The range of layers first..last, limited to 1..50.
SButtonRange MakeButtonRange(CLayer* const* layers, int first, int last, CMouseCapture* capture = nullptr);

struct SButtonClick {
  int layer = 0;  // 0: nothing clicked
  int32_t value = 0;  // 1 for a button, the percentage for a bar
};

// Hover: every layer gets the move, also those below a hit. (-1, -1) leaves nothing hot.
void HoverButtons(const SButtonRange& range, int32_t x, int32_t y);
// Press: the first layer that reacts takes it (its number, 0 for none); those below are
// told the press was not theirs.
int PressButtons(const SButtonRange& range, int32_t x, int32_t y);
// Drag: the layers whose image 0 holds the press point follow the pointer.
void DragButtons(const SButtonRange& range, int32_t pressX, int32_t pressY, int32_t x, int32_t y);
// Click: every layer hears the release; the first to answer is the one clicked.
SButtonClick ClickButtons(const SButtonRange& range, int32_t pressX, int32_t pressY, int32_t x, int32_t y);

// The rank of layer n among the hot buttons of the range; -1 when it is not one of them.
int HotButtonRank(const SButtonRange& range, int n);
// The layer number of the hot button of a rank; -1 when there are not that many.
int HotButtonOfRank(const SButtonRange& range, int rank);
