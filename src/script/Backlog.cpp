/*
 * Holds the latest messages with their voice, speaker and read mark in ring buffers, and drives
 * the message window from them. Message numbers keep growing while the slot is the number modulo
 * kBacklogEntries, so the getters first resolve a number to one still held. AddMessage stores an
 * entry and shows it through the same ShowEntry that can bring back an older one. Settings and
 * sound come from the attached game; without one, settings read as 0 and no voice plays.
 */
#include "script/Backlog.h"

#include <cstdio>
#include <cstring>

#include "layers/Layer.h"
#include "script/GameSystem.h"
#include "script/StringMap.h"
#include "script/SystemMemory.h"
#include "sound/SoundSystem.h"

const char kMaleSpeakersFile[] = "speakers.txt";

namespace {

// "【" and "】" in Shift-JIS.
const char kNameOpen[] = "\x81\x79";
const char kNameClose[] = "\x81\x7a";


// Null is stored as an empty string. The rest of the field is zeroed so that nothing of the slot's
// previous entry remains behind a shorter text.
void StoreCut(char* field, size_t size, const char* value) {
  if (!value) value = "";
  CopySjisCut(field, size, value, std::strlen(value));
  std::memset(field + std::strlen(field), 0, size - std::strlen(field));
}

}  // namespace

CBacklog::CBacklog() {
  window.owner = reinterpret_cast<uintptr_t>(this);
  // Clear does not touch window.revealing, so that is set separately below.
  Clear();
  window.revealing = 0;
}

// The layer pointers are copied at this moment, so Attach or SetLayers has to run again if the
// game replaces its layers. Passing null clears them, so that no pointer to the former game's
// layers is kept.
void CBacklog::Attach(CGameSystem* g) {
  game = g;
  if (!game) {
    SetLayers(nullptr, nullptr, nullptr);
    return;
  }
  SetLayers(game->layers[kLayerMesWin], game->layers[kLayerNameWin], game->layers[kLayerWaitIcon]);
}

void CBacklog::SetLayers(CLayer* message, CLayer* name, CLayer* waitIcon) {
  window.messageLayer = message;
  window.nameLayer = name;
  window.waitIconLayer = waitIcon;
}

void CBacklog::Clear() {
  std::memset(text, 0, sizeof(text));
  std::memset(voice, 0, sizeof(voice));
  std::memset(speaker, 0, sizeof(speaker));
  for (int32_t& mark : readMark) mark = -1;
  newest = oldest = current = -1;
  window.revealed = 0;
}

void CBacklog::AddMessage(const char* line, int32_t number, const char* speakerName, const char* voiceName) {
  // The counter never wraps; a log that reached the end of the numbers starts afresh.
  if (newest == INT32_MAX) Clear();
  ++newest;
  // Must be set before RevealStep below, which fast-forwards whenever current differs from newest.
  current = newest;
  // The window of held numbers slides once the ring is full. With a ring of 100, message 99 still
  // leaves oldest at 0, while message 100 reuses slot 0 and moves oldest to 1.
  oldest = newest > kBacklogEntries - 1 ? newest - (kBacklogEntries - 1) : 0;
  const int slot = newest % kBacklogEntries;
  StoreCut(text[slot], kBacklogTextSize, line);
  StoreCut(voice[slot], kBacklogNameSize, voiceName);
  StoreCut(speaker[slot], kBacklogNameSize, speakerName);
  // 32-bit arithmetic as the mark is stored: a number near the top wraps instead of overflowing.
  readMark[slot] = int32_t(uint32_t(number) + uint32_t(kReadMarkBase));

  if (window.messageLayer) window.messageLayer->style.SetText(text[slot]);
  ShowWaitIcon(0, 0, false);
  ShowEntry(newest, true, true, true);
  RevealStep(false);
}

// Takes -1 as the current entry and answers -1 for a number that is not held. Callers must test
// for a negative result before the modulo, which would otherwise give a negative index.
int64_t CBacklog::Resolve(int64_t n) const {
  if (n == -1) n = current;
  return IsHeld(n) ? n : -1;
}

const char* CBacklog::GetText(int32_t n) const {
  const int64_t k = Resolve(n);
  if (k < 0) return nullptr;
  const char* field = text[k % kBacklogEntries];
  // An empty field is reported as null, so callers cannot tell a message without text from one no
  // longer held.
  return field[0] ? field : nullptr;
}

