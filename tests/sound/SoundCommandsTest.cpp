// The channel operations and the script's sound commands, with the variables in a table.
#include <gtest/gtest.h>

#include <map>

#include "SoundFixture.h"
#include "platform/MessageQueue.h"
#include "platform/headless/AudioVirtualOutput.h"
#include "sound/SoundCommands.h"
#include "sound/SoundSystem.h"

namespace {

// Runs script sound commands by id through CSoundCommands and checks both effects: the channels of
// a CSoundSystem on a virtual output, and the script variables, which the bindings keep in the
// work and system maps. The commands start detached, so a test calls Boot before it needs
// channels, and fades advance by explicit FadeTick calls. The ids count up from 78 to 96, so
// inserting or moving a name shifts the ones after it.
enum : int {
  kSoundPlay = 78, kSoundPause, kSoundStop, kSoundFadeIn, kSoundFadeOut, kSoundVolume,
  kMasterVolume, kFilePlay, kBgmPlay, kBgmStop, kBgmFade, kBgmVolume, kSePlay, kSeFadeIn,
  kSeLoop, kSeStop, kSeFade, kSeVolume, kVoiceVolume,
};
// Stands for a parameter the script left out; the command then falls back on its own default.
constexpr int kOmitted = -1;

class SoundCommandsTest : public CSoundFixtureDir {
 protected:
  void SetUp() override {
    CSoundFixtureDir::SetUp();
    ClearMessages();
    SSoundVariables bindings;
    // Reads a missing name as 0 without creating it; work[name] alone would insert an entry and
    // break the tests that expect the table to be empty.
    bindings.getWork = [this](const char* name) { return work.count(name) ? work[name] : 0; };
    bindings.setWork = [this](const char* name, int32_t v) { work[name] = v; };
    bindings.setSystem = [this](const char* name, int32_t v) { system[name] = v; };
    commands = std::make_unique<CSoundCommands>(bindings);
    // Number 3 exists as wave and Ogg but number 5 only as Ogg, so the tests can see which one is
    // chosen.
    MakeTone("bgm/m03.wav", 44100, 2, 16, 0.5, 300);
    MakeOgg("bgm/m03.ogg", 44100, 2, 0.5, 300);
    MakeOgg("bgm/m05.ogg", 44100, 2, 0.5, 300);
    MakeTone("se/se_001.wav", 44100, 1, 16, 0.5, 800);
    MakeOgg("voice/00012.ogg", 44100, 1, 0.5, 440);
  }
  // Takes Boot apart in reverse: the commands let go of the sound system before it is destroyed,
  // and it goes before the output. In a test without Boot the resets do nothing.
  void TearDown() override {
    commands->Attach(nullptr);
    soundSystem.reset();
    output.reset();
    ClearMessages();
    CSoundFixtureDir::TearDown();
  }
  CSoundSystem* Boot() {
    output = std::make_unique<CAudioVirtualOutput>();
    soundSystem = std::make_unique<CSoundSystem>();
    soundSystem->Create(100, 100, 100);
    commands->Attach(soundSystem.get());
    return soundSystem.get();
  }
  // The file name comes last here but third in CSoundCommands::Run. For kSeFade and kBgmFade,
  // number carries the step, a the lower bound and b the upper one.
  bool Run(int id, int channel = kOmitted, int number = kOmitted, int a = kOmitted,
           int b = kOmitted, const char* file = nullptr) {
    return commands->Run(id, channel, file, number, a, b);
  }
  // -99 marks a variable that was not set, which differs from the -1 and 0 that commands write.
  std::vector<int> Vars(const char* number, const char* volume, const char* loop) {
    return {work.count(number) ? work[number] : -99, work.count(volume) ? work[volume] : -99,
            work.count(loop) ? work[loop] : -99};
  }
  std::string FileOf(int channel) {
    SSoundChannelState state;
    soundSystem.get()->GetChannelState(channel, state);
    return state.file;
  }

