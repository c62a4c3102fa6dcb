#pragma once
// The sound system: the audio device and the four fixed channels, voice 0 (44100 Hz mono,
// Ogg from memory), music 1 (44100 Hz stereo, Ogg streamed from disk), effects 2 and ambience 3
// (44100 Hz mono, wave only). Created by SYSTEMBOOT with 'sound'; until then, and after the
// device failed, every request does nothing.
//
// All of it is for the engine thread; the channels' streaming threads only post MsgSoundState.

#include <cstdint>
#include <memory>
#include <string>

#include "sound/MemorySource.h"
#include "sound/OggStream.h"
#include "sound/SoundChannel.h"

constexpr int kSoundChannels = 4;

enum : int {
  kChannelVoice = 0,
  kChannelMusic = 1,
  kChannelEffects = 2,
  kChannelAmbience = 3,
};

// What a dump shows of one channel.
struct SSoundChannelState {
  int channel = 0;
  bool active = false;
  bool playing = false;
  bool paused = false;
  std::string file;  // Shift-JIS: the last file played on the channel
  int volume = 0;
  int channelVolume = 100;
  int loopCount = 0;
  uint32_t plays = 0;  // sounds started on the channel so far (a new one restarts its position)
};

class CReport;

class CSoundSystem {
 public:
  CSoundSystem() = default;
  CSoundSystem(const CSoundSystem&) = delete;
  CSoundSystem& operator=(const CSoundSystem&) = delete;
  ~CSoundSystem();  // stops every channel, ends the threads, releases the device

  // Who tells the player that the device or a channel failed (its owner's sink; null: the
  // terminal and the platform's box).
  CReport* report = nullptr;

  // Opens the device and creates the channels, with the master volumes of the system variables
  // "mvv" (voice), "mvb" (music) and "mvs" (effects and ambience). Nothing if it exists already.
  void Create(int voiceMaster, int musicMaster, int effectsMaster);
  bool IsAvailable() const { return available; }

  bool Play(int channel, const char* fileName, uint8_t loopCount, int volume);
  void Stop(int channel);
  void Pause(int channel, bool pause);
  void SetVolume(int channel, int volume);
  void SetChannelVolume(int channel, int volume);
  void SetFadeRange(int channel, int floor, int ceiling);
  void SetFadeStep(int channel, int step);
  void FadeTick();  // on every engine timer tick

  // The channel number of the channel a MsgSoundState names, or -1 (never dereferences wParam).
  int ChannelIndexOf(uintptr_t wParam) const;
  CSoundChannel* Channel(int channel);
  bool GetChannelState(int channel, SSoundChannelState& out) const;
  bool IsActive(int channel) const;
  int FadeStep(int channel) const;

 private:
  struct SSlot {
    std::unique_ptr<CSoundChannel> channel;
    std::unique_ptr<COggStream> decoder;
    std::unique_ptr<CMemorySource> memory;
    bool active = false;
    int8_t fadeStep = 0;
    uint8_t fadeFloor = 0;
    uint8_t fadeCeiling = 100;
    std::string file;
    uint32_t plays = 0;
  };

  bool Valid(int channel) const { return available && channel >= 0 && channel < kSoundChannels; }
  void StopSlot(int channel);
  void ServiceAll();

  SSlot slots[kSoundChannels];
  CAudioDevice* device = nullptr;
  bool created = false;
  bool available = false;
};

