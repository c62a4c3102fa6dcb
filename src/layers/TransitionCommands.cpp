/*
 * Carries out the fade, cross-fade, character, shake and wipe commands, either by setting layers
 * directly or by starting transitions that run on afterwards. A new picture is loaded before its
 * fade is started, since StartFade ignores a layer without a visible image. The scene's effectOn
 * and skipping flags choose the speed, while the sign of a fade step chooses its direction. Absent
 * layers are passed over or end the command early, and unset window callbacks are skipped.
 */
#include "layers/TransitionCommands.h"

#include <algorithm>
#include <cstdint>

#include "graphics/FilterTable.h"
#include "layers/Compose.h"
#include "layers/Layer.h"
#include "layers/LayerCommands.h"
#include "layers/MaskWipe.h"
#include "layers/Transitions.h"
#include "platform/ScreenSize.h"

namespace {

// Stage positions LEFT, CENTER and RIGHT lie a quarter of the screen width apart.
constexpr int32_t kStageStep = kScreenWidth / 4;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// With "effect" off every transition takes this step: no fade lasts more than 4 ticks.
constexpr int32_t kFastStep = 83;
// At 32 a tick the full range of 255 takes 8 ticks; at kCrossStep it takes 4.
constexpr int32_t kFadeStep = 32;
constexpr int32_t kCrossStep = 64;

const char* Text(const char* s) { return s ? s : ""; }
bool Given(const char* s) { return s && s[0]; }
// Only the pair counts as absent: (-1, 40) is a position with a real x of -1.
bool PositionAbsent(int32_t px, int32_t py) { return px == -1 && py == -1; }

// Only a null table is caught here; the index itself must lie within the table.
CLayer* Slot(const STransitionScene& scene, int i) { return scene.layers ? scene.layers[i] : nullptr; }

void HideNameWindow(const STransitionScene& scene) {
  if (scene.hideNameWindow) scene.hideNameWindow(scene.context);
}

void HideMessageWindow(const STransitionScene& scene) {
  if (scene.hideMessageWindow) scene.hideMessageWindow(scene.context);
}

void HideWindows(const STransitionScene& scene) {
  HideNameWindow(scene);
  HideMessageWindow(scene);
}

// The picture sits centred on the layer position.
void CentreImage(CLayer& layer) {
  layer.surfaces[0].x = -(layer.surfaces[0].width / 2);
  layer.surfaces[0].y = 0;
}

void ApplyLayerFilter(CLayer& layer, const char* name, const uint8_t p[4]) {
  if (!Given(name)) return;
  ApplyNamedFilter(LayerFilterTable(), layer.surfaces[0], name, 0, p);
  layer.MarkAllDirty();
}

// The character fade in of CHRIN and out of CHROUT, twice as fast during skip.
void FadeCharacter(const STransitionScene& scene, CLayer& layer, bool in) {
  const int32_t step = scene.skipping ? 2 * kFadeStep : kFadeStep;
  if (scene.effectOn) {
    StartFade(layer, in ? step : -step, 255, 0);
  } else {
    // With effects off the final opacity is set at once and no transition runs.
    layer.SetAlpha(in ? 255 : 0);
  }
}

void StageLayer(CLayer& layer, int32_t x) {
  layer.SetPosition(x, 0);
  CentreImage(layer);
}

}  // namespace

