/*
 * Runs a script command by command until one has to wait, and keeps the state describing that
 * wait. RunScript steps the scenario, ExecuteParsed hands the parsed command to the sound commands
 * or to a handler from the table, and SetWaitKind turns the returned kind into stopping or going
 * on. Handlers work on the engine object itself, through its parameters, resolved layer slots and
 * memories. When the story is resumed from an input wait, the next RunScript first closes that
 * wait through EndInputWait. The wait state, date and comment are also packed into a fixed block
 * for saved games.
 */
#include "script/GameSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "layers/ScreenSlots.h"
#include "platform/Messages.h"
#include "platform/ReadOn.h"
#include "platform/ScreenSize.h"
#include "platform/Sjis.h"
#include "resources/FileLookup.h"
#include "script/ByteFields.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/StringMap.h"
#include "script/SystemDataFile.h"

// The initializers depend on the declaration order of the members: report reads the services
// already moved in, and soundCommands receives callbacks that use the two memories.
CGameSystem::CGameSystem(const CCommandTable* commandTable, SEngineServices engineServices)
    : commands(commandTable),
      services(std::move(engineServices)),
      report(services.report ? services.report : &ownReport),
      soundCommands(SoundVariables()) {
  workMemory.Clear();
  workMemory.report = report;
  systemMemory.report = report;
  scenario = std::make_unique<CScenario>();
  screen.Init();
  screen.Create(kScreenWidth, kScreenHeight);
  screen.alpha = 255;
  screen.SetAlphaChannel(false);
  // Slot 0 stays null, so Layer1 and Layer2 return null when a command names no layer.
  for (int slot = 1; slot < kLayerSlots; ++slot) {
    ownedLayers[slot] = std::make_unique<CLayer>(slot);
    ownedLayers[slot]->report = report;
    layers[slot] = ownedLayers[slot].get();
  }
  maskWipe = std::make_unique<CMaskWipe>();
  reserved2 = 0xFF000000;
  buttonRangeEnd = 50;
  buttonRangeStart = 1;
  workMemory.ClearFlags();
  SetWaitKind(kWaitRun);
  defaultLayer = kNoDefaultLayer;
  scenario->workMemory = &workMemory;
  scenario->report = report;
  focusRank = 255;
  autopilot = false;
  autopilotStart = 0;
  // Data file names expand this game's path macros while it exists.
  previousMacroHook = SetPathMacroHook([this](const char* name) { return ExpandPathMacros(maps.aliases, name); });
}

CGameSystem::~CGameSystem() {
  // The installed hook captures this object and reads its maps, so the former hook must be back
  // before the members are destroyed.
  SetPathMacroHook(std::move(previousMacroHook));
  mouseCapture.ReleaseIfCaptured();
  // sound is declared after soundCommands and so is destroyed first; detaching keeps soundCommands
  // from holding a dead pointer.
  soundCommands.Attach(nullptr);
  scenario.reset();
  screen.Destroy();
  maskWipe.reset();
}

bool CGameSystem::IsSkipping() const {
  return workMemory.GetInt("mode") == 0 && systemMemory.TestFlag(kSkipFlag);
}

