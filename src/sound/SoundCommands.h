#pragma once
// The channel operations and the nineteen sound commands of scripts. Channels are addressed by
// number (VOICE 0, BGM 1, SE 2, ENV 3) and sounds by number, turned into file names by channel.
// What each channel should be sounding is kept in work variables (saved with a game, so that a
// load can resume its music); the master volumes are system variables that outlive a game.

#include <cstdint>
#include <functional>
#include <string>

class CSoundSystem;

// Where the operations keep their variables: the work memory of the running game and the
// system memory. The engine binds these to its variable stores.
struct SSoundVariables {
  std::function<int32_t(const char* name)> getWork;
  std::function<void(const char* name, int32_t value)> setWork;
  std::function<void(const char* name, int32_t value)> setSystem;
};

class CSoundCommands {
 public:
  explicit CSoundCommands(SSoundVariables variables) : vars(std::move(variables)) {}

  // The sound system the operations play on; null (none, or not yet booted): they only keep
  // their variables.
  void Attach(CSoundSystem* system) { sound = system; }

  // The file name of sound `number` on a channel ("voice\%05d.ogg", "bgm\m%02d.wav",
  // "se\se_%03d.wav"); for music the wave name if it exists, else the Ogg name if that exists,
  // else empty. Empty for a channel outside 0..3.
  static std::string NumberedFileName(int channel, int number);

  void PlayNumbered(int channel, int number, int loopCount, int volume);
  void StopChannel(int channel);
  void FadeChannel(int channel, int number, int step, int floor, int ceiling);
  void SetChannelVolumeVar(int channel, int volume);
  void SetMasterVolume(int channel, int volume);
  // Plays again what the channel's work variables say (after a load); -1 leaves it stopped.
  void ResumeChannel(int channel);

  // A sound command (ids 78 to 96) with its parsed parameters; an omitted <channel>, [n], a or b
  // is -1. True when the command was one of them; none waits.
  bool Run(int commandId, int channel, const char* fileName, int number, int a, int b);

 private:
  void SetVar(int channel, int which, int32_t value);
  int32_t GetVar(int channel, int which) const;

  SSoundVariables vars;
  CSoundSystem* sound = nullptr;
};

// The end of a message wait silences the voice: fade range 0..100, volume 1 and step -1, so the
// next sound tick stops it.
void SilenceVoice(CSoundSystem* sound);
