// Taking a choice: the chime, the choices cleared, the answer for the script.
#include "layers/Question.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "services/ButtonScan.h"
#include "sound/SoundCommands.h"
#include "sound/SoundChannel.h"

namespace {

constexpr int kEffectsChannel = 2;  // SE
constexpr int kChoiceChime = 902;

void PlayChime(CGameSystem& game) {
  CWorkMemory* work = &game.workMemory;
  SSoundVariables variables;
  variables.getWork = [work](const char* name) { return work->GetInt(name); };
  variables.setWork = [work](const char* name, int32_t value) { work->AssignInt(name, value); };
  variables.setSystem = [](const char* name, int32_t value) {
    if (CSystemMemory* system = SystemMemory()) system->AssignInt(name, value);
  };
  CSoundCommands(variables).PlayNumbered(kEffectsChannel, kChoiceChime, 1, 100);
}

}  // namespace

void TakeChoice(CGameSystem& game, int k) {
  if (!IsChoiceLayer(k)) return;
  PlayChime(game);
  ClearChoices(game.layers);
  game.workMemory.AssignInt("answer", k - kFirstChoiceLayer);
}
