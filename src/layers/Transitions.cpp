// The start of the layer transitions; LayerTick.cpp advances them.
#include "layers/Transitions.h"

#include <algorithm>
#include <utility>

#include "layers/Layer.h"

namespace {

// The tick step is a signed 16-bit field: larger requests take the largest step there is.
int16_t StepField(int32_t step) { return int16_t(std::clamp<int32_t>(step, INT16_MIN, INT16_MAX)); }

// Limits to 0 to 255 before narrowing, so 300 becomes 255 rather than wrapping to 44.
uint8_t Bound(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }

}  // namespace

void StartFade(CLayer& layer, int32_t step, int32_t high, int32_t low) {
  if (!layer.HasVisibleImage()) return;
  layer.transition = TransitionFade;
  layer.transitionStep = StepField(step);
  layer.alphaHigh = high == -1 ? 255 : Bound(high);
  layer.alphaLow = low == -1 ? 0 : Bound(low);
  // A limit of -1 sets the default bound but leaves the opacity alone, so the fade goes on from
  // where it stands. With step -32, high 200 and low 50 the opacity first jumps to 200.
  if (step < 0 && high != -1) layer.SetAlpha(Bound(high));
  if (step >= 0 && low != -1) layer.SetAlpha(Bound(low));
}

void StartCrossFade(CLayer& layer, const char* name, int32_t step, int32_t high, int32_t low) {
  // A step of 0 would never bring the cross-fade to its end.
  layer.transitionStep = StepField(step == 0 ? 1 : step);
  layer.alphaLow = Bound(low);
  layer.alphaHigh = Bound(high);
  layer.transition = TransitionCross;
  // The old picture's place is redrawn even where the new one does not reach.
  layer.dirty.Union(layer.ImageRect(-1));
  CSurface& oldImage = layer.surfaces[1];
  CSurface& newImage = layer.surfaces[0];
  // The old picture must leave image 0 before LoadImage fills it.
  oldImage = std::move(newImage);
  newImage.Destroy();
  layer.LoadImage(name ? name : "", 0, "", 100);
  const bool perPixel = oldImage.HasAlphaChannel();
  // Over an old picture with an alpha channel the new one starts at the low limit; otherwise it
  // starts at the high limit, and the fading old picture uncovers it.
  newImage.alpha = perPixel ? layer.alphaLow : layer.alphaHigh;
  newImage.SetAlphaChannel(perPixel);
  oldImage.alpha = layer.alphaHigh;
  for (CSurface* s : {&newImage, &oldImage}) {
    s->SetVisible(true);
    s->kind = KindImage;
  }
  layer.MarkAllDirty();
}

// Unlike in StartFade, a limit of -1 has no default meaning here: Bound turns it into 0.
void StartBlurIn(CLayer& layer, const char* name, int32_t step, int32_t high, int32_t low) {
  layer.transition = TransitionBlur;
  layer.transitionStep = StepField(step);
  layer.alphaHigh = Bound(high);
  layer.alphaLow = Bound(low);
  if (name && name[0]) {
    layer.ClearImages();
    layer.LoadImage(name, 0, "", 100);
  }
  // Merging comes before the copy, so that both images start out the same.
  layer.Combine(0);
  layer.surfaces[1].CopyFrom(&layer.surfaces[0]);
  const uint8_t start = step < 0 ? layer.alphaHigh : layer.alphaLow;
  layer.surfaces[0].alpha = start;
  layer.surfaces[1].alpha = start;
  layer.SetAlpha(step < 0 ? 255 : 0);
  layer.surfaces[0].SetVisible(true);
  layer.surfaces[1].SetVisible(true);
  layer.MarkAllDirty();
}

// The layer's present place is the centre: x = 100 with amplitude 5 gives 95 and 105 as the
// horizontal limits.
void StartShake(CLayer& layer, int32_t count, int32_t amplitude) {
  // Wrapping arithmetic: an absurd amplitude gives absurd corners, never undefined behaviour.
  const uint32_t a = uint32_t(amplitude);
  layer.motion[0] = int32_t(uint32_t(layer.x) - a);
  layer.motion[1] = int32_t(uint32_t(layer.y) - a);
  layer.motion[2] = int32_t(uint32_t(layer.x) + a);
  layer.motion[3] = int32_t(uint32_t(layer.y) + a);
  layer.motionMode = MotionShake;
  layer.motionCount = uint16_t(count);
}