  std::map<std::string, int32_t> work;
  std::map<std::string, int32_t> system;
  std::unique_ptr<CSoundCommands> commands;
  std::unique_ptr<CAudioVirtualOutput> output;
  std::unique_ptr<CSoundSystem> soundSystem;
};

using Vec = std::vector<int>;

}  // namespace

TEST_F(SoundCommandsTest, NumberedFileNamesFollowTheChannel) {
  EXPECT_EQ(CSoundCommands::NumberedFileName(0, 12), "voice\\00012.ogg");
  EXPECT_EQ(CSoundCommands::NumberedFileName(1, 3), "bgm\\m03.wav") << "the wave file comes first";
  EXPECT_EQ(CSoundCommands::NumberedFileName(1, 5), "bgm\\m05.ogg");
  EXPECT_EQ(CSoundCommands::NumberedFileName(1, 6), "");
  EXPECT_EQ(CSoundCommands::NumberedFileName(2, 1), "se\\se_001.wav");
  // The name is built although no se_902.wav was made, whereas a music number without a file gives
  // an empty name.
  EXPECT_EQ(CSoundCommands::NumberedFileName(3, 902), "se\\se_902.wav");
  EXPECT_EQ(CSoundCommands::NumberedFileName(4, 1), "");
}

TEST_F(SoundCommandsTest, BgmPlayPrefersTheWaveFileAndSetsTheVariables) {
  CSoundSystem* sound = Boot();
  EXPECT_TRUE(Run(kBgmPlay, kOmitted, 3));
  EXPECT_EQ(FileOf(1), "bgm\\m03.wav");
  EXPECT_TRUE(sound->Channel(1)->IsPlaying());
  EXPECT_EQ(Vars("bgm", "bvol", "bloop"), (Vec{3, 100, 255}));
  EXPECT_TRUE(Run(kBgmPlay, kOmitted, 5));
  EXPECT_EQ(FileOf(1), "bgm\\m05.ogg");
  EXPECT_TRUE(Run(kBgmStop));
  EXPECT_EQ(Vars("bgm", "bvol", "bloop"), (Vec{-1, 0, 0}));
  EXPECT_FALSE(sound->IsActive(1));
}

TEST_F(SoundCommandsTest, MissingNumberedFileLeavesTheChannelStopped) {
  CSoundSystem* sound = Boot();
  Run(kSePlay, kOmitted, 1);
  EXPECT_EQ(Vars("se", "svol", "sloop"), (Vec{1, 100, 1}));
  // Number 77 has no file, yet the effect already playing is stopped and the variables read as
  // stopped.
  Run(kSePlay, kOmitted, 77);
  EXPECT_EQ(Vars("se", "svol", "sloop"), (Vec{-1, 0, 0}));
  EXPECT_FALSE(sound->IsActive(2));
}

TEST_F(SoundCommandsTest, SoundFadeInStartsAtZeroAndRisesOnePointPerTick) {
  CSoundSystem* sound = Boot();
  Run(kSoundFadeIn, 1, 5);
  EXPECT_EQ(Vars("bgm", "bvol", "bloop"), (Vec{5, 100, 255})) << "the variables read the goal at once";
  EXPECT_EQ(sound->Channel(1)->CurrentVolume(), 0);
  for (int t = 1; t <= 100; ++t) {
    sound->FadeTick();
    ASSERT_EQ(sound->Channel(1)->CurrentVolume(), t);
  }
  EXPECT_EQ(sound->FadeStep(1), 0);
  sound->FadeTick();
  EXPECT_EQ(sound->Channel(1)->CurrentVolume(), 100);
}

TEST_F(SoundCommandsTest, SoundFadeOutWithoutParametersFadesEffectsToSilenceAndStops) {
  CSoundSystem* sound = Boot();
  Run(kSePlay, kOmitted, 1);
  Run(kSoundFadeOut, 2);
  EXPECT_EQ(Vars("se", "svol", "sloop"), (Vec{-1, 0, 0})) << "reads as stopped from the start";
  // The step is -1: tick 99 leaves volume 1 and the channel still active, and tick 100 reaches 0
  // and stops it.
  for (int t = 1; t < 100; ++t) {
    sound->FadeTick();
    ASSERT_EQ(sound->Channel(2)->CurrentVolume(), 100 - t);
  }
  EXPECT_TRUE(sound->IsActive(2));
  sound->FadeTick();
  EXPECT_FALSE(sound->IsActive(2));
}

