// The sound system and its channels on the headless audio output: real threads, real files,
// the mixed samples checked tick by tick.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <climits>
#include <cstring>

#include "SoundFixture.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "platform/headless/AudioVirtualOutput.h"
#include "sound/SoundSystem.h"

namespace {

class SoundSystemTest : public CSoundFixtureDir {
 protected:
  // The queue and box history are emptied before Create, so the start notices of the four channels
  // are still waiting when a test begins. The output has to exist first, because Create without a
  // device leaves the system unavailable.
  void SetUp() override {
    CSoundFixtureDir::SetUp();
    ClearMessageBoxHistory();
    ClearMessages();
    output = std::make_unique<CAudioVirtualOutput>();
    output->SetCapture(true);
    system = std::make_unique<CSoundSystem>();
    system->Create(100, 100, 100);
    sound = system.get();
    ASSERT_TRUE(sound->IsAvailable());
  }
  // The system goes before the output its channels play through. Ending it posts one more notice
  // per channel, so the queue is emptied after the reset and not before.
  void TearDown() override {
    system.reset();
    output.reset();
    ClearMessages();
    CSoundFixtureDir::TearDown();
  }
  // A tick is 1764 frames by the figures used below (18 ticks are 31752 frames), or 40 ms at 44100
  // Hz.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) output->AdvanceTick();
  }
  // MsgSoundState notifications queued so far, as (channel, lParam).
  std::vector<std::pair<int, int>> Notifications() {
    // Empties the whole queue, messages of other kinds included, so a call with its result ignored
    // discards what came before. The channel index is looked up through the live system, which
    // must still exist.
    std::vector<std::pair<int, int>> out;
    SMessage m;
    while (PeekMessage(m)) {
      if (m.id == MsgSoundState) out.emplace_back(sound->ChannelIndexOf(m.wParam), int(m.lParam));
    }
    return out;
  }
  std::vector<int16_t> Left() const { return LeftOf(output->Captured()); }

  std::unique_ptr<CAudioVirtualOutput> output;
  std::unique_ptr<CSoundSystem> system;
  CSoundSystem* sound = nullptr;
};

}  // namespace

TEST_F(SoundSystemTest, ChannelThreadsAnnounceTheirStartAndEnd) {
  auto started = Notifications();
  ASSERT_EQ(started.size(), 4u);
  // lParam 0 is the start notice; the tests below expect 1 for the end of a sound and 2 for the
  // end of the channel itself.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(started[i], std::make_pair(i, 0));
  CSoundChannel* channels[4];
  for (int i = 0; i < 4; ++i) {
    channels[i] = sound->Channel(i);
    EXPECT_EQ(channels[i]->index, i);
    EXPECT_TRUE(channels[i]->HasBuffer());
    EXPECT_EQ(channels[i]->SegmentSize(), i == 1 ? 44100 : 22050);
  }
  // The pointers were collected beforehand because after the reset they serve just as addresses to
  // compare with wParam and must not be dereferenced.
  system.reset();
  sound = nullptr;
  SMessage m;
  int ended = 0;
  while (PeekMessage(m)) {
    ASSERT_EQ(m.id, MsgSoundState);
    EXPECT_EQ(m.lParam, 2);
    EXPECT_EQ(m.wParam, reinterpret_cast<uintptr_t>(channels[ended]));
    ++ended;
  }
  EXPECT_EQ(ended, 4);
}

