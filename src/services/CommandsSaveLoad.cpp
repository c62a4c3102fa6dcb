// The save and load commands: SAMNAIL SAVEDATA LOADDATA SCANDATA RESTORE REBUILD READSYSDAT.
// The bodies are the game services' snapshot slots, save files and system data file.

#include <string>

#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "script/SystemDataFile.h"
#include "services/SaveLoad.h"

namespace {

constexpr int32_t kRebuildDefaultSlot = 9;

// (a,b) names a save file "save<a><b>.dat".
bool HasFilePair(const CommandParams& p) { return p.posX != -1 || p.posY != -1; }

int CommandSamnail(CGameSystem& game) {
  if (CLayer* layer = game.Layer1()) ThumbnailIntoLayer(game, *layer, game.Params().number);
  return kWaitRun;
}

int CommandSavedata(CGameSystem& game) {
  const CommandParams& p = game.Params();
  if (HasFilePair(p)) {
    if (p.string2[0]) game.SetCommentText(p.string2);
    // As LOADDATA (a,b) tells its result, so that a script can say whether the game was saved.
    const bool saved = SaveSlotToFile(game, p.number, SaveFileName(p.posX, p.posY).c_str());
    game.SetResult(saved ? p.posX * 10 + p.posY : -1);
  } else if (p.string[0]) {
    if (p.number == -1)
      SaveCurrentToFile(game, p.string);
    else
      SaveSlotToFile(game, p.number, p.string);
  } else {
    CaptureSlot(game, p.number);
  }
  return kWaitRun;
}

int CommandLoaddata(CGameSystem& game) {
  const CommandParams& p = game.Params();
  if (HasFilePair(p)) {
    const bool loaded = LoadSlotFromFile(game, p.number, SaveFileName(p.posX, p.posY).c_str());
    game.SetResult(loaded ? p.posX * 10 + p.posY : -1);
    return kWaitRun;
  }
  if (p.string[0]) {
    LoadSlotFromFile(game, p.number, p.string);
    return kWaitRun;
  }
  uint32_t length = 0;
  const uint8_t* bytes = game.slots.Get(p.number, &length);
  if (!bytes || !RestoreSnapshot(game, bytes, length, true, true, true)) return kWaitRun;
  if (game.waitKind == kWaitChoice) return kWaitChoice;
  // The command that was waiting when the snapshot was taken runs again. At the first command
  // of a file there is nothing to step back to: the position goes before it instead.
  if (game.scenario->CurrentFrame().command == 0)
    game.scenario->GotoCommand(-1);
  else
    game.scenario->StepCommand(-1, false);
  return kWaitRun;
}

int CommandScandata(CGameSystem& game) {
  const int32_t n = game.Params().number;
  if (CLayer* layer = game.Layer1())
    ScanSlotIntoLayer(game, *layer, n);
  else
    game.SetResult(game.slots.Get(n) ? 1 : 0);
  return kWaitRun;
}

int CommandRestore(CGameSystem& game) {
  uint32_t length = 0;
  if (const uint8_t* bytes = game.slots.Get(game.Params().number, &length))
    RestoreSnapshot(game, bytes, length, false, true, false);
  return kWaitRun;
}

int CommandRebuild(CGameSystem& game) {
  const int32_t n = game.Params().number == -1 ? kRebuildDefaultSlot : game.Params().number;
  if (CLayer* layer = game.Layer1()) RebuildSlotIntoLayer(game, *layer, n);
  return kWaitRun;
}

int CommandReadsysdat(CGameSystem& game) {
  game.SetResult(ReadSystemData(game, game.Params().string) ? 1 : 0);
  return kWaitRun;
}

}  // namespace

void RegisterSaveLoadCommands(CCommandTable& table) {
  table.Register(kCmdSamnail, CommandSamnail);
  table.Register(kCmdSavedata, CommandSavedata);
  table.Register(kCmdLoaddata, CommandLoaddata);
  table.Register(kCmdScandata, CommandScandata);
  table.Register(kCmdRestore, CommandRestore);
  table.Register(kCmdRebuild, CommandRebuild);
  table.Register(kCmdReadsysdat, CommandReadsysdat);
}