TEST_F(SoundCommandsTest, FixedChannelFadesTakeOmittedBoundsOneByOne) {
  CSoundSystem* sound = Boot();
  Run(kSePlay, kOmitted, 1);
  Run(kSeFadeIn);  // no step: -1, down
  sound->FadeTick();
  EXPECT_EQ(sound->Channel(2)->CurrentVolume(), 99);
  Run(kSePlay, kOmitted, 1);
  sound->SetVolume(2, 10);
  // From 10 in steps of 5 the goal is reached after 6 ticks; the other 4 show that the volume
  // stays at 40.
  Run(kSeFade, kOmitted, 5, kOmitted, 40);  // up to 40
  EXPECT_EQ(work["svol"], 40);
  for (int i = 0; i < 10; ++i) sound->FadeTick();
  EXPECT_EQ(sound->Channel(2)->CurrentVolume(), 40);
  Run(kBgmPlay, kOmitted, 3);
  // The volume goes 100, 80, 60, 40, then 30: the last step of 20 is cut at the floor.
  Run(kBgmFade, kOmitted, -20, 30);  // down to a floor of 30
  EXPECT_EQ(Vars("bgm", "bvol", "bloop"), (Vec{3, 30, 255})) << "a floor above 0 keeps the music";
  for (int i = 0; i < 10; ++i) sound->FadeTick();
  EXPECT_EQ(sound->Channel(1)->CurrentVolume(), 30);
  EXPECT_TRUE(sound->IsActive(1));
}

TEST_F(SoundCommandsTest, MasterVolumeForEffectsSetsBothEffectChannels) {
  CSoundSystem* sound = Boot();
  // Channel 2 stands for both effect channels here, so 3 follows it while the music stays at 100.
  // The value is also stored in the system table, not just on the channels.
  Run(kMasterVolume, 2, 1);
  EXPECT_EQ(system["mvs"], 0) << "below 2 is 0";
  EXPECT_EQ(sound->Channel(2)->ChannelVolume(), 0);
  EXPECT_EQ(sound->Channel(3)->ChannelVolume(), 0);
  EXPECT_EQ(sound->Channel(1)->ChannelVolume(), 100);
  Run(kMasterVolume, 1, 60);
  EXPECT_EQ(system["mvb"], 60);
  EXPECT_EQ(sound->Channel(1)->ChannelVolume(), 60);
  Run(kMasterVolume, 0, 70);
  EXPECT_EQ(system["mvv"], 70);
  EXPECT_EQ(sound->Channel(0)->ChannelVolume(), 70);
}

TEST_F(SoundCommandsTest, VolumeCommandsSetOneChannelAndItsVariable) {
  CSoundSystem* sound = Boot();
  Run(kSeVolume, kOmitted, 40);
  EXPECT_EQ(sound->Channel(2)->CurrentVolume(), 40);
  EXPECT_NE(sound->Channel(3)->CurrentVolume(), 40) << "ambience keeps its volume";
  EXPECT_EQ(work["svol"], 40);
  Run(kVoiceVolume, kOmitted, 30);
  EXPECT_EQ(work["vvol"], 30);
  Run(kBgmVolume, kOmitted, 20);
  EXPECT_EQ(work["bvol"], 20);
  Run(kSoundVolume, 3, 10);
  EXPECT_EQ(work["evol"], 10);
  EXPECT_EQ(sound->Channel(3)->CurrentVolume(), 10);
}