TEST_F(SoundSystemTest, AttenuationIsTwentyLogTenOfTheScaledVolume) {
  struct Case {
    int master, volume;
    int32_t hundredthsDb;
  };
  // Master and volume are percentages that multiply: 100 and 75 give 0.75, 2000 * log10(0.75) is
  // -249.9, and the fraction is dropped, giving -249. Results are held between -10000 and 0, so a
  // product above full level gives 0 and a zero or negative one gives the floor. The INT_MAX and
  // INT_MIN rows need a product wider than 32 bits; two INT_MIN values multiply to a positive
  // number and so come out at 0.
  const Case cases[] = {{100, 75, -249}, {100, 50, -602},  {100, 25, -1204}, {100, 100, 0},
                        {0, 100, -10000}, {100, 0, -10000}, {50, 50, -1204},  {100, 1, -4000},
                        {100, -5, -10000}, {200, 100, 0},    {INT_MAX, 100, 0}, {INT_MIN, 100, -10000},
                        {INT_MAX, -100, -10000}, {INT_MIN, INT_MIN, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CSoundChannel::Attenuation(c.master, c.volume), c.hundredthsDb) << c.master << " " << c.volume;
  }
  CSoundChannel* se = sound->Channel(2);
  sound->SetVolume(2, 150);
  EXPECT_EQ(se->CurrentVolume(), 100);
  EXPECT_EQ(se->Buffer()->Volume(), 0);
  // SetChannelVolume sets the master part and SetVolume the sound's own part; either call sends
  // the new product to the buffer at once.
  sound->SetChannelVolume(2, 0);
  EXPECT_EQ(se->Buffer()->Volume(), -10000) << "master volume 0 silences whatever the volume";
  sound->SetChannelVolume(2, 100);
  sound->SetVolume(2, 75);
  EXPECT_EQ(se->Buffer()->Volume(), -249);
}

