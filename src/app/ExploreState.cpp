/*
 * Packs a running game into one SKeptGame, puts it back later, and hashes what tells two waiting
 * games apart. KeepGame and RestoreGame share an unmarked layout: snapshot, system memory image,
 * text register, in that order, so a change to one needs the same change in the other. Sound
 * travels beside the packed bytes, channel by channel. GameStateKey reads the live game and not
 * the packed copy.
 */
#include "app/ExploreState.h"

#include <algorithm>
#include <cstring>

#include "app/ZeroRuns.h"
#include "explore/StateHash.h"
#include "script/Backlog.h"
#include "services/SaveLoad.h"

namespace {

// A channel whose activity, file and loop count already match is left running, not restarted;
// volumes, fade step and pause are set either way.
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

size_t SKeptGame::Bytes() const {
  // Capacity is counted, not size, because that is what the vector holds on to; KeepGame shrinks
  // it for the same reason.
  size_t bytes = sizeof(SKeptGame) + packed.capacity();
  for (const SSoundChannelState& channel : sound) bytes += channel.file.capacity();
  return bytes;
}

void KeepGame(CGameSystem& game, SKeptGame* out) {
  // A kept state is only restored: its snapshot needs no thumbnail.
  uint32_t length = 0;
  const std::unique_ptr<uint8_t[]> snapshot = TakeSnapshot(game, &length, false);
  uint8_t system[CSystemMemory::kImageSize];
  game.systemMemory.SaveImage(system);
  out->packed.clear();
  // Only this length is stored, since the other two parts have fixed sizes; without a snapshot it
  // is 0 and the system image comes first.
  out->snapshotLength = snapshot ? length : 0;
  if (snapshot) PackZeroRuns(snapshot.get(), length, out->packed);
  PackZeroRuns(system, sizeof system, out->packed);
  PackZeroRuns(reinterpret_cast<const uint8_t*>(game.textRegister), sizeof game.textRegister, out->packed);
  out->packed.shrink_to_fit();
  if (const CSoundSystem* sound = game.sound.get()) {
    for (int c = 0; c < kSoundChannels; c++) {
      sound->GetChannelState(c, out->sound[c]);
      out->fadeStep[c] = sound->FadeStep(c);
    }
  }
}

void RestoreGame(CGameSystem& game, const SKeptGame& kept) {
  const size_t systemAt = kept.snapshotLength;
  const size_t registerAt = systemAt + CSystemMemory::kImageSize;
  std::vector<uint8_t> bytes(registerAt + sizeof game.textRegister);
  // Unpacking comes before any change to the game, so a failure here leaves it as it was.
  if (!UnpackZeroRuns(kept.packed, bytes.data(), bytes.size())) return;
  // The explorer never shows the screen: it is not drawn again.
  RestoreSnapshotState(game, bytes.data(), kept.snapshotLength, true, true, true);
  game.systemMemory.LoadImage(bytes.data() + systemAt, CSystemMemory::kImageSize);
  std::memcpy(game.textRegister, bytes.data() + registerAt, sizeof game.textRegister);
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
    // The count is bounded before it sizes the read: -1 hashes no return entries.
    const int32_t returns = std::clamp(frame.returnCount, 0, ScriptFrame::kReturnDepth);
    hash.Add(frame.returnStack, sizeof(int32_t) * size_t(returns));
  }
  hash.AddInt(game.waitKind);
  const int32_t mode = game.workMemory.GetInt("mode");
  if (mode != 0) {
    hash.AddInt(mode);
    // The extra byte is the string's terminating zero, which keeps "ab", "c" apart from "a", "bc".
    for (const SExploreOption& option : offered) hash.Add(option.text.data(), option.text.size() + 1);
    return hash.Value();
  }
  uint8_t work[CWorkMemory::kImageSize];
  game.workMemory.SaveImage(work);
  hash.Add(work, sizeof work);
  uint8_t system[CSystemMemory::kImageSize];
  game.systemMemory.SaveImage(system);
  // Flags are bits, eight to a byte; the bytes from here up to kFlagBytes are left out.
  hash.Add(system, kReadMarkBase / 8);
  hash.Add(system + CSystemMemory::kFlagBytes, sizeof system - CSystemMemory::kFlagBytes);
  return hash.Value();
}
