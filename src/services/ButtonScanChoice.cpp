// Taking a choice: the chime, the choices cleared, the answer for the script.
#include "layers/Question.h"
#include "script/GameSystem.h"
#include "services/ButtonScan.h"
#include "sound/SoundCommands.h"
#include "sound/SoundChannel.h"

namespace {

constexpr int kEffectsChannel = 2;  // SE
constexpr int kChoiceChime = 902;

void PlayChime(CGameSystem& game) {
  game.soundCommands.PlayNumbered(kEffectsChannel, kChoiceChime, 1, 100);
}

}  // namespace

void TakeChoice(CGameSystem& game, int k) {
  if (!IsChoiceLayer(k)) return;
  PlayChime(game);
  ClearChoices(game.layers);
  game.workMemory.AssignInt("answer", k - kFirstChoiceLayer);
}
