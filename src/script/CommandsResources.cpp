// The archive commands: ARCHIVE builds an archive, OPENARCHIVE mounts one.

#include "resources/Archive.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

namespace {

int CommandArchiveBuild(CGameSystem& game) {
  CommandArchive(game.Params().string);
  return kWaitRun;
}

int CommandArchiveOpen(CGameSystem& game) {
  CommandOpenArchive(game.Params().string);
  return kWaitRun;
}

}  // namespace

void RegisterResourceCommands(CCommandTable& table) {
  table.Register(kCmdArchive, CommandArchiveBuild);
  table.Register(kCmdOpenarchive, CommandArchiveOpen);
}
