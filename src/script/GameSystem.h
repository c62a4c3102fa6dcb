#pragma once
// The engine object: the script, the screen surface, the layer slots, the mask wipe, the wait
// state, the work memory and the text register; and the interpreter that runs the script until
// a command waits.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/Surface.h"
#include "layers/MaskWipe.h"
#include "script/Scenario.h"
#include "script/WorkMemory.h"

class CLayer;  // the layers subsystem fills the slots

// Results of command handlers: how the interpreter goes on.
enum : int {
  kWaitNone = 0,       // the file has no further command
  kWaitRun = 1,        // go on with the next command
  kWaitMessage = 2,    // message wait without time
  kWaitClickOrTime = 3,
  kWaitChoice = 4,
  kWaitAnimation = 5,  // until nothing moves
  kWaitTime = 6,       // timed wait without input
  kWaitMovie = 7,
  kWaitScriptEnd = 8,  // the main script ended
};

class CGameSystem {
 public:
  static constexpr int kLayerSlots = 51;  // slot 0 stays empty
  static constexpr size_t kStateBlockSize = 144;
  static constexpr size_t kTextRegisterSize = 1024;
  static constexpr uint8_t kNoDefaultLayer = 255;

  CGameSystem();
  ~CGameSystem();
  CGameSystem(const CGameSystem&) = delete;
  CGameSystem& operator=(const CGameSystem&) = delete;

  bool LoadMainScript(const char* path) { return scenario->LoadMainScript(path); }
  int RunScript();    // the wait kind that stopped it
  int ExecuteNext();  // one command
  bool SetWaitKind(int kind);  // true when the run loop stops

  // Skip is on: the story runs ("mode" 0) and system flag 90 is set.
  bool IsSkipping() const;
  // Inside RunScript: the shell must not destroy the engine before it returns.
  bool IsRunning() const { return running; }

  // The layers of the current command: slot 1..50, or 0 for none.
  int LayerSlot1() const { return layerSlot1; }
  int LayerSlot2() const { return layerSlot2; }
  CLayer* Layer1() const { return layers[layerSlot1]; }
  CLayer* Layer2() const { return layers[layerSlot2]; }
  // The slot a target names (the default layer standing in for an absent one); 0 for none.
  int ResolveLayer(int32_t target) const;

  const CommandParams& Params() const { return scenario->params; }
  CommandParams& Params() { return scenario->params; }

  // The text register: appends keep it within 1023 bytes.
  void AppendText(const char* text);
  void ClearText() { textRegister[0] = 0; }
  const char* TextRegister() const { return textRegister; }

  // "ret" and the other result variables take decimal text.
  void SetResult(int32_t value) { workMemory.AssignInt("ret", value); }

  // The 144 bytes from replayVoice to the comment text, as saved with games.
  void SaveStateBlock(uint8_t* out) const;
  bool LoadStateBlock(const uint8_t* block, size_t length);

  // In this order (the order of construction).
  std::unique_ptr<CScenario> scenario;
  CSurface screen;                      // 800 x 600
  CLayer* layers[kLayerSlots] = {};     // owned by the layers subsystem once it lands
  std::unique_ptr<CMaskWipe> maskWipe;  // the full-screen wipe
  char replayVoice[64] = {};
  int32_t waitCounter = 0;  // ms left; -1 = no limit; 0 = none
  uint8_t waitingForInput = 0;
  uint8_t waitKind = 0;
  uint8_t reserved1 = 0;
  uint8_t defaultLayer = kNoDefaultLayer;
  uint32_t reserved2 = 0xFF000000;
  uint8_t buttonRangeEnd = 50;
  uint8_t buttonRangeStart = 1;
  char dateText[32] = {};
  char commentText[34] = {};
  CWorkMemory workMemory;
  char textRegister[kTextRegisterSize] = {};
  uint8_t focusRank = 255;
  bool autopilot = false;
  uint32_t autopilotStart = 0;

 private:
  int layerSlot1 = 0;
  int layerSlot2 = 0;
  bool running = false;
};

// Installs the alias expansion as the file lookup's path-macro hook.
void InstallPathMacros();