TEST_F(SoundSystemTest, WavePlaysByteForByteAtFullLevelThenEndsAndNotifies) {
  MakeTone("se/se_001.wav", 44100, 1, 16, 0.6, 1000);
  const std::vector<int16_t> source = Samples16(SoxPcm("se/se_001.wav"));
  Notifications();
  ASSERT_TRUE(sound->Play(2, "se\\se_001.wav", 1, 100));
  EXPECT_TRUE(sound->IsActive(2));
  // 0.6 s is 52920 bytes: segment 2 (bytes 44100 to 66149) holds the tail.
  Ticks(18);  // 31752 frames, byte 63504: the cursor is still in segment 2
  // A tick covers 3528 bytes of mono sound, so the last sample is already out after tick 15 (52920
  // bytes), yet the end notice waits until the cursor has left the segment holding the tail.
  EXPECT_TRUE(Notifications().empty());
  EXPECT_TRUE(sound->Channel(2)->IsPlaying());
  Ticks(1);  // 33516 frames, byte 67032: the cursor has left segment 2
  EXPECT_EQ(Notifications(), (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_FALSE(sound->Channel(2)->IsPlaying());
  EXPECT_TRUE(sound->IsActive(2)) << "the end of a sound does not clear the slot";
  Ticks(5);
  const std::vector<int16_t> left = Left();
  const std::vector<int16_t>& all = output->Captured();
  ASSERT_GE(left.size(), source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    ASSERT_EQ(left[i], source[i]) << i;
    ASSERT_EQ(all[2 * i + 1], source[i]) << "mono on both channels " << i;
  }
  for (size_t i = source.size(); i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(SoundSystemTest, EndlessShortSoundRepeatsInsideTheFirstFill) {
  MakeTone("se/se_002.wav", 44100, 1, 16, 0.3, 500);
  const std::vector<int16_t> source = Samples16(SoxPcm("se/se_002.wav"));
  // Loop count 255 means endless. One pass is 26460 bytes, little more than one 22050-byte
  // segment, so repeats have to be joined in the middle of segments.
  ASSERT_TRUE(sound->Play(2, "se\\se_002.wav", 255, 100));
  Ticks(100);  // four seconds: the buffer wraps twice
  const std::vector<int16_t> left = Left();
  for (size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], source[i % source.size()]) << i;
  EXPECT_TRUE(sound->Channel(2)->IsPlaying());
}

TEST_F(SoundSystemTest, FadeLowersTheLevelTickByTickAndStopsAtZero) {
  MakeTone("se/se_003.wav", 44100, 1, 16, 3.0, 1000);
  ASSERT_TRUE(sound->Play(2, "se\\se_003.wav", 255, 100));
  sound->SetFadeRange(2, 0, 100);
  sound->SetFadeStep(2, -10);
  Ticks(1);
  // A tick holds 1764 / 44.1 = 40 whole periods of the 1000 Hz tone, so its RMS depends on the
  // level and not on where in the wave the tick starts.
  double previous = Rms(LeftOf(output->LastMix()), 0, kAudioFramesPerTick);
  for (int v = 90; v > 0; v -= 10) {
    sound->FadeTick();
    EXPECT_EQ(sound->Channel(2)->CurrentVolume(), v);
    Ticks(1);
    const double level = Rms(LeftOf(output->LastMix()), 0, kAudioFramesPerTick);
    // Turns hundredths of a decibel back into an amplitude factor: volume 50 gives -602, and
    // 10^(-602/2000) is 0.5. Comparing ratios, such as 0.5/0.6 = 0.83 at v = 50, cancels the
    // tone's own amplitude.
    auto gain = [](int volume) { return std::pow(10.0, CSoundChannel::Attenuation(100, volume) / 2000.0); };
    EXPECT_NEAR(level / previous, gain(v) / gain(v + 10), 0.03)
        << v;
    previous = level;
  }
  sound->FadeTick();
  // Reaching 0 frees the slot and resets the step, unlike a sound that plays out, whose slot stays
  // active.
  EXPECT_FALSE(sound->IsActive(2)) << "a fade that reaches 0 stops the channel";
  EXPECT_FALSE(sound->Channel(2)->IsPlaying());
  EXPECT_EQ(sound->FadeStep(2), 0);
  Ticks(1);
  for (int16_t s : output->LastMix()) ASSERT_EQ(s, 0);
}

TEST_F(SoundSystemTest, FadeUpStopsAtTheCeiling) {
  MakeTone("se/se_003.wav", 44100, 1, 16, 0.5, 1000);
  ASSERT_TRUE(sound->Play(2, "se\\se_003.wav", 255, 0));
  sound->SetFadeRange(2, 0, 30);
  sound->SetFadeStep(2, 7);
  // 28 + 7 would be 35 and is cut to the ceiling of 30, where the sixth call stays. The ceiling
  // ends the fade but leaves the sound running.
  const int expected[] = {7, 14, 21, 28, 30, 30};
  for (int v : expected) {
    sound->FadeTick();
    EXPECT_EQ(sound->Channel(2)->CurrentVolume(), v);
  }
  EXPECT_EQ(sound->FadeStep(2), 0);
  EXPECT_TRUE(sound->IsActive(2));
}

TEST_F(SoundSystemTest, PauseKeepsThePositionAndNeverReportsTheEnd) {
  MakeTone("se/se_004.wav", 44100, 1, 16, 0.5, 700);
  const std::vector<int16_t> source = Samples16(SoxPcm("se/se_004.wav"));
  ASSERT_TRUE(sound->Play(2, "se\\se_004.wav", 1, 100));
  Ticks(5);
  sound->Pause(2, true);
  Notifications();
  Ticks(100);
  EXPECT_TRUE(Notifications().empty()) << "a paused channel never posts the end";
  EXPECT_TRUE(sound->Channel(2)->IsPaused());
  sound->Pause(2, false);
  Ticks(10);
  std::vector<int16_t> left = Left();
  // The pause begins after 8820 frames and lasts 176400, so source sample 8820 is expected at
  // output frame 185220.
  const size_t paused = 5 * kAudioFramesPerTick;
  for (size_t i = paused; i < paused + 100 * kAudioFramesPerTick; ++i) ASSERT_EQ(left[i], 0) << i;
  for (size_t i = 0; i < source.size(); ++i) {
    const size_t at = i < paused ? i : i + 100 * kAudioFramesPerTick;
    ASSERT_EQ(left[at], source[i]) << "resumed where it stopped " << i;
  }
}

TEST_F(SoundSystemTest, MasterVolumeZeroSilencesTheChannel) {
  MakeTone("se/se_005.wav", 44100, 1, 16, 1.0, 700);
  ASSERT_TRUE(sound->Play(3, "se\\se_005.wav", 255, 100));
  Ticks(1);
  EXPECT_GT(Rms(LeftOf(output->LastMix()), 0, kAudioFramesPerTick), 5000);
  sound->SetChannelVolume(3, 0);
  Ticks(1);
  for (int16_t s : output->LastMix()) ASSERT_EQ(s, 0);
  EXPECT_TRUE(sound->Channel(3)->IsPlaying());
}

TEST_F(SoundSystemTest, ChannelsWithoutADecoderRefuseOggAndKeepPlaying) {
  MakeTone("se/se_006.wav", 44100, 1, 16, 1.0, 700);
  MakeOgg("se/se_007.ogg", 44100, 1, 0.5, 440);
  ASSERT_TRUE(sound->Play(2, "se\\se_006.wav", 255, 100));
  // Channel 2 is busy and channel 3 idle. The refusal has to come before the current sound is
  // touched, or the checks below would find channel 2 stopped or its file name replaced.
  for (int channel : {2, 3}) EXPECT_FALSE(sound->Play(channel, "se\\se_007.ogg", 1, 100));
  EXPECT_FALSE(sound->Play(2, "se\\missing.wav", 1, 100)) << "a missing file changes nothing";
  EXPECT_FALSE(sound->Play(7, "se\\se_006.wav", 1, 100));
  EXPECT_FALSE(sound->Play(-1, "se\\se_006.wav", 1, 100));
  EXPECT_TRUE(sound->Channel(2)->IsPlaying());
  EXPECT_FALSE(sound->IsActive(3));
  SSoundChannelState state;
  ASSERT_TRUE(sound->GetChannelState(2, state));
  EXPECT_EQ(state.file, "se\\se_006.wav");
  EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(SoundSystemTest, VoiceOggPlaysFromMemoryAndMusicFromDisk) {
  MakeOgg("voice/00012.ogg", 44100, 1, 0.6, 440);
  MakeOgg("bgm/m01.ogg", 44100, 2, 0.6, 220);
  std::vector<uint8_t> voicePcm(26460 * 2);
  std::vector<uint8_t> musicPcm(26460 * 4);
  {
    COggStream stream({44100, 1, PcmSampleS16});
    ASSERT_TRUE(stream.OpenFile("voice\\00012.ogg"));
    ASSERT_EQ(stream.ReadPcm(voicePcm.data(), static_cast<uint32_t>(voicePcm.size())), 26460 * 2);
    COggStream music({44100, 2, PcmSampleS16});
    ASSERT_TRUE(music.OpenFile("bgm\\m01.ogg"));
    ASSERT_EQ(music.ReadPcm(musicPcm.data(), static_cast<uint32_t>(musicPcm.size())), 26460 * 4);
  }
  ASSERT_TRUE(sound->Play(0, "voice\\00012.ogg", 1, 100));
  ASSERT_TRUE(sound->Play(1, "bgm\\m01.ogg", 1, 100));
  // 20 ticks are 35280 frames, past frame 33075 where both channels leave the segment holding
  // their tail, so both end notices are due.
  Ticks(20);
  const std::vector<int16_t>& out = output->Captured();
  const std::vector<int16_t> voice = Samples16(voicePcm);
  const std::vector<int16_t> music = Samples16(musicPcm);
  for (size_t i = 0; i < voice.size(); ++i) {
    // The mono voice is added to both sides of the music and the sum is held to 16 bits. A
    // tolerance of 0 makes this an exact comparison.
    ASSERT_NEAR(out[2 * i], std::clamp(voice[i] + music[2 * i], -32768, 32767), 0) << i;
    ASSERT_NEAR(out[2 * i + 1], std::clamp(voice[i] + music[2 * i + 1], -32768, 32767), 0) << i;
  }
  int ends = 0;
  for (auto n : Notifications()) ends += n.second == 1;
  EXPECT_EQ(ends, 2);
  sound->Stop(0);
  EXPECT_FALSE(sound->IsActive(0));
}

TEST_F(SoundSystemTest, BrokenOggLeavesTheChannelStopped) {
  MakeOgg("voice/00001.ogg", 44100, 1, 0.6, 440);
  // This file exists and its extension is accepted on channel 0, so the failure shows up when the
  // stream is opened, after the endless sound has been given up. A missing file or a refused
  // format, by contrast, leaves the current sound playing.
  WriteBytes("voice/00002.ogg", std::vector<uint8_t>(3000, 0x4F));
  ASSERT_TRUE(sound->Play(0, "voice\\00001.ogg", 255, 100));
  EXPECT_FALSE(sound->Play(0, "voice\\00002.ogg", 1, 100));
  EXPECT_FALSE(sound->Channel(0)->IsPlaying());
  EXPECT_FALSE(sound->IsActive(0));
  Ticks(3);
  for (int16_t s : output->LastMix()) ASSERT_EQ(s, 0);
}

TEST_F(SoundSystemTest, MonoMusicIsConvertedAndPlaysOnBothChannels) {
  MakeTone("bgm/m02.wav", 22050, 1, 8, 3.0, 441, 0.5, "unsigned-integer");
  ASSERT_TRUE(sound->Play(1, "bgm\\m02.wav", 1, 100));
  EXPECT_TRUE(sound->Channel(1)->WaveReader().IsConverted());
  Ticks(25);
  const std::vector<int16_t>& out = output->Captured();
  std::vector<int16_t> left = LeftOf(out);
  // 25 ticks are exactly 44100 frames, one second, in which a 441 Hz tone changes sign 882 times.
  EXPECT_NEAR(ZeroCrossings(std::vector<int16_t>(left.begin(), left.begin() + 44100)), 882, 8)
      << "at the right speed";
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);
  EXPECT_NEAR(Rms(left, 1000, 43000), 0.5 * 32767 / std::sqrt(2.0), 900);
}

TEST_F(SoundSystemTest, FileRemovedOrCutWhileStreamingEndsTheSound) {
  MakeTone("se/se_008.wav", 44100, 1, 16, 3.0, 1000);
  ASSERT_TRUE(sound->Play(2, "se\\se_008.wav", 1, 100));
  Ticks(10);
  // Truncation has to come first, since both calls go by the path. Unlinking leaves the data
  // readable through a handle that is already open, so it is the cut to 100000 bytes of sound that
  // matters.
  ASSERT_EQ(truncate("se/se_008.wav", 44 + 100000), 0);
  ASSERT_EQ(unlink("se/se_008.wav"), 0);
  Notifications();
  // 60 ticks in all are 211680 bytes, beyond the cut but short of the 264600 bytes of the whole
  // tone, so the end notice cannot be the natural end.
  Ticks(50);
  auto n = Notifications();
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0], std::make_pair(2, 1));
  EXPECT_FALSE(sound->Channel(2)->IsPlaying());
}

TEST_F(SoundSystemTest, TheSameTicksGiveTheSameOutput) {
  MakeTone("se/se_009.wav", 44100, 1, 16, 0.7, 900);
  MakeOgg("bgm/m04.ogg", 44100, 2, 1.3, 300);
  std::vector<int16_t> runs[2];
  for (auto& run : runs) {
    output->ClearCaptured();
    sound->Play(1, "bgm\\m04.ogg", 2, 80);
    for (int t = 0; t < 120; ++t) {
      if (t == 7) sound->Play(2, "se\\se_009.wav", 3, 60);
      if (t == 40) {
        sound->SetFadeRange(1, 0, 100);
        sound->SetFadeStep(1, -2);
      }
      sound->FadeTick();
      output->AdvanceTick();
    }
    run = output->Captured();
    sound->Stop(1);
    sound->Stop(2);
  }
  // EXPECT_TRUE avoids printing both captures on failure, and the RMS check rules out two runs
  // that match because both are silent.
  EXPECT_TRUE(runs[0] == runs[1]);
  EXPECT_GT(Rms(runs[0], 0, runs[0].size()), 1000);
}

TEST(SoundSystemCreation, WithoutAnAudioDeviceEverythingIsSilentlyAccepted) {
  ClearMessageBoxHistory();
  // An output object left over from another test would act as the device and spoil the case, which
  // is also why the fixture is not used.
  ASSERT_EQ(GetAudioDevice(), nullptr);
  CSoundSystem sound;
  sound.Create(100, 100, 100);
  EXPECT_FALSE(sound.IsAvailable());
  // The Windows build shows its sound service's box; elsewhere the front end's terminal line is all.
  const size_t boxes = kAudioFailureShowsBox ? 1 : 0;
  ASSERT_EQ(MessageBoxHistory().size(), boxes);
  if (boxes) {
    EXPECT_EQ(MessageBoxHistory()[0].text, Utf8ToSjis("初期化に失敗しました。"));
    EXPECT_EQ(MessageBoxHistory()[0].caption, "DirectSound");
  }
  EXPECT_FALSE(sound.Play(0, "voice\\00001.ogg", 1, 100));
  sound.Stop(0);
  sound.Pause(1, true);
  sound.SetVolume(2, 50);
  sound.SetFadeStep(2, -1);
  sound.FadeTick();
  EXPECT_EQ(sound.Channel(0), nullptr);
  SSoundChannelState state;
  EXPECT_FALSE(sound.GetChannelState(0, state));
  // A second Create after a failed one does not try again, or a build that shows the box would
  // show it twice.
  sound.Create(100, 100, 100);
  EXPECT_EQ(MessageBoxHistory().size(), boxes) << "created once";
}

// The box goes to the sink the sound system was given, not around it.
TEST(SoundSystemCreation, TheDevicesBoxGoesToTheSinkGiven) {
  class CKept : public CReport {
   public:
    int Box(const char* text, const char*, unsigned) override {
      texts.push_back(text);
      return kIdOk;
    }
    std::vector<std::string> texts;
  } kept;
  ClearMessageBoxHistory();
  {
    ASSERT_EQ(GetAudioDevice(), nullptr);
    CSoundSystem none;
    none.report = &kept;
    none.Create(100, 100, 100);
  }
  // This is both the number of boxes kept so far and the index of the next one, so the later
  // checks hold on either kind of build.
  const size_t first = kAudioFailureShowsBox ? 1 : 0;
  ASSERT_EQ(kept.texts.size(), first);
  if (first) {
    EXPECT_EQ(kept.texts[0], Utf8ToSjis("初期化に失敗しました。"));
  }
  {
    // On leaving the scope the objects go in reverse order: second, owner, then the output.
    // ClearMessages follows, so the owner's closing notices are dropped too.
    CAudioVirtualOutput output;
    CSoundSystem owner;
    owner.Create(100, 100, 100);
    CSoundSystem second;
    second.report = &kept;
    second.Create(100, 100, 100);
    EXPECT_FALSE(second.IsAvailable());
  }
  ClearMessages();
  EXPECT_TRUE(MessageBoxHistory().empty());
  ASSERT_EQ(kept.texts.size(), first + 1);
  EXPECT_EQ(kept.texts[first], Utf8ToSjis("協調レベル設定に失敗しました。"));
}

TEST(SoundSystemCreation, ASecondUserOfTheDeviceIsRefused) {
  ClearMessageBoxHistory();
  CAudioVirtualOutput output;
  {
    CSoundSystem first;
    first.Create(100, 100, 100);
    EXPECT_TRUE(first.IsAvailable());
    CSoundSystem second;
    second.Create(100, 100, 100);
    EXPECT_FALSE(second.IsAvailable());
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, Utf8ToSjis("協調レベル設定に失敗しました。"));
  }
  ClearMessages();
}
