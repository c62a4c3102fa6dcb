// The sound commands (ids 78 to 96) go to the sound subsystem's command bodies, bound to the
// running game's work memory and the system memory.

#include "script/CommandsSound.h"

#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/EngineHooks.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "sound/SoundCommands.h"
#include "sound/SoundSystem.h"

namespace {

// Reached only when the sound commands decline an id of theirs: nothing to do.
int Declined(CGameSystem&) { return kWaitRun; }

}  // namespace

SSoundVariables GameSoundVariables(CGameSystem& game) {
  CWorkMemory* work = &game.workMemory;
  SSoundVariables variables;
  variables.getWork = [work](const char* name) { return work->GetInt(name); };
  variables.setWork = [work](const char* name, int32_t value) { work->AssignInt(name, value); };
  variables.setSystem = [](const char* name, int32_t value) {
    if (CSystemMemory* system = SystemMemory()) system->AssignInt(name, value);
  };
  return variables;
}

bool RunSoundCommand(CGameSystem& game) {
  const CommandParams& p = game.Params();
  SEngineHooks& hooks = EngineHooks();
  if (hooks.soundCommand) return hooks.soundCommand(p.commandId, p.target1, p.string, p.number, p.posX, p.posY);
  CSoundCommands commands(GameSoundVariables(game));
  return commands.Run(p.commandId, p.target1, p.string, p.number, p.posX, p.posY);
}

void StartSound() {
  if (EngineHooks().createSoundSystem) {
    EngineHooks().createSoundSystem();
    return;
  }
  const CSystemMemory* system = SystemMemory();
  StartSoundSystem(system ? system->GetInt("mvv") : 0, system ? system->GetInt("mvb") : 0,
                   system ? system->GetInt("mvs") : 0);
}

void RegisterSoundCommands() {
  for (int32_t id = kCmdSoundplay; id <= kCmdVoicevolume; id++) RegisterCommand(id, Declined);
}
