#include "script/GameSystem.h"

#include <cstring>
#include <string>

#include "layers/ScreenSlots.h"
#include "platform/Messages.h"
#include "resources/FileLookup.h"
#include "script/ByteFields.h"
#include "script/CommandIds.h"
#include "script/CommandsSound.h"
#include "script/Dispatcher.h"
#include "script/EngineHooks.h"
#include "script/StringMap.h"
#include "script/SystemMemory.h"

void InstallPathMacros() {
  SetPathMacroHook([](const char* name) { return std::string(ExpandPathMacros(name)); });
}

CGameSystem::CGameSystem() {
  // The input state and the 50 layers come with their subsystems; their places in the
  // construction order are here.
  workMemory.Clear();
  scenario = std::make_unique<CScenario>();
  screen.Init();
  screen.Create(800, 600);
  screen.alpha = 255;
  screen.SetAlphaChannel(false);
  maskWipe = std::make_unique<CMaskWipe>();
  reserved2 = 0xFF000000;
  buttonRangeEnd = 50;
  buttonRangeStart = 1;
  workMemory.ClearFlags();
  SetWaitKind(kWaitRun);
  defaultLayer = kNoDefaultLayer;
  scenario->workMemory = &workMemory;
  focusRank = 255;
  autopilot = false;
  autopilotStart = 0;
  InstallPathMacros();
}

CGameSystem::~CGameSystem() {
  scenario.reset();
  screen.Destroy();
  maskWipe.reset();
  // The three screens kept by SAVESCREEN go with the engine.
  ScreenSlots().Clear();
}

bool CGameSystem::IsSkipping() const {
  const CSystemMemory* system = SystemMemory();
  return workMemory.GetInt("mode") == 0 && system && system->TestFlag(90);
}

bool CGameSystem::SetWaitKind(int kind) {
  waitKind = uint8_t(kind);
  switch (kind) {
    case kWaitRun:
      waitCounter = 0;
      waitingForInput = 0;
      return false;
    case kWaitMessage:
      waitCounter = -1;
      waitingForInput = 1;
      return true;
    case kWaitClickOrTime:
      waitingForInput = 1;
      return true;
    case kWaitChoice:
    case kWaitMovie:
    case kWaitScriptEnd:
      waitCounter = 0;
      waitingForInput = 0;
      return true;
    case kWaitAnimation:
      waitCounter = -1;
      waitingForInput = 0;
      return true;
    case kWaitTime:
      waitingForInput = 0;
      return true;
    default:
      return false;
  }
}

int CGameSystem::RunScript() {
  SEngineHooks& hooks = EngineHooks();
  if (workMemory.GetInt("mode") == 0 && (waitKind == kWaitMessage || waitKind == kWaitClickOrTime || waitKind == kWaitChoice)) {
    if (hooks.endInputWait) hooks.endInputWait(*this);
  }
  if (hooks.setTimerMessage) hooks.setTimerMessage(0);
  running = true;
  SetWaitKind(kWaitRun);
  int kind;
  for (;;) {
    kind = ExecuteNext();
    // A file without further commands stops the loop too (it would only spin otherwise); the
    // next run tries again from the same place.
    if (kind == kWaitNone) {
      waitKind = kWaitNone;
      break;
    }
    if (SetWaitKind(kind)) break;
  }
  running = false;
  if (hooks.setTimerMessage) hooks.setTimerMessage(kWmTimer);
  return kind;
}

int CGameSystem::ResolveLayer(int32_t target) const {
  int32_t slot = target;
  if (target == -1 && defaultLayer != kNoDefaultLayer) slot = defaultLayer;
  return slot >= 1 && slot < kLayerSlots ? int(slot) : 0;
}

int CGameSystem::ExecuteNext() {
  if (!scenario->StepCommand(+1, true)) return kWaitNone;
  const CommandParams& p = scenario->params;
  layerSlot1 = ResolveLayer(p.target1);
  layerSlot2 = ResolveLayer(p.target2);
  if (p.commandId >= kCmdSoundplay && p.commandId <= kCmdVoicevolume && RunSoundCommand(*this)) return kWaitRun;
  CommandHandler handler = FindCommandHandler(p.commandId);
  return handler ? handler(*this) : kWaitRun;
}

void CGameSystem::AppendText(const char* text) {
  if (!text) return;
  size_t have = std::strlen(textRegister);
  size_t add = std::strlen(text);
  if (add > kTextRegisterSize - 1 - have) add = kTextRegisterSize - 1 - have;
  std::memcpy(textRegister + have, text, add);
  textRegister[have + add] = 0;
}

void CGameSystem::SaveStateBlock(uint8_t* out) const {
  std::memcpy(out, replayVoice, 64);
  PutInt32(out + 64, waitCounter);
  out[68] = waitingForInput;
  out[69] = waitKind;
  out[70] = reserved1;
  out[71] = defaultLayer;
  PutInt32(out + 72, int32_t(reserved2));
  out[76] = buttonRangeEnd;
  out[77] = buttonRangeStart;
  std::memcpy(out + 78, dateText, 32);
  std::memcpy(out + 110, commentText, 34);
}

bool CGameSystem::LoadStateBlock(const uint8_t* block, size_t length) {
  if (!block || length < kStateBlockSize) return false;
  std::memcpy(replayVoice, block, 64);
  replayVoice[63] = 0;
  waitCounter = GetInt32(block + 64);
  waitingForInput = block[68];
  waitKind = block[69];
  reserved1 = block[70];
  defaultLayer = block[71];
  reserved2 = uint32_t(GetInt32(block + 72));
  buttonRangeEnd = block[76];
  buttonRangeStart = block[77];
  std::memcpy(dateText, block + 78, 32);
  dateText[31] = 0;
  std::memcpy(commentText, block + 110, 34);
  commentText[33] = 0;
  return true;
}
