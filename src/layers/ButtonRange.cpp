// The button scans over the layers of the button range, and the ranks of the hot buttons.
#include "layers/ButtonRange.h"

#include <algorithm>

#include "layers/Bar.h"
#include "layers/Button.h"
#include "layers/Layer.h"

// Each end is limited on its own, so 0..99 becomes 1..50, while 60..70 becomes 60..50, a range the
// scans pass over without a visit.
SButtonRange MakeButtonRange(CLayer* const* layers, int first, int last, CMouseCapture* capture) {
  SButtonRange range;
  range.layers = layers;
  range.capture = capture;
  range.first = std::max(first, 1);
  range.last = std::min(last, kLayerCount);
  return range;
}

namespace {

CLayer* At(const SButtonRange& range, int n) { return range.layers ? range.layers[n] : nullptr; }

}  // namespace

// The move does not stop at a hit, so a button the pointer has just left returns to normal
// wherever it lies in the stack.
void HoverButtons(const SButtonRange& range, int32_t x, int32_t y) {
  for (int n = range.last; n >= range.first; --n)
    if (CLayer* layer = At(range, n)) OnMouseMove(*layer, x, y);
}

int PressButtons(const SButtonRange& range, int32_t x, int32_t y) {
  int taken = 0;
  for (int n = range.last; n >= range.first; --n) {
    CLayer* layer = At(range, n);
    if (!layer) continue;
    if (taken != 0) {
      // (-1, -1) hits nothing, so a button or bar below the taker clears its dragState and cannot
      // answer the later release with a click.
      OnMouseDown(*layer, -1, -1, range.capture);
    } else if (OnMouseDown(*layer, x, y, range.capture) != kNoHit) {
      taken = n;
    }
  }
  return taken;
}

void DragButtons(const SButtonRange& range, int32_t pressX, int32_t pressY, int32_t x, int32_t y) {
  for (int n = range.last; n >= range.first; --n) {
    CLayer* layer = At(range, n);
    if (layer && layer->HitTest(pressX, pressY, 0)) OnMouseMove(*layer, x, y);
  }
}

SButtonClick ClickButtons(const SButtonRange& range, int32_t pressX, int32_t pressY, int32_t x, int32_t y) {
  SButtonClick click;
  for (int n = range.last; n >= range.first; --n) {
    CLayer* layer = At(range, n);
    if (!layer) continue;
    int answer;
    // Only layers whose image 0 was under the press get the real release point, and only until one
    // has answered. The others are told (-1, -1), which ends their press without a click.
    if (layer->HitTest(pressX, pressY, 0) && click.layer == 0) {
      answer = OnMouseUp(*layer, x, y, range.capture);
    } else {
      answer = OnMouseUp(*layer, -1, -1, range.capture);
    }
    if (answer != kNoHit && click.layer == 0) {
      click.layer = n;
      // A bar answers with its thumb's position: 50 on a track of length 200 gives the value 25.
      click.value = IsBar(*layer) ? GetBarValue(*layer, answer) : 1;
    }
  }
  return click;
}

// With layers 2, 5 and 9 hot, layer 5 has rank 1, and HotButtonOfRank turns 1 back into 5. Ranks
// hold only until a button is shown, hidden or changes state, as both scans count afresh.
int HotButtonRank(const SButtonRange& range, int n) {
  int rank = 0;
  for (int i = range.first; i <= range.last; ++i) {
    CLayer* layer = At(range, i);
    if (!layer || !IsHot(*layer)) continue;
    if (i == n) return rank;
    ++rank;
  }
  return -1;
}

int HotButtonOfRank(const SButtonRange& range, int rank) {
  if (rank < 0) return -1;
  int seen = 0;
  for (int i = range.first; i <= range.last; ++i) {
    CLayer* layer = At(range, i);
    if (!layer || !IsHot(*layer)) continue;
    if (seen == rank) return i;
    ++seen;
  }
  return -1;
}