const char* CBacklog::GetVoice(int32_t n) const {
  const int64_t k = Resolve(n);
  if (k < 0) return nullptr;
  const char* field = voice[k % kBacklogEntries];
  return field[0] ? field : nullptr;
}

const char* CBacklog::GetSpeaker(int32_t n) const {
  const int64_t k = Resolve(n);
  if (k < 0) return nullptr;
  const char* field = speaker[k % kBacklogEntries];
  return field[0] ? field : nullptr;
}

// An alias from the speaker map is shown as it stands; a name without one is put in brackets. The
// result lives in one buffer that the next call overwrites, so copy it before asking for another
// entry.
const char* CBacklog::GetSpeakerDisplay(int32_t n) const {
  const char* name = GetSpeaker(n);
  if (!name) return nullptr;
  const char* alias = game ? game->maps.speakers.GetValue(name) : nullptr;
  if (alias) {
    CopySjisCut(displayBuffer, sizeof(displayBuffer), alias, std::strlen(alias));
  } else {
    std::snprintf(displayBuffer, sizeof(displayBuffer), "%s%s%s", kNameOpen, name, kNameClose);
  }
  return displayBuffer;
}

int32_t CBacklog::GetReadMark(int32_t n) const {
  const int64_t k = Resolve(n);
  return k < 0 ? 0 : readMark[k % kBacklogEntries];
}

bool CBacklog::IsSkipping() const { return game && game->IsSkipping(); }

const CSystemMemory* CBacklog::System() const { return game ? &game->systemMemory : nullptr; }

int32_t CBacklog::SystemInt(const char* name) const {
  const CSystemMemory* system = System();
  return system ? system->GetInt(name) : 0;
}

CSoundSystem* CBacklog::Sound() const { return game ? game->sound.get() : nullptr; }

bool CBacklog::ShowEntry(int32_t n, bool reveal, bool withVoice, bool withName) {
  if (!IsHeld(n)) return false;
  window.ShowLine(GetText(n), reveal);
  // The previous voice is stopped even when this entry has none to play, so it cannot run on under
  // another line.
  if (CSoundSystem* sound = Sound()) sound->Stop(kChannelVoice);
  window.ShowName(withName ? GetSpeakerDisplay(n) : nullptr);

  bool play = false;
  if (withVoice && !IsSkipping()) {
    const int32_t male = SystemInt("mvoice");
    const int32_t female = SystemInt("fvoice");
    const char* display = GetSpeakerDisplay(n);
    // The speaker matters only when the two settings differ. With mvoice 1 and fvoice 0, a listed
    // male speaker is heard and any other named speaker is silent; with 0 and 1 it is the reverse.
    // Equal settings, or an entry without a speaker, follow fvoice alone.
    if (male != female && display)
      play = IsMaleSpeaker(display) ? male != 0 : male == 0;
    else
      play = female != 0;
  }
  // The flag becomes true only if playback really started, so a missing file name or absent sound
  // system leaves it false.
  window.voicePlaying = play && PlayEntryVoice(n);
  return true;
}

bool CBacklog::PlayEntryVoice(int32_t n) {
  const char* file = GetVoice(n);
  if (!file) return false;
  CSoundSystem* sound = Sound();
  return sound && sound->Play(kChannelVoice, file, 1, 100);
}

// States other than 0, 1 and 2 leave the flag unchanged.
void CBacklog::OnVoiceState(intptr_t state) {
  if (state == 0)
    window.voicePlaying = true;
  else if (state == 1 || state == 2)
    window.voicePlaying = false;
}

bool CBacklog::RevealStep(bool force) {
  const CSystemMemory* system = System();
  SRevealSettings settings;
  settings.speed = SystemInt("speed");
  // An older entry is fast-forwarded regardless of the skip flag; only the newest one depends on
  // it.
  settings.fastForward = current != newest || (system && system->TestFlag(kSkipFlag));
  settings.autoRead = SystemInt("auto") != 0;
  return window.RevealStep(force, current != -1 && GetText(current) != nullptr, settings);
}

void CBacklog::ShowWaitIcon(int32_t dx, int32_t dy, bool show) {
  window.ShowWaitIcon(dx, dy, show, SystemInt("auto") != 0);
}

bool CBacklog::LoadMaleSpeakers(const char* fileName) { return maleSpeakers.Load(fileName); }
