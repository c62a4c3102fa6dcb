/*
 * Connects the sound system to the script interpreter and to the shell's timer by filling their
 * hook tables. The hooks look up the game, the system memory and the sound system at each call
 * instead of keeping pointers, and cope with each being absent: reads give 0, writes and fades do
 * nothing, and the channel lookup gives -1.
 */
#include "app/SoundBinding.h"

#include <memory>

#include "app/Shell.h"
#include "app/ShellServices.h"
#include "script/EngineHooks.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "sound/SoundCommands.h"
#include "sound/SoundSystem.h"

namespace {

// Built on first use and then kept. The lambdas capture nothing, so the object holds no pointer to
// a game that may since have been replaced.
CSoundCommands& Commands() {
  static CSoundCommands commands(SSoundVariables{
      [](const char* name) -> int32_t {
        CGameSystem* game = ShellGame();
        return game ? game->workMemory.GetInt(name) : 0;
      },
      [](const char* name, int32_t value) {
        if (CGameSystem* game = ShellGame()) game->workMemory.AssignInt(name, value);
      },
      [](const char* name, int32_t value) {
        if (CSystemMemory* system = SystemMemory()) system->AssignInt(name, value);
      },
  });
  return commands;
}

}  // namespace

void InstallSoundBinding() {
  SEngineHooks& hooks = EngineHooks();
  hooks.createSoundSystem = [] {
    const CSystemMemory* system = SystemMemory();
    StartSoundSystem(system ? system->GetInt("mvv") : 0, system ? system->GetInt("mvb") : 0,
                     system ? system->GetInt("mvs") : 0);
  };
  hooks.soundCommand = [](int32_t id, int32_t channel, const char* file, int32_t number,
                          int32_t x, int32_t y) {
    return Commands().Run(id, channel, file, number, x, y);
  };
  ShellServices().soundTick = [] {
    if (CSoundSystem* sound = GetSoundSystem()) sound->FadeTick();
  };
}

int SoundStateChannel(uintptr_t wParam) {
  CSoundSystem* sound = GetSoundSystem();
  return sound ? sound->ChannelIndexOf(wParam) : -1;
}
