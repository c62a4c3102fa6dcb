/*
 * Owns the audio device and one slot per channel, and routes each request to the slot's channel,
 * decoder and memory source. Create must succeed before requests have an effect; Play then stops
 * the old sound, attaches the new source under the channel's lock and marks the slot active.
 * FadeTick moves the volume of active slots by their step and stops a slot that reaches 0. The
 * channels use the decoders through plain pointers, so sources are closed under the lock and
 * destroyed after the channels.
 */
#include "sound/SoundSystem.h"

#include <cstring>

#include "audio/AudioDevice.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "resources/FileLookup.h"

namespace {

// A sound held in memory is positioned through vorbisfile's tell callback, whose long is 32 bits
// on Windows: a longer file cannot be played from memory and is refused before it is read.
constexpr uint32_t kMaxMemorySoundLength = uint32_t(INT32_MAX);

// "初期化に失敗しました。", "協調レベル設定に失敗しました。", "バッファの作成に失敗"
const char kTextInitFailed[] =
    "\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";
const char kTextCooperativeFailed[] =
    "\x8b\xa6\x92\xb2\x83\x8c\x83\x78\x83\x8b\x90\xdd\x92\xe8\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82"
    "\xdc\x82\xb5\x82\xbd\x81\x42";
const char kTextBufferFailed[] = "\x83\x6f\x83\x62\x83\x74\x83\x40\x82\xcc\x8d\xec\x90\xac\x82\xc9\x8e\xb8\x94\x73";
const char kCaptionDevice[] = "DirectSound";
const char kCaptionError[] = "Error";

struct SChannelConfig {
  int rate;
  int channels;
  int bits;
  bool oggDecoder;
  bool memorySource;
};

// Indexed by channel number. The memory source matters only on the Ogg path of Play: voice is
// loaded whole, while music has a decoder but no memory source and is opened from its file.
constexpr SChannelConfig kChannelConfig[kSoundChannels] = {
    {44100, 1, 16, true, true},
    {44100, 2, 16, true, false},
    {44100, 1, 16, false, false},
    {44100, 1, 16, false, false},
};

// Ogg when the three characters after the first '.' are "ogg".
bool IsOggName(const char* name) {
  const char* dot = std::strchr(name, '.');
  return dot && std::strncmp(dot + 1, "ogg", 3) == 0;
}

}  // namespace

void CSoundSystem::Create(int voiceMaster, int musicMaster, int effectsMaster) {
  if (created) return;
  CReport terminal;
  CReport& tell = report ? *report : terminal;
  // Set before the device is tried, so a failed start is not repeated by a later call.
  created = true;
  device = GetAudioDevice();
  if (!device) {
    if (kAudioFailureShowsBox) tell.Box(kTextInitFailed, kCaptionDevice, kMbOk);
    return;
  }
  if (!device->Acquire()) {
    // Clearing the pointer keeps the destructor from releasing a device that was never acquired.
    device = nullptr;
    tell.Box(kTextCooperativeFailed, kCaptionDevice, kMbOk);
    return;
  }
  // From here Valid accepts channel numbers, and the loop below gives each slot a channel. That is
  // why the request methods use slot.channel without a null check.
  available = true;
  const int masters[kSoundChannels] = {voiceMaster, musicMaster, effectsMaster, effectsMaster};
  for (int i = 0; i < kSoundChannels; ++i) {
    SSlot& slot = slots[i];
    const SChannelConfig& config = kChannelConfig[i];
    slot.channel.reset();
    slot.channel = std::make_unique<CSoundChannel>(device);
    if (!slot.channel->CreateBuffer(config.rate, config.channels, config.bits)) {
      // A refused buffer is reported but the channel object stays, which keeps every slot filled.
      tell.Box(kTextBufferFailed, kCaptionError, kMbOk);
    }
    slot.channel->index = static_cast<uint8_t>(i);
    slot.active = false;
    slot.fadeStep = 0;
    slot.fadeFloor = 0;
    slot.fadeCeiling = 100;
    if (config.oggDecoder) {
      // The decoder takes the channel's format, so this comes after CreateBuffer.
      slot.decoder = std::make_unique<COggStream>(slot.channel->Format());
    }
    if (config.memorySource) slot.memory = std::make_unique<CMemorySource>();
    slot.channel->SetChannelVolume(masters[i]);
    // The thread starts last, once the index and master volume of the channel are set.
    slot.channel->StartThread();
  }
  // The headless output refills the channels right after each mix, in step with its clock.
  device->SetServiceHook([this] { ServiceAll(); });
}

CSoundSystem::~CSoundSystem() {
  // The output owns the device; it is only touched while it is still installed.
  if (device && GetAudioDevice() != device) device = nullptr;
  // The hook captures this object, so it is removed before the slots are taken apart.
  if (device) device->SetServiceHook(nullptr);
  for (int i = 0; i < kSoundChannels; ++i) {
    Stop(i);
    SSlot& slot = slots[i];
    // The explicit order matters: the channel goes before the decoder it reads, and the decoder
    // before its memory. Plain member destruction would run the other way round.
    slot.channel.reset();  // the thread handshake
    slot.decoder.reset();
    slot.memory.reset();
  }
  if (device) device->Release();
}

void CSoundSystem::ServiceAll() {
  for (SSlot& slot : slots) {
    if (slot.channel) slot.channel->Service();
  }
}

