#pragma once
// The message window: the layer a story line is revealed in character by character, the name
// plate beside it and the blinking wait icon behind a complete line; and the set-up commands of
// its text area and font. The backlog holds one CMessageWindow and feeds it its current line.
//
// Nothing here reads the engine's variables: callers pass the settings ("speed", "auto",
// "alpha", skip) they read, so the layers stay below the script engine.

#include <cstdint>

class CLayer;

// Fixed layer roles.
enum : int {
  kLayerSel1 = 5,
  kLayerSel4 = 8,
  kLayerMesWin = 9,
  kLayerNameWin = 10,
  kLayerWaitIcon = 12,
  kLayerSaveButton = 14,
  kLayerLoadButton = 15,
  kLayerConfigButton = 16,
  kLayerQSaveButton = 17,
  kLayerQLoadButton = 18,
  kLayerSkipButton = 19,
  kLayerAutoReadButton = 20,
  kLayerViewButton = 21,
  kLayerBacklogButton = 22,
};

// Button states the message window gives its system buttons.
enum : uint8_t {
  kSystemButtonDisabled = 0,
  kSystemButtonLit = 1,
  kSystemButtonEnabled = 3,
};

// Characters drawn per step when skipping, for an older entry, and for a forced completion.
constexpr int32_t kRevealFastStep = 255;
// "speed" 100 draws the whole line in one step.
constexpr int32_t kRevealWholeStep = 25500;
// The wait icon sits this many pixels above the pen position behind the last character.
constexpr int32_t kWaitIconLift = 6;

// What one reveal step reads besides the window's own state.
struct SRevealSettings {
  int32_t speed = 0;         // "speed", 0..100
  bool fastForward = false;  // skip flag set, or an entry other than the newest is shown
  bool autoRead = false;     // "auto" non-zero: the wait icon shows its auto image
};

class CMessageWindow {
 public:
  // One step of the reveal. lineShown: there is a current entry with text. True when something
  // was drawn or the line was found complete now.
  bool RevealStep(bool force, bool lineShown, const SRevealSettings& settings);
  // Shows the wait icon at the pen offset (dx, dy) inside the text image, or hides it.
  void ShowWaitIcon(int32_t dx, int32_t dy, bool show, bool autoRead);
  // Puts a line into the text image: revealed step by step, or drawn whole at once. An empty
  // or null text hides the message layer.
  void ShowLine(const char* text, bool reveal);
  // The name plate shows displayName; null or empty hides it.
  void ShowName(const char* displayName);
  bool IsRevealing() const { return revealing != 0; }

  CLayer* messageLayer = nullptr;
  CLayer* nameLayer = nullptr;
  CLayer* waitIconLayer = nullptr;
  int32_t revealing = 0;
  int32_t revealed = 0;
  bool voicePlaying = false;
  bool revealPending = false;
  bool waitIconShown = false;         // the icon blinks at the end of the line
  bool iconHiddenWithWindow = false;  // hiding the window hid it: showing it brings it back
  int32_t idleTicks = 0;
  uintptr_t owner = 0;  // wParam of MsgTextDone: the object holding this window
};

// SETTEXTAREA: clears the style's text and gives the layer an empty text image of the box's
// size at (left - 1, top - 1), visible and outlined. A box without area leaves no text image.
void MakeTextSurface(CLayer* layer, const int32_t box[4]);
// CREATEMESWIN's part on the layer: type LayerMessage, the picture (when named) in image 0 at
// 100 %, text aligned left.
void ResetMessageLayer(CLayer* layer, const char* file);
// SETTEXTALIGN with a pair: only LEFT (1), CENTER (2) and RIGHT (3) given as keywords act.
void SetTextAlignCommand(CLayer* layer, int32_t posX, int32_t posY);
// SETFONT: a non-empty face replaces the face; size, bold and italic change when not -1.
void SetFontCommand(CLayer* layer, const char* face, int32_t size, int32_t bold, int32_t italic);
void SetTextColorCommand(CLayer* layer, int32_t colour);
// SETTEXTEDGE: the text image is outlined exactly when n is 1.
void SetTextEdgeCommand(CLayer* layer, int32_t n);

// How ShowMessageWindow shows the system buttons.
struct SWindowLook {
  int32_t alphaSetting = 0;  // "alpha": the window picture gets 2 x (alpha + 14), 8 bits kept
  bool skipLit = false;
  bool autoLit = false;
};
// The layer work of ShowMessageWindow (layers holds 51 slots, any may be null): layer 9's
// picture and the nine system buttons shown, or those with the name plate, the choices and the
// wait icon hidden.
void ShowMessageWindowLayers(CLayer* const* layers, CMessageWindow& window, bool on, const SWindowLook& look);
// The name plate (layer 10) at full opacity when shown, transparent otherwise.
void ShowNameWindowLayer(CLayer* const* layers, bool show);
