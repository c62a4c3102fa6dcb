#pragma once
// The bodies of the transition and screen-effect commands on parsed and resolved values. A
// null layer means the command's target resolved to no layer. An absent number or coordinate is
// -1, an absent string empty. Each returns true when the interpreter is to wait until no layer
// is busy any more.

#include <cstdint>

class CLayer;
class CMaskWipe;
class CSurface;

// What the commands see of the engine: the layers (51 slots, slot 0 unused), the screen, the
// wipe, the settings that pick the speeds and the two windows they hide.
struct STransitionScene {
  CLayer* const* layers = nullptr;
  CSurface* screen = nullptr;
  CMaskWipe* maskWipe = nullptr;
  bool effectOn = true;    // system variable "effect" is not 0
  bool skipping = false;   // skip mode is on
  bool storyMode = true;   // work variable "mode" is 0
  void* context = nullptr;
  void (*hideNameWindow)(void* context) = nullptr;
  void (*hideMessageWindow)(void* context) = nullptr;
};

enum EFadeKind : uint8_t {
  FadeKindOut,
  FadeKindIn,
  FadeKindWait,
  FadeKindBlackIn,
  FadeKindBlackOut,
  FadeKindWhiteIn,
  FadeKindWhiteOut,
};

enum ECrossKind : uint8_t {
  CrossKindChange,
  CrossKindDissolve,
  CrossKindPlain,
};

// FADEOUT FADEIN FADEWAIT BLACKFADEIN BLACKFADEOUT WHITEFADEIN WHITEFADEOUT; layer is L1 (BG
// when null).
bool FadeCommand(const STransitionScene& scene, EFadeKind kind, CLayer* layer, int32_t n,
                 const char* file, const char* filterName, int32_t px, int32_t py);
// CHANGE DISOLVE CROSS; py is the position's y (kNamedPositionY for LEFT, CENTER, RIGHT).
bool CrossCommand(const STransitionScene& scene, ECrossKind kind, CLayer* layer, int32_t n,
                  const char* file, const char* filterName, int32_t py);
// CHRIN: second is L2, secondFile its picture (the single-quoted string, otherwise the filter).
bool ChrInCommand(const STransitionScene& scene, CLayer* first, CLayer* second, const char* file,
                  const char* secondFile, int32_t px, int32_t py, const int32_t box[4]);
bool ChrOutCommand(const STransitionScene& scene, CLayer* first, CLayer* second);
bool BlurCommand(CLayer* layer, int32_t n, const char* file);
bool StopCommand(CLayer* layer);
bool ShakeCommand(CLayer* layer, int32_t n);
bool TateyureCommand(const STransitionScene& scene, int32_t px, int32_t py);
// ALLFADEOUT: to black with n absent (-1), to white otherwise.
bool AllFadeOutCommand(const STransitionScene& scene, bool toWhite);
// EXFADEOUT: n is the mask set (0 for the masks of letter A).
bool ExFadeOutCommand(const STransitionScene& scene, CLayer* layer, int32_t n, const char* file,
                      const char* filterName);
bool ExFadeCommand(const STransitionScene& scene, CLayer* first, CLayer* second, int32_t n);
