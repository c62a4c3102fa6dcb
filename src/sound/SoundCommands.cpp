/*
 * Turns script sound commands into calls on the sound system and records in the work variables
 * what each channel should be sounding. Run maps a command id and its parameters to one channel
 * operation; playing by number first stops the channel, then builds a file name, starts it and
 * writes number, volume and loop count. ResumeChannel feeds those variables back into the same
 * path. The variables hold the target state, so during a fade they already show its end value.
 */
#include "sound/SoundCommands.h"

#include <cstdio>

#include "resources/FileLookup.h"
#include "sound/SoundSystem.h"

namespace {

enum : int { kVarNumber = 0, kVarVolume = 1, kVarLoop = 2 };

// Rows follow the channel numbers and columns follow kVarNumber, kVarVolume and kVarLoop, so the
// order of either must not change alone.
const char* const kWorkVars[kSoundChannels][3] = {
    {"voice", "vvol", "vloop"},
    {"bgm", "bvol", "bloop"},
    {"se", "svol", "sloop"},
    {"env", "evol", "eloop"},
};
// Effects and ambience name the same variable, matching the shared volume in SetMasterVolume.
const char* const kMasterVars[kSoundChannels] = {"mvv", "mvb", "mvs", "mvs"};

// Ids 78 to 85 take the channel from the script; from 86 on the command itself fixes the channel.
enum : int {
  kCmdSoundPlay = 78,
  kCmdSoundPause = 79,
  kCmdSoundStop = 80,
  kCmdSoundFadeIn = 81,
  kCmdSoundFadeOut = 82,
  kCmdSoundVolume = 83,
  kCmdMasterVolume = 84,
  kCmdFilePlay = 85,
  kCmdBgmPlay = 86,
  kCmdBgmStop = 87,
  kCmdBgmFade = 88,
  kCmdBgmVolume = 89,
  kCmdSePlay = 90,
  kCmdSeFadeIn = 91,
  kCmdSeLoop = 92,
  kCmdSeStop = 93,
  kCmdSeFade = 94,
  kCmdSeVolume = 95,
  kCmdVoiceVolume = 96,
};

bool ValidChannel(int channel) { return channel >= 0 && channel < kSoundChannels; }

// The pattern must hold exactly one integer conversion. The longest name built here, a voice with
// an eleven-character number, is 21 characters and fits the buffer.
std::string Format(const char* pattern, int number) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, number);
  return name;
}

}  // namespace

std::string CSoundCommands::NumberedFileName(int channel, int number) {
  switch (channel) {
    case kChannelVoice: return Format("voice\\%05d.ogg", number);
    case kChannelMusic: {
      std::string wave = Format("bgm\\m%02d.wav", number);
      if (FileExists(wave.c_str())) return wave;
      std::string ogg = Format("bgm\\m%02d.ogg", number);
      if (FileExists(ogg.c_str())) return ogg;
      return std::string();
    }
    case kChannelEffects:
    case kChannelAmbience: return Format("se\\se_%03d.wav", number);
    default: return std::string();
  }
}

void CSoundCommands::SetVar(int channel, int which, int32_t value) {
  if (vars.setWork) vars.setWork(kWorkVars[channel][which], value);
}

int32_t CSoundCommands::GetVar(int channel, int which) const {
  return vars.getWork ? vars.getWork(kWorkVars[channel][which]) : 0;
}

// StopChannel runs before the file is looked up, so a number without a file still silences the
// channel and leaves its number variable at -1. The three variables are written only once the file
// is known to exist.
void CSoundCommands::PlayNumbered(int channel, int number, int loopCount, int volume) {
  if (!ValidChannel(channel) || !sound) return;
  StopChannel(channel);
  const std::string name = NumberedFileName(channel, number);
  if (name.empty() || !FileExists(name.c_str())) return;
  sound->Play(channel, name.c_str(), static_cast<uint8_t>(loopCount), volume);
  SetVar(channel, kVarNumber, number);
  SetVar(channel, kVarVolume, volume);
  SetVar(channel, kVarLoop, loopCount);
}

void CSoundCommands::StopChannel(int channel) {
  if (!ValidChannel(channel)) return;
  if (sound) sound->Stop(channel);
  SetVar(channel, kVarNumber, -1);
  SetVar(channel, kVarVolume, 0);
  SetVar(channel, kVarLoop, 0);
}