// The kind and n become a signed step h, positive to fade in and negative to fade out. An h of 0
// starts no fade, but a given file is still loaded and the windows are still hidden in story mode.
bool FadeCommand(const STransitionScene& scene, EFadeKind kind, CLayer* layer, int32_t n,
                 const char* file, const char* filterName, int32_t px, int32_t py) {
  if (!layer) layer = Slot(scene, 1);
  if (!layer) return false;
  int32_t h = 0;
  switch (kind) {
    // n is the size of the step, so 20 gives -20 here and +20 for a fade in; -1 stands for the
    // usual 32.
    case FadeKindOut: h = n == -1 ? -kFadeStep : -n; break;
    case FadeKindIn: h = n == -1 ? kFadeStep : n; break;
    case FadeKindWait: h = 0; break;
    case FadeKindBlackIn:
    case FadeKindBlackOut:
      layer->surfaces[0].colour = kBlack;
      h = kind == FadeKindBlackIn ? kFadeStep : -kFadeStep;
      break;
    case FadeKindWhiteIn:
    case FadeKindWhiteOut:
      layer->surfaces[0].colour = kWhite;
      h = kind == FadeKindWhiteIn ? kFadeStep : -kFadeStep;
      break;
  }
  if (Given(file)) {
    layer->Reset(LayerPlain);
    layer->LoadImage(file, 0, Text(filterName), 100);
  }
  if (h != 0) {
    const bool bounds = !PositionAbsent(px, py);
    // For fades px and py are opacity limits, not a place: (200, 50) fades between 50 and 200. A
    // single -1 is passed on, and StartFade reads it as that limit's default.
    const int32_t high = bounds ? px : 255, low = bounds ? py : 0;
    int64_t step = h > 0 ? kFastStep : -kFastStep;
    // Doubling in 64 bits cannot overflow; the clamp then brings the result back into the 32-bit
    // range StartFade takes. With effects off the skip flag makes no difference.
    if (scene.effectOn) step = scene.skipping ? 2 * int64_t(h) : h;
    StartFade(*layer, int32_t(std::clamp<int64_t>(step, INT32_MIN, INT32_MAX)), high, low);
  }
  if (scene.storyMode) HideWindows(scene);
  // A plain fade in or out holds the script only when it names a file; the other kinds hold it
  // whatever the file.
  return kind == FadeKindOut || kind == FadeKindIn ? Given(file) : true;
}

bool CrossCommand(const STransitionScene& scene, ECrossKind kind, CLayer* layer, int32_t n,
                  const char* file, const char* filterName, int32_t py) {
  if (!layer) return false;
  // Only a change becomes immediate with effects off; the other two kinds still cross-fade, at the
  // fast step. Skipping also overrides a given n with that step.
  if (scene.effectOn || kind != CrossKindChange) {
    const int32_t step = !scene.effectOn ? kFastStep : scene.skipping ? kFastStep : n == -1 ? kCrossStep : n;
    StartCrossFade(*layer, file, step, 255, 0);
    const uint8_t none[4] = {0, 0, 0, 0};
    // The filter has to follow StartCrossFade, which moves the old picture to image 1 and loads
    // the new one into image 0, so only the new picture is filtered.
    ApplyLayerFilter(*layer, filterName, none);
  } else {
    // With effects off the change is immediate, at the layer's former position.
    layer->Reset(LayerPlain);
    layer->LoadImage(Text(file), 0, Text(filterName), 100);
    layer->SetAlpha(255);
  }
  switch (kind) {
    case CrossKindChange:
      CentreImage(*layer);
      HideWindows(scene);
      return true;
    case CrossKindDissolve:
      HideWindows(scene);
      return true;
    case CrossKindPlain:
      if (py == kNamedPositionY) CentreImage(*layer);
      return false;
  }
  return false;
}

// With two layers the characters stand at one and three quarters of the width, and px and py are
// not used. With one layer the position comes from px and py, and secondFile is taken as a filter
// name instead of a picture.
bool ChrInCommand(const STransitionScene& scene, CLayer* first, CLayer* second, const char* file,
                  const char* secondFile, int32_t px, int32_t py, const int32_t box[4]) {
  if (!first) return false;
  first->Reset(LayerPlain);
  first->LoadImage(Text(file), 0, "", 100);
  if (second) {
    StageLayer(*first, kStageStep);
  } else if (py == kNamedPositionY) {
    // px counts quarters of the screen, so 3 gives the place a second character would take. The
    // unsigned product wraps instead of overflowing.
    StageLayer(*first, int32_t(uint32_t(kStageStep) * uint32_t(px)));
  } else if (PositionAbsent(px, py)) {
    StageLayer(*first, kScreenWidth / 2);
  } else {
    // Explicit coordinates go into the image's offset, not into the layer's position.
    first->surfaces[0].x = px;
    first->surfaces[0].y = py;
  }
  if (!second) {
    // Each value keeps only its low 8 bits: 255 stays 255, 256 becomes 0.
    const uint8_t p[4] = {uint8_t(box[0]), uint8_t(box[1]), uint8_t(box[2]), uint8_t(box[3])};
    ApplyLayerFilter(*first, secondFile, p);
  }
  FadeCharacter(scene, *first, true);
  if (second) {
    second->Reset(LayerPlain);
    second->LoadImage(Text(secondFile), 0, "", 100);
    StageLayer(*second, kStageStep * 3);
    FadeCharacter(scene, *second, true);
  }
  HideWindows(scene);
  // With effects off the opacity is already final, so there is nothing to wait for.
  return scene.effectOn;
}