// The fallback clock never jumps when the system time is set. The 32-bit value wraps after about
// 49.7 days, so intervals should be taken by unsigned subtraction.
uint32_t CGameSystem::TickCount() const {
  if (services.tickCount) return services.tickCount();
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

SDateTime CGameSystem::LocalTime() const {
  if (services.localTime) return services.localTime();
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  SDateTime t;
  // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  return t;
}

SSoundVariables CGameSystem::SoundVariables() {
  SSoundVariables variables;
  variables.getWork = [this](const char* name) { return workMemory.GetInt(name); };
  variables.setWork = [this](const char* name, int32_t value) { workMemory.AssignInt(name, value); };
  variables.setSystem = [this](const char* name, int32_t value) { systemMemory.AssignInt(name, value); };
  return variables;
}

void CGameSystem::StartSound() {
  // A second call changes nothing, not even the volumes, which are read only when the system is
  // created.
  if (sound) return;
  sound = std::make_unique<CSoundSystem>();
  sound->report = report;
  sound->Create(systemMemory.GetInt("mvv"), systemMemory.GetInt("mvb"), systemMemory.GetInt("mvs"));
  soundCommands.Attach(sound.get());
}

void CGameSystem::EndInputWait() {
  if (backlog) {
    // Only a line the window really shows is marked: without one the mark would be flag 0.
    if (backlog->IsHeld(backlog->Current())) systemMemory.SetFlag(backlog->GetReadMark(-1));
    backlog->RevealStep(true);
    backlog->ShowWaitIcon(0, 0, false);
  }
  SilenceVoice(sound.get());
  replayVoice[0] = 0;
  input.Reset();
  waitCounter = 0;
  waitingForInput = 0;
  TellStoryReadOn();
}

void CGameSystem::SetCommentText(const char* comment) {
  const size_t limit = sizeof commentText - 1;
  const size_t n = CharSafeLength(comment, limit);
  // The whole field is cleared because SaveStateBlock copies all 34 bytes; otherwise the tail of a
  // longer earlier comment would be saved too. The zeros also end the text.
  std::memset(commentText, 0, sizeof commentText);
  if (n) std::memcpy(commentText, comment, n);
}

void CGameSystem::RefreshDateText() {
  const SDateTime t = LocalTime();
  char text[64];
  // Month and day are padded with blanks, hour and minute with zeros: 7 March 2024, 9:05 gives
  // "2024/ 3/ 7 09:05".
  std::snprintf(text, sizeof text, "%4d/%2d/%2d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  std::memset(dateText, 0, sizeof dateText);
  std::memcpy(dateText, text, std::min(std::strlen(text), sizeof dateText - 1));
}

// RunScript calls this after the handler has returned, so it overwrites whatever the handler left
// in waitCounter for most kinds. The two timed kinds, kWaitClickOrTime and kWaitTime, leave the
// counter untouched: their handler sets the time before returning.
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

namespace {

// The interpreter's running mark and the timer's message, put back however the run ends (the
// explorer ends a branch by throwing out of a command).
class CRunScope {
 public:
  CRunScope(bool& runningFlag, const SEngineServices& engineServices)
      : running(runningFlag), services(engineServices) {
    if (services.setTimerMessage) services.setTimerMessage(0);
    running = true;
  }
  ~CRunScope() {
    // The mark is cleared before the timer message is restored, so the callback already finds the
    // engine not running.
    running = false;
    if (services.setTimerMessage) services.setTimerMessage(kWmTimer);
  }
  CRunScope(const CRunScope&) = delete;
  CRunScope& operator=(const CRunScope&) = delete;

 private:
  bool& running;
  const SEngineServices& services;
};

}  // namespace

// Resumes the script and returns the kind that ended the run. A bound, a quit request or a fatal
// error returns kWaitRun, which otherwise never ends the loop. Once stopped or after a fatal
// error, further calls execute nothing and return the stored waitKind.
int CGameSystem::RunScript() {
  if (stopped || scenario->FatalError()) return waitKind;
  // Outside the story ("mode" not 0) the input wait is not closed here, so backlog, voice and hit
  // regions stay as they are.
  if (workMemory.GetInt("mode") == 0 && (waitKind == kWaitMessage || waitKind == kWaitClickOrTime || waitKind == kWaitChoice)) {
    EndInputWait();
  }
  CRunScope scope(running, services);
  if (services.runStarting) services.runStarting(*this);
  SetWaitKind(kWaitRun);
  int kind;
  long long commandsRun = 0;
  int sinceQuitPoll = 0;
  if (bounds.maxRunSeconds > 0) runStart = std::chrono::steady_clock::now();
  for (;;) {
    // A script that loops without waiting still answers a close request or a quit signal.
    if (services.quitRequested && ++sinceQuitPoll >= kQuitPollCommands) {
      sinceQuitPoll = 0;
      if (services.quitRequested()) {
        kind = kWaitRun;
        break;
      }
    }
    // A file without further commands stops the loop too (it would only spin otherwise); the
    // next run tries again from the same place.
    if (!scenario->StepCommand(+1, true)) {
      if (scenario->FatalError()) {
        kind = kWaitRun;
        break;
      }
      kind = waitKind = kWaitNone;
      break;
    }
    // Checked after parsing but before executing, so the command that meets the bound is not run.
    if (BoundReached(commandsRun)) {
      kind = kWaitRun;
      break;
    }
    ++commandsRun;
    kind = ExecuteParsed();
    if (services.commandDone) services.commandDone(*this, kind);
    // A fatal error ends the run where it stands: the engine ends after it.
    if (scenario->FatalError()) {
      kind = kWaitRun;
      break;
    }
    // Handled before SetWaitKind, which returns false for kWaitNone and would let the loop go on.
    if (kind == kWaitNone) {
      waitKind = kWaitNone;
      break;
    }
    if (SetWaitKind(kind)) break;
  }
  // The settings stored while the script ran are written once, now that it waits.
  FlushSystemData(*this);
  return kind;
}

// The clock is read every few commands: often enough for commands that each take long (a jump
// through a megabyte-long line), rarely enough for the tightest loop.
constexpr long long kClockPollCommands = 4;

// With maxCommands 3, three commands run and the fourth is refused. The time is looked at only
// when commandsRun is 4, 8, 12 and so on, so a run always gets past its first commands. A stop
// request is tested first and sets neither of the two reason marks. stopped is not reset here, so
// the end is final.
bool CGameSystem::BoundReached(long long commandsRun) {
  // One relaxed load per command: cheap enough for the tightest loop a script can make.
  if (bounds.stopRequest && bounds.stopRequest->load(std::memory_order_relaxed) != 0) {
    stopped = true;
  } else if (bounds.maxCommands > 0 && commandsRun >= bounds.maxCommands) {
    stopped = stoppedByCommands = true;
  } else if (bounds.maxRunSeconds > 0 && commandsRun % kClockPollCommands == 0 && commandsRun > 0 &&
             std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count() >=
                 bounds.maxRunSeconds) {
    stopped = stoppedByRunTime = true;
  }
  return stopped;
}

// With default layer 5, target -1 gives 5; without a default it stays -1 and falls out of range,
// giving 0. Targets such as 51 also give 0, so the result is always a valid index into layers.
int CGameSystem::ResolveLayer(int32_t target) const {
  int32_t slot = target;
  if (target == -1 && defaultLayer != kNoDefaultLayer) slot = defaultLayer;
  return slot >= 1 && slot < kLayerSlots ? int(slot) : 0;
}

int CGameSystem::ExecuteParsed() {
  const CommandParams& p = scenario->params;
  // Resolved before commandStarting, so that callback and the handler see the layers of this
  // command.
  layerSlot1 = ResolveLayer(p.target1);
  layerSlot2 = ResolveLayer(p.target2);
  if (services.commandStarting) services.commandStarting(*this);
  // Sound commands are tried first, but only within this id range; when Run returns false, the
  // command still goes to the table. A command without a handler is skipped as kWaitRun.
  if (p.commandId >= kCmdSoundplay && p.commandId <= kCmdVoicevolume &&
      soundCommands.Run(p.commandId, p.target1, p.string, p.number, p.posX, p.posY))
    return kWaitRun;
  CommandHandler handler = commands ? commands->Find(p.commandId) : nullptr;
  return handler ? handler(*this) : kWaitRun;
}

void CGameSystem::AppendText(const char* text) {
  if (!text) return;
  size_t have = std::strlen(textRegister);
  size_t add = std::strlen(text);
  // Text that does not fit is cut: with 1000 bytes held, only 23 more are taken, leaving the last
  // byte for the terminator.
  if (add > kTextRegisterSize - 1 - have) add = kTextRegisterSize - 1 - have;
  std::memcpy(textRegister + have, text, add);
  textRegister[have + add] = 0;
}

// out must hold kStateBlockSize bytes. The fields are placed one by one at fixed offsets,
// independent of the compiler's padding; the last begins at 110 and takes 34 bytes, ending at 144.
// LoadStateBlock must mirror every offset.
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

// A null or short block is refused before anything is changed. The three texts get a forced
// terminator, since the block may fill them to their last byte.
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