// A positive step fades in, starting the sound first unless number is -1. Otherwise the channel
// fades towards the floor, and a floor above 0 keeps it sounding, so only its volume variable
// changes.
void CSoundCommands::FadeChannel(int channel, int number, int step, int floor, int ceiling) {
  if (!ValidChannel(channel)) return;
  if (floor == -1 && ceiling == -1) {
    floor = 0;
    ceiling = 100;
  }
  if (sound) sound->SetFadeRange(channel, floor, ceiling);
  if (step > 0) {
    if (number != -1) PlayNumbered(channel, number, kLoopEndless, 0);
    // PlayNumbered has just stored volume 0; the ceiling replaces it so that a resume starts at
    // the full target volume.
    SetVar(channel, kVarVolume, ceiling);
  } else if (floor > 0) {
    SetVar(channel, kVarVolume, floor);
  } else {
    // The fade ends by stopping the channel: it reads as stopped from now on.
    SetVar(channel, kVarNumber, -1);
    SetVar(channel, kVarLoop, 0);
    SetVar(channel, kVarVolume, floor);
  }
  // The step goes last because CSoundSystem::Play resets it to 0.
  if (sound) sound->SetFadeStep(channel, step);
}

void CSoundCommands::SetChannelVolumeVar(int channel, int volume) {
  if (!ValidChannel(channel)) return;
  if (sound) sound->SetVolume(channel, volume);
  SetVar(channel, kVarVolume, volume);
}

// Volumes below 2 count as silence, so 1 is stored and applied as 0.
void CSoundCommands::SetMasterVolume(int channel, int volume) {
  if (!ValidChannel(channel)) return;
  if (volume < 2) volume = 0;
  if (sound) {
    if (channel <= kChannelMusic) {
      sound->SetChannelVolume(channel, volume);
    } else {
      // Effects and ambience share one master volume.
      sound->SetChannelVolume(kChannelEffects, volume);
      sound->SetChannelVolume(kChannelAmbience, volume);
    }
  }
  if (vars.setSystem) vars.setSystem(kMasterVars[channel], volume);
}

void CSoundCommands::ResumeChannel(int channel) {
  if (!ValidChannel(channel)) return;
  // The variables are read as arguments before PlayNumbered runs, which matters because its
  // StopChannel overwrites all three.
  PlayNumbered(channel, GetVar(channel, kVarNumber), GetVar(channel, kVarLoop),
               GetVar(channel, kVarVolume));
}

bool CSoundCommands::Run(int commandId, int channel, const char* fileName, int number, int a, int b) {
  // The fades of the fixed channels take an omitted floor as 0 and an omitted ceiling as 100.
  const int floor = a == -1 ? 0 : a;
  // With a = -1 and b = 80 a fixed channel fades within 0..80.
  const int ceiling = b == -1 ? 100 : b;
  switch (commandId) {
    case kCmdSoundPlay: PlayNumbered(channel, number, kLoopEndless, 100); return true;
    case kCmdSoundPause:
      if (ValidChannel(channel)) {
        // Zero passes false and any other number true, so an omitted parameter (-1) pauses.
        if (sound) sound->Pause(channel, number != 0);
      }
      return true;
    case kCmdSoundStop: StopChannel(channel); return true;
    case kCmdSoundFadeIn: FadeChannel(channel, number, 1, a, b); return true;
    case kCmdSoundFadeOut: FadeChannel(channel, -1, number, a, b); return true;
    case kCmdSoundVolume: SetChannelVolumeVar(channel, number); return true;
    case kCmdMasterVolume: SetMasterVolume(channel, number); return true;
    case kCmdFilePlay:
      if (ValidChannel(channel) && fileName) {
        // Playing by file name leaves the work variables as they were, so ResumeChannel knows
        // nothing of this sound.
        if (sound) sound->Play(channel, fileName, 1, 100);
      }
      return true;
    case kCmdBgmPlay: PlayNumbered(kChannelMusic, number, kLoopEndless, 100); return true;
    // The stop is the StopChannel inside PlayNumbered. It relies on no music file being named for
    // number -1 ("m-1").
    case kCmdBgmStop: PlayNumbered(kChannelMusic, -1, 0, 0); return true;
    case kCmdBgmFade: FadeChannel(kChannelMusic, -1, number, floor, ceiling); return true;
    case kCmdBgmVolume: SetChannelVolumeVar(kChannelMusic, number); return true;
    case kCmdSePlay: PlayNumbered(kChannelEffects, number, 1, 100); return true;
    case kCmdSeFadeIn:
    case kCmdSeFade: FadeChannel(kChannelEffects, -1, number, floor, ceiling); return true;
    case kCmdSeLoop: PlayNumbered(kChannelEffects, number, kLoopEndless, 100); return true;
    case kCmdSeStop: PlayNumbered(kChannelEffects, -1, 0, 0); return true;
    case kCmdSeVolume: SetChannelVolumeVar(kChannelEffects, number); return true;
    case kCmdVoiceVolume: SetChannelVolumeVar(kChannelVoice, number); return true;
    default: return false;
  }
}

// FadeTick adds the step to volume 1, gets 0, meets the floor and stops the slot. The voice's work
// variables stay unchanged.
void SilenceVoice(CSoundSystem* sound) {
  if (!sound) return;
  sound->SetFadeRange(kChannelVoice, 0, 100);
  sound->SetVolume(kChannelVoice, 1);
  sound->SetFadeStep(kChannelVoice, -1);
}
