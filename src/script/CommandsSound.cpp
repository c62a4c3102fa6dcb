// The sound commands (ids 78 to 96) run in the interpreter through the engine's sound commands
// (CGameSystem::soundCommands); their ids stand in the table so that every id has a handler.

#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

namespace {

// Reached only when the sound commands decline an id of theirs: nothing to do.
int Declined(CGameSystem&) { return kWaitRun; }

}  // namespace

void RegisterSoundCommands(CCommandTable& table) {
  for (int32_t id = kCmdSoundplay; id <= kCmdVoicevolume; id++) table.Register(id, Declined);
}
