/*
 * Turns the layers of a waiting game into options the explorer can click, without changing the
 * game. The choice layers and the button range are walked in layer order, and that order is kept
 * in the lists. Both walks share the caption clean-up and the step that finds a layer's middle;
 * the search for a free point shares only the test for a showing button.
 */
#include "app/ExploreOptions.h"

#include <algorithm>

#include "layers/Button.h"
#include "layers/Layer.h"
#include "layers/MessageWindow.h"
#include "platform/Sjis.h"
#include "script/GameSystem.h"

namespace {

// The text on one line, without the blank lines a button's caption may end with.
std::string OptionText(const char* sjis) {
  std::string text;
  for (char c : SjisToUtf8(sjis)) {
    // Breaks become spaces and runs shrink to one: "\nGo\n\non\n" gives "Go on".
    if (c == '\r' || c == '\n') c = ' ';
    if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
    text += c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool ShowingButton(const CLayer* layer) { return layer && layer->layerType == LayerButton && layer->IsShowing(); }

// The option of a layer, clicked at its middle; false for a layer without an area.
bool OptionOf(const CLayer& layer, std::string text, SExploreOption* out) {
  const Rect r = layer.ScreenRect(-1);
  // An empty rectangle has no point to click, so the layer is left out.
  if (r.Width() <= 0 || r.Height() <= 0) return false;
  *out = SExploreOption{std::move(text), (r.left + r.right) / 2, (r.top + r.bottom) / 2};
  return true;
}

}  // namespace

std::vector<SExploreOption> ChoiceOptions(const CGameSystem& game) {
  std::vector<SExploreOption> out;
  for (int k = kLayerSel1; k <= kLayerSel4; k++) {
    const CLayer* layer = game.layers[k];
    SExploreOption option;
    if (layer && layer->IsShowing() && OptionOf(*layer, OptionText(layer->style.Text()), &option))
      out.push_back(option);
  }
  return out;
}

std::vector<SExploreOption> ButtonOptions(const CGameSystem& game) {
  std::vector<SExploreOption> out;
  const bool story = game.workMemory.GetInt("mode") == 0;
  // The script's range is cut to layers 1 to kLayerCount; a start beyond the end gives an empty
  // list.
  const int last = std::min(kLayerCount, int(game.buttonRangeEnd));
  for (int i = std::max(1, int(game.buttonRangeStart)); i <= last; i++) {
    const CLayer* layer = game.layers[i];
    if (!ShowingButton(layer) || layer->buttonState == kButtonDisabled || (story && layer->bindName[0])) continue;
    std::string text = OptionText(layer->style.Text());
    // A button without a caption still needs a name in the path, such as "layer 12".
    if (text.empty()) text = "layer " + std::to_string(i);
    SExploreOption option;
    if (OptionOf(*layer, text, &option)) out.push_back(option);
  }
  return out;
}

void FreePoint(const CGameSystem& game, int& x, int& y) {
  static const int kCandidates[][2] = {{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 0}, {0, 300}, {799, 300}};
  for (const auto& c : kCandidates) {
    bool free = true;
    // Disabled and bound buttons block a point too, though they may not be offered as options.
    // Right and bottom edges lie outside: a button from 0 to 100 leaves x = 100 free.
    for (int i = 1; i <= kLayerCount && free; i++) {
      const CLayer* layer = game.layers[i];
      if (!ShowingButton(layer)) continue;
      const Rect r = layer->ScreenRect(-1);
      free = !(c[0] >= r.left && c[0] < r.right && c[1] >= r.top && c[1] < r.bottom);
    }
    if (free) {
      x = c[0];
      y = c[1];
      return;
    }
  }
  x = y = 0;
}
