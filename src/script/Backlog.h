#pragma once
// The backlog: the last 100 messages with their speakers, voices and read-mark numbers. It
// receives every line of the message command, logs it, puts it into the message window and the
// name plate and starts its voice by the player's voice settings. Entries are numbered by an
// absolute counter from 0 that never wraps; entry n lives in ring position n mod 100.

#include <cstddef>
#include <cstdint>

#include "layers/MessageWindow.h"
#include "script/MaleSpeakers.h"

class CGameSystem;
class CLayer;
class CSoundSystem;
class CSystemMemory;

constexpr int kBacklogEntries = 100;
constexpr size_t kBacklogTextSize = 256;  // 255 bytes and the NUL
constexpr size_t kBacklogNameSize = 16;   // voice and speaker names: 15 bytes and the NUL
// A line's read mark is the system flag of its MES number + 1000.
constexpr int32_t kReadMarkBase = 1000;
// The file of male speaker display names, in the game directory.
extern const char kMaleSpeakersFile[];  // "speakers.txt"

class CBacklog {
 public:
  CBacklog();
  CBacklog(const CBacklog&) = delete;
  CBacklog& operator=(const CBacklog&) = delete;

  // The engine whose settings and layers the backlog uses: message layer 9, name layer 10,
  // wait-icon layer 12, its system memory and its sound system. Without one there are no
  // layers, no settings and no sound.
  void Attach(CGameSystem* game);
  void SetLayers(CLayer* message, CLayer* name, CLayer* waitIcon);

  // INITLOG: every entry emptied, no newest, oldest or current entry.
  void Clear();
  // A new line from the message command; texts longer than the fields are cut on a character
  // boundary.
  void AddMessage(const char* text, int32_t number, const char* speaker, const char* voice);

  // Entry n (-1: the current one), or null (0 for the read mark) when it is not held or the
  // field is empty.
  const char* GetText(int32_t n) const;
  const char* GetVoice(int32_t n) const;
  const char* GetSpeaker(int32_t n) const;
  // The speaker as shown: its alias in map 1, else "【name】". The buffer is shared and valid
  // until the next call.
  const char* GetSpeakerDisplay(int32_t n) const;
  int32_t GetReadMark(int32_t n) const;
  bool IsHeld(int64_t n) const { return newest >= 0 && n >= oldest && n <= newest; }

  // Puts entry n into the windows; false when it is not held.
  bool ShowEntry(int32_t n, bool reveal, bool voice, bool name);
  // Plays the entry's voice on channel 0 once at volume 100; false without a voice or a file.
  bool PlayEntryVoice(int32_t n);
  // A MsgSoundState of channel 0: state 0 is playing, 1 or 2 ended.
  void OnVoiceState(intptr_t state);

  // The message window's reveal and wait icon, with the engine's current settings.
  bool RevealStep(bool force);
  void ShowWaitIcon(int32_t dx, int32_t dy, bool show);

  // Male speakers (speakers.txt); none until loaded.
  bool LoadMaleSpeakers(const char* fileName);
  bool IsMaleSpeaker(const char* displayName) const { return maleSpeakers.IsMale(displayName); }
  CMaleSpeakers& MaleSpeakers() { return maleSpeakers; }

  int32_t Newest() const { return newest; }
  int32_t Oldest() const { return oldest; }
  int32_t Current() const { return current; }
  CGameSystem* Game() const { return game; }

  // Layers, reveal state, voice playing and idle ticks.
  CMessageWindow window;

 private:
  // The absolute number of entry n (-1: current), or -1 when it is not held.
  int64_t Resolve(int64_t n) const;
  bool IsSkipping() const;
  const CSystemMemory* System() const;
  int32_t SystemInt(const char* name) const;
  CSoundSystem* Sound() const;

  CGameSystem* game = nullptr;
  char text[kBacklogEntries][kBacklogTextSize];
  char voice[kBacklogEntries][kBacklogNameSize];
  char speaker[kBacklogEntries][kBacklogNameSize];
  int32_t readMark[kBacklogEntries];
  int32_t newest = -1;
  int32_t oldest = -1;
  int32_t current = -1;
  CMaleSpeakers maleSpeakers;
  mutable char displayBuffer[kBacklogTextSize] = {};
};