bool ChrOutCommand(const STransitionScene& scene, CLayer* first, CLayer* second) {
  if (!first) return false;
  FadeCharacter(scene, *first, false);
  HideWindows(scene);
  if (second) FadeCharacter(scene, *second, false);
  return true;
}

// The script runs on while the blur plays. Without a file the layer's present picture is blurred.
bool BlurCommand(CLayer* layer, int32_t n, const char* file) {
  if (layer) StartBlurIn(*layer, Given(file) ? file : nullptr, n, 255, 0);
  return false;
}

bool StopCommand(CLayer* layer) {
  if (layer) layer->StopMotion();
  return false;
}

bool ShakeCommand(CLayer* layer, int32_t n) {
  if (!layer) return false;
  // n serves as both length and strength: 5 shakes for 5 ticks by 5 pixels.
  StartShake(*layer, n, n);
  return true;
}

// Shakes the background and both character layers together. Here px is the number of ticks and py
// the amplitude; without them it is 6 ticks by 12 pixels, and only then is the message window
// hidden.
bool TateyureCommand(const STransitionScene& scene, int32_t px, int32_t py) {
  const bool standard = PositionAbsent(px, py);
  for (int i = 1; i <= 3; ++i) {
    CLayer* layer = Slot(scene, i);
    if (!layer) continue;
    if (standard) {
      StartShake(*layer, 6, 12);
    } else {
      StartShake(*layer, px, py);
    }
  }
  if (standard) HideMessageWindow(scene);
  return true;
}

bool AllFadeOutCommand(const STransitionScene& scene, bool toWhite) {
  CLayer* bg = Slot(scene, 1);
  if (!bg) return false;
  bg->surfaces[0].colour = toWhite ? kWhite : kBlack;
  HideWindows(scene);
  bg->SetAlpha(255);
  bg->SetPosition(0, 0);
  // The whole screen frozen into the background; its image keeps the colour it fades towards.
  if (scene.screen) BglockCommand(*scene.screen, scene.layers, 1, 1);
  // These layers are cleared after the freeze, because the frozen background already shows them;
  // cleared earlier, they would be missing from the picture that fades out.
  for (int i = 2; i <= 3; ++i)
    if (CLayer* layer = Slot(scene, i)) layer->ClearImages();
  StartFade(*bg, scene.effectOn ? -kFadeStep : -kFastStep, 255, 0);
  return true;
}

// Falls back to a plain fade to black when no mask set is given, effects are off, or the wipe or
// screen is absent.
bool ExFadeOutCommand(const STransitionScene& scene, CLayer* layer, int32_t n, const char* file,
                      const char* filterName) {
  if (n == -1 || !scene.effectOn || !scene.maskWipe || !scene.screen)
    return AllFadeOutCommand(scene, false);
  CLayer* bg = Slot(scene, 1);
  if (bg) bg->surfaces[0].colour = kBlack;
  HideWindows(scene);
  // The scene is drawn while the layers are still opaque. The loop below then makes them
  // transparent without redrawing, so the screen keeps the old picture for the wipe.
  RenderArea(*scene.screen, scene.layers, scene.screen->Bounds());
  for (int i = 1; i <= 3; ++i)
    if (CLayer* l = Slot(scene, i)) l->SetAlpha(0);
  if (Given(file) && layer) {
    layer->Reset(LayerPlain);
    layer->LoadImage(file, 0, Text(filterName), 100);
    // Image 1 takes the old scene from the screen and image 0 holds the new picture; the wipe is
    // given both.
    layer->surfaces[1].CopyFrom(scene.screen);
    scene.maskWipe->Start(scene.screen, n, &layer->surfaces[1], &layer->surfaces[0]);
  } else {
    scene.maskWipe->Start(scene.screen, n, nullptr, nullptr);
  }
  return true;
}

// Wipes between the pictures of two layers without holding the script; if either layer, the wipe
// or the screen is absent, nothing happens.
bool ExFadeCommand(const STransitionScene& scene, CLayer* first, CLayer* second, int32_t n) {
  if (first && second && scene.maskWipe && scene.screen)
    scene.maskWipe->Start(scene.screen, n, &first->surfaces[0], &second->surfaces[0]);
  return false;
}
