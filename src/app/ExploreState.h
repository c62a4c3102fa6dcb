#pragma once
// The explorer's states: the whole state of a game at a choice, kept to take each option from,
// and the key that tells a state already played.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/ExploreOptions.h"
#include "script/GameSystem.h"

// The snapshot (without thumbnail), the system memory with its read marks and the text register,
// packed together (they are mostly zeros), and what the sound channels play.
struct SKeptGame {
  std::vector<uint8_t> packed;
  uint32_t snapshotLength = 0;
  SSoundChannelState sound[kSoundChannels];
  int fadeStep[kSoundChannels] = {};

  // The memory it takes, for the explorer's bound.
  size_t Bytes() const;
};

void KeepGame(CGameSystem& game, SKeptGame* out);
// The game as it was kept; each sound channel plays again what it played (from its start).
void RestoreGame(CGameSystem& game, const SKeptGame& kept);

// Where the game waits and what it holds: the call stack's files and positions, the wait, the
// work memory, the system values and the flags below the read marks (reading a line changes no
// story). A menu (a system screen: "mode" is not 0) is known by where it waits and the options
// it offers: the settings it changes and the pages it turns make no new story, and keying it by
// them would play the whole story again for every setting.
uint64_t GameStateKey(const CGameSystem& game, const std::vector<SExploreOption>& offered);