// A missing file, or an Ogg file for a channel without a decoder, is refused before the current
// sound is touched. A failure after that point returns false with the old sound already stopped
// and the volume at 0.
bool CSoundSystem::Play(int channel, const char* fileName, uint8_t loopCount, int volume) {
  if (!Valid(channel) || !fileName || !FileExists(fileName)) return false;
  SSlot& slot = slots[channel];
  const bool ogg = IsOggName(fileName);
  if (ogg && !slot.decoder) return false;
  if (slot.active) StopSlot(channel);
  CSoundChannel& ch = *slot.channel;
  // Held to the end so that the streaming thread cannot refill from a half-changed source. The
  // lock is recursive, so channel methods may take it again.
  std::lock_guard<std::recursive_mutex> lock(ch.Guard());
  ch.SetVolume(0);
  if (ogg) {
    // Closed first because SetData below replaces the bytes the decoder may still refer to.
    slot.decoder->Close();
    bool opened;
    if (slot.memory) {
      uint32_t length = 0;
      std::unique_ptr<uint8_t[]> bytes = LoadFile(fileName, &length, kMaxMemorySoundLength);
      if (!bytes) return false;
      slot.memory->SetData(std::move(bytes), length);
      opened = slot.decoder->OpenMemory(slot.memory.get());
    } else {
      opened = slot.decoder->OpenFile(fileName);
    }
    if (!opened) return false;
    if (!ch.PlayOgg(slot.decoder.get(), loopCount)) {
      slot.decoder->Close();
      return false;
    }
  } else {
    ch.Stop();
    ch.PlayWave(fileName, loopCount);  // a file that cannot be opened leaves the channel silent
  }
  ch.SetVolume(volume);
  slot.active = true;
  // Any earlier fade is dropped, so a fade-in has to set its step after Play.
  slot.fadeStep = 0;
  slot.file = fileName;
  ++slot.plays;
  return true;
}

// Callers check the channel number first. Stopping and closing share one lock, so no refill can
// fall between them and read a closed decoder. The file name and play count are kept for
// GetChannelState.
void CSoundSystem::StopSlot(int channel) {
  SSlot& slot = slots[channel];
  CSoundChannel& ch = *slot.channel;
  std::lock_guard<std::recursive_mutex> lock(ch.Guard());
  ch.Stop();
  slot.active = false;
  slot.fadeStep = 0;
  if (slot.decoder) slot.decoder->Close();  // also frees the memory source's bytes
}

void CSoundSystem::Stop(int channel) {
  if (!Valid(channel) || !slots[channel].active) return;
  StopSlot(channel);
}

void CSoundSystem::Pause(int channel, bool pause) {
  if (Valid(channel)) slots[channel].channel->Pause(pause);
}

void CSoundSystem::SetVolume(int channel, int volume) {
  if (Valid(channel)) slots[channel].channel->SetVolume(volume);
}

void CSoundSystem::SetChannelVolume(int channel, int volume) {
  if (Valid(channel)) slots[channel].channel->SetChannelVolume(volume);
}

void CSoundSystem::SetFadeRange(int channel, int floor, int ceiling) {
  if (!Valid(channel)) return;
  slots[channel].fadeFloor = static_cast<uint8_t>(floor);
  slots[channel].fadeCeiling = static_cast<uint8_t>(ceiling);
}

// Step 0 halts a fade at the volume it has reached. The range is kept separately and survives both
// Play and Stop.
void CSoundSystem::SetFadeStep(int channel, int step) {
  if (Valid(channel)) slots[channel].fadeStep = static_cast<int8_t>(step);
}

void CSoundSystem::FadeTick() {
  if (!available) return;
  for (int i = 0; i < kSoundChannels; ++i) {
    SSlot& slot = slots[i];
    if (!slot.active || slot.fadeStep == 0) continue;
    // The sum is an int and is clamped before use: volume 98 with step 5 and ceiling 100 gives
    // 103, becomes 100 and ends the fade. Volume 31 with step -5 and floor 30 gives 26 and becomes
    // 30, still sounding.
    int v = slot.channel->CurrentVolume() + slot.fadeStep;
    if (v <= slot.fadeFloor) {
      v = slot.fadeFloor;
      slot.fadeStep = 0;
    } else if (v >= slot.fadeCeiling) {
      v = slot.fadeCeiling;
      slot.fadeStep = 0;
    }
    // Reaching 0 stops the sound instead of leaving it running silently, which also closes its
    // decoder.
    if (v == 0) {
      StopSlot(i);
    } else {
      slot.channel->SetVolume(v);
    }
  }
}

// Only addresses are compared, so a message that names no current channel yields -1.
int CSoundSystem::ChannelIndexOf(uintptr_t wParam) const {
  for (int i = 0; i < kSoundChannels; ++i) {
    if (slots[i].channel && reinterpret_cast<uintptr_t>(slots[i].channel.get()) == wParam) return i;
  }
  return -1;
}

CSoundChannel* CSoundSystem::Channel(int channel) {
  return Valid(channel) ? slots[channel].channel.get() : nullptr;
}

// Leaves out untouched when it returns false. The active flag is cleared by StopSlot alone, so a
// sound that has played out stays active until it is stopped, even if playing already reads false.
bool CSoundSystem::GetChannelState(int channel, SSoundChannelState& out) const {
  if (!Valid(channel)) return false;
  const SSlot& slot = slots[channel];
  out.channel = channel;
  out.active = slot.active;
  out.playing = slot.channel->IsPlaying();
  out.paused = slot.channel->IsPaused();
  out.file = slot.file;
  out.volume = slot.channel->CurrentVolume();
  out.channelVolume = slot.channel->ChannelVolume();
  out.loopCount = slot.channel->LoopCount();
  out.plays = slot.plays;
  return true;
}

bool CSoundSystem::IsActive(int channel) const { return Valid(channel) && slots[channel].active; }

int CSoundSystem::FadeStep(int channel) const { return Valid(channel) ? slots[channel].fadeStep : 0; }
