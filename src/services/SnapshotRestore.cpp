// Bringing a snapshot back: the wait state and the layers, the script position, the variables
// with the music they name, the input state; then the whole screen is drawn again.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "layers/Compose.h"
#include "layers/Layer.h"
#include "script/InputState.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "services/SaveLoad.h"
#include "services/SystemModes.h"
#include "sound/SoundCommands.h"
#include "sound/SoundSystem.h"

namespace {

void RestoreVariables(CGameSystem& game, const SSnapshotView& view) {
  const char* before = game.workMemory.GetValue("bgm");
  const std::string bgm = before ? before : "";
  game.workMemory.LoadImage(view.bytes + view.workOffset, CWorkMemory::kImageSize);
  CSoundCommands& sound = game.soundCommands;
  // Music that was already playing goes on without a restart.
  const char* after = game.workMemory.GetValue("bgm");
  if (bgm != (after ? after : "")) sound.ResumeChannel(kChannelMusic);
  sound.ResumeChannel(kChannelAmbience);
  char voice[64];
  std::memcpy(voice, view.StateBlock(), sizeof voice);
  voice[sizeof voice - 1] = 0;
  if (voice[0]) {
    if (CSoundSystem* system = game.sound.get()) {
      system->Stop(kChannelVoice);
      system->Play(kChannelVoice, voice, 1, 100);
    }
  }
}

void RedrawScreen(CGameSystem& game) {
  const Rect whole = game.screen.Bounds();
  if (whole.IsEmpty()) return;
  RenderArea(game.screen, game.layers, whole);
  Present(game.screen, true);
  for (int slot = 1; slot < CGameSystem::kLayerSlots; ++slot)
    if (CLayer* layer = game.layers[slot]) layer->ClearDirty();
}

}  // namespace

bool RestoreSnapshot(CGameSystem& game, const uint8_t* bytes, uint32_t length, bool withScript,
                     bool withState, bool withVariables) {
  if (!RestoreSnapshotState(game, bytes, length, withScript, withState, withVariables)) return false;
  RedrawScreen(game);
  return true;
}

bool RestoreSnapshotState(CGameSystem& game, const uint8_t* bytes, uint32_t length, bool withScript,
                          bool withState, bool withVariables) {
  SSnapshotView view;
  if (!ParseSnapshot(bytes, length, view)) return false;
  std::unique_ptr<CSurface[]> images;
  if (withState) {
    // Every picture first, beside the running game: a snapshot that asks for more than any game
    // shows is refused before anything of the game has changed.
    images = std::make_unique<CSurface[]>(size_t(kLayerCount) * kLayerImageCount);
    int64_t pixels = 0;
    for (int i = 0; i < kLayerCount; ++i) {
      if (!game.layers[i + 1] || view.layerLength[i] == 0) continue;
      if (!CLayer::LoadRecordImages(bytes + view.layerOffset[i], view.layerLength[i], &images[size_t(i) * kLayerImageCount],
                                    &pixels, kMaxSnapshotPixels)) {
        game.report->Warning("the saved game is damaged: its pictures come to more than %lld pixels; it was not loaded",
                             static_cast<long long>(kMaxSnapshotPixels));
        return false;
      }
    }
  }
  if (withState) {
    game.LoadStateBlock(view.StateBlock(), CGameSystem::kStateBlockSize);
    const CSystemMemory* system = &game.systemMemory;
    const int32_t alphaSetting = system ? system->GetInt("alpha") : 0;
    for (int i = 0; i < kLayerCount; ++i) {
      CLayer* layer = game.layers[i + 1];
      if (!layer) continue;
      // A damaged record leaves its layer cleared; a record of length 0 clears it on purpose.
      if (view.layerLength[i] != 0)
        layer->LoadRecord(bytes + view.layerOffset[i], view.layerLength[i], alphaSetting,
                          &images[size_t(i) * kLayerImageCount]);
      else
        layer->LoadRecord(nullptr, 0, alphaSetting);
    }
  }
  // A position record that does not fit leaves the script where it is.
  if (withScript) game.scenario->RestorePosition(bytes + view.positionOffset, view.positionLength);
  if (withVariables) RestoreVariables(game, view);
  if (withState) {
    if (CInputState* input = &game.input) input->ReadImage(bytes + view.inputOffset, CInputState::kImageSize);
  }
  return true;
}