TEST_F(SoundCommandsTest, PauseAndResumeTheVoice) {
  CSoundSystem* sound = Boot();
  Run(kFilePlay, 0, kOmitted, kOmitted, kOmitted, "voice\\00012.ogg");
  EXPECT_TRUE(sound->Channel(0)->IsPlaying());
  EXPECT_EQ(work.count("voice"), 0u) << "FILEPLAY leaves the variables alone";
  EXPECT_EQ(FileOf(0), "voice\\00012.ogg");
  EXPECT_EQ(sound->Channel(0)->CurrentVolume(), 100);
  // Without a number the command pauses; with number 0 it resumes.
  Run(kSoundPause, 0);
  EXPECT_TRUE(sound->Channel(0)->IsPaused());
  Run(kSoundPause, 0, 0);
  EXPECT_FALSE(sound->Channel(0)->IsPaused());
}

TEST_F(SoundCommandsTest, ResumeChannelPlaysWhatTheVariablesSay) {
  CSoundSystem* sound = Boot();
  work["bgm"] = 3;
  work["bvol"] = 70;
  work["bloop"] = 255;
  // Number, volume and loop count are all taken from the variables, so these must be set before
  // the call. Number -1 leaves the channel idle, as channel 2 shows.
  commands->ResumeChannel(1);
  EXPECT_EQ(FileOf(1), "bgm\\m03.wav");
  EXPECT_EQ(sound->Channel(1)->CurrentVolume(), 70);
  EXPECT_EQ(sound->Channel(1)->LoopCount(), 255);
  work["se"] = -1;
  commands->ResumeChannel(2);
  EXPECT_FALSE(sound->IsActive(2));
}

TEST_F(SoundCommandsTest, ChannelsOutsideTheFourAndOtherCommandsDoNothing) {
  Boot();
  // These ids return true even when the channel is out of range and nothing happens; the two false
  // results below come from ids just outside 78 to 96.
  for (int channel : {-1, 4, 51}) {
    for (int id : {kSoundPlay, kSoundStop, kSoundFadeIn, kSoundFadeOut, kSoundVolume, kMasterVolume}) {
      EXPECT_TRUE(Run(id, channel, 3));
    }
    Run(kFilePlay, channel, kOmitted, kOmitted, kOmitted, "se\\se_001.wav");
  }
  EXPECT_TRUE(work.empty());
  EXPECT_TRUE(system.empty());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(soundSystem.get()->IsActive(i));
  EXPECT_FALSE(Run(77));
  EXPECT_FALSE(Run(97));
}

TEST_F(SoundCommandsTest, BeforeTheSoundSystemExistsOnlyTheVariablesChange) {
  ASSERT_EQ(soundSystem.get(), nullptr);
  Run(kBgmPlay, kOmitted, 3);
  Run(kSoundPlay, 2, 1);
  EXPECT_TRUE(work.empty()) << "playing does nothing at all";
  // Unlike playing, the stop, master volume and fade-out commands write their variables even with
  // no sound system attached.
  Run(kSoundStop, 2);
  EXPECT_EQ(Vars("se", "svol", "sloop"), (Vec{-1, 0, 0}));
  Run(kMasterVolume, 1, 50);
  EXPECT_EQ(system["mvb"], 50);
  Run(kSoundFadeOut, 3);
  EXPECT_EQ(Vars("env", "evol", "eloop"), (Vec{-1, 0, 0}));
  SilenceVoice(soundSystem.get());
}

TEST_F(SoundCommandsTest, SilenceVoiceStopsTheVoiceOnTheNextTick) {
  CSoundSystem* sound = Boot();
  Run(kFilePlay, 0, kOmitted, kOmitted, kOmitted, "voice\\00012.ogg");
  SilenceVoice(soundSystem.get());
  // The volume drops to 1 rather than 0, so the voice is still active here and the next tick's
  // fade takes it to silence and ends it.
  EXPECT_EQ(sound->Channel(0)->CurrentVolume(), 1);
  sound->FadeTick();
  EXPECT_FALSE(sound->IsActive(0));
  EXPECT_FALSE(sound->Channel(0)->IsPlaying());
}
