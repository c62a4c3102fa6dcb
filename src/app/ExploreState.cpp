#include "app/ExploreState.h"

#include <algorithm>
#include <cstring>

#include "explore/StateHash.h"
#include "script/Backlog.h"
#include "services/SaveLoad.h"

namespace {

void RestoreSound(CSoundSystem& sound, const SKeptGame& kept) {
  for (int c = 0; c < kSoundChannels; c++) {
    const SSoundChannelState& want = kept.sound[c];
    SSoundChannelState now;
    sound.GetChannelState(c, now);
    const bool same = now.active == want.active && now.playing == want.playing && now.file == want.file &&
                      now.loopCount == want.loopCount;
    if (!same) {
      sound.Stop(c);
      if (want.active && !want.file.empty()) sound.Play(c, want.file.c_str(), uint8_t(want.loopCount), want.volume);
    }
    sound.SetVolume(c, want.volume);
    sound.SetChannelVolume(c, want.channelVolume);
    sound.SetFadeStep(c, kept.fadeStep[c]);
    sound.Pause(c, want.paused);
  }
}

}  // namespace

void KeepGame(CGameSystem& game, SKeptGame* out) {
  out->snapshot = TakeSnapshot(game, &out->length);
  out->system = game.systemMemory;
  std::memcpy(out->textRegister, game.textRegister, sizeof out->textRegister);
  if (const CSoundSystem* sound = game.sound.get()) {
    for (int c = 0; c < kSoundChannels; c++) {
      sound->GetChannelState(c, out->sound[c]);
      out->fadeStep[c] = sound->FadeStep(c);
    }
  }
}

void RestoreGame(CGameSystem& game, const SKeptGame& kept) {
  RestoreSnapshot(game, kept.snapshot.get(), kept.length, true, true, true);
  game.systemMemory = kept.system;
  std::memcpy(game.textRegister, kept.textRegister, sizeof game.textRegister);
  if (game.sound) RestoreSound(*game.sound, kept);
}

uint64_t GameStateKey(const CGameSystem& game, const std::vector<SExploreOption>& offered) {
  CStateHash hash;
  // What lies above the top of the call stack is stale.
  const CScenario& s = *game.scenario;
  for (int i = 0; i <= s.FrameIndex() && i < CScenario::kFrameCount; i++) {
    const ScriptFrame& frame = s.Frame(i);
    hash.Add(frame.fileName, strnlen(frame.fileName, sizeof frame.fileName));
    hash.AddInt(frame.command);
    const int32_t returns = std::clamp(frame.returnCount, 0, ScriptFrame::kReturnDepth);
    hash.Add(frame.returnStack, sizeof(int32_t) * size_t(returns));
  }
  hash.AddInt(game.waitKind);
  const int32_t mode = game.workMemory.GetInt("mode");
  if (mode != 0) {
    hash.AddInt(mode);
    for (const SExploreOption& option : offered) hash.Add(option.text.data(), option.text.size() + 1);
    return hash.Value();
  }
  uint8_t work[CWorkMemory::kImageSize];
  game.workMemory.SaveImage(work);
  hash.Add(work, sizeof work);
  uint8_t system[CSystemMemory::kImageSize];
  game.systemMemory.SaveImage(system);
  hash.Add(system, kReadMarkBase / 8);
  hash.Add(system + CSystemMemory::kFlagBytes, sizeof system - CSystemMemory::kFlagBytes);
  return hash.Value();
}
