// The movie's sound track on the real headless audio output: a tone clip is heard at its pitch
// while the movie plays, in step with the video, and not at all after its end; clips without
// sound, and players without a device, stay silent.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "MovieClip.h"
#include "movie/MoviePlayer.h"
#include "audio/AudioDevice.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/headless/AudioVirtualOutput.h"

namespace {

constexpr int kTickMs = 40;
constexpr int kTickLimit = 500;
constexpr int kToneHz = 440;
constexpr int kClipFrames = 25;  // one second
constexpr int kTicksAfter = 5;

struct SPlayback {
  int ticks = -1;                  // ticks until the end, -1 at the limit
  std::vector<int16_t> during;     // what was mixed while the movie played
  std::vector<int16_t> after;      // what was mixed after its end
};

class MovieSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveFfmpegTool()) GTEST_SKIP() << "the ffmpeg tool is not installed";
    char pattern[] = "/tmp/velmora-moviesound-XXXXXX";
    dir = mkdtemp(pattern);
    ClearMessages();
    ASSERT_TRUE(CreateMainWindow(800, 600, "movie"));
  }
  void TearDown() override {
    if (MainWindowExists()) DestroyMainWindow();
    ClearMessages();
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }

  // Plays `clip` as a headless run does: each tick mixes 40 ms of output, then moves the video on.
  static SPlayback Play(const std::string& clip, CAudioVirtualOutput& output, bool withDevice) {
    SPlayback result;
    CMoviePlayer player;
    EXPECT_TRUE(player.Open(clip.c_str()));
    if (withDevice) player.SetSoundDevice(&output.Device());
    output.ClearCaptured();
    output.SetCapture(true);
    player.Start();
    for (int tick = 0; tick < kTickLimit; ++tick) {
      output.AdvanceTick();
      player.Advance(kTickMs);
      if (!player.HandleEvents()) {
        result.ticks = tick + 1;
        break;
      }
    }
    EXPECT_FALSE(player.SoundPlaying());  // stopped with the end of the video
    result.during = output.Captured();
    output.ClearCaptured();
    for (int i = 0; i < kTicksAfter; ++i) output.AdvanceTick();
    result.after = output.Captured();
    output.SetCapture(false);
    player.Close();
    return result;
  }

  static bool AllSilent(const std::vector<int16_t>& samples) {
    for (int16_t s : samples) {
      if (s != 0) return false;
    }
    return true;
  }

  // Frames [first, first + count) of one channel of interleaved stereo.
  static std::vector<int16_t> Channel(const std::vector<int16_t>& stereo, int channel,
                                      size_t first, size_t count) {
    std::vector<int16_t> out;
    for (size_t i = first; i < first + count && 2 * i + 1 < stereo.size(); ++i) {
      out.push_back(stereo[2 * i + size_t(channel)]);
    }
    return out;
  }

  // The pitch from the rising zero crossings.
  static double Frequency(const std::vector<int16_t>& samples) {
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
      if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    }
    return crossings * double(kAudioOutputRate) / double(samples.size());
  }

  static double Rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += double(s) * double(s);
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
  }

  void ExpectTone(int sourceRate) {
    const std::string clip = dir + "/tone.mp4";
    ASSERT_TRUE(MakeToneClip(clip, kClipFrames, kToneHz, sourceRate));
    CAudioVirtualOutput output;
    const SPlayback run = Play(clip, output, true);
    ASSERT_EQ(run.ticks, kClipFrames);  // the video's length is unchanged by its sound
    ASSERT_EQ(run.during.size(), size_t(run.ticks) * kAudioFramesPerTick * 2);
    // Every tick of the movie, past the codec's start-up, carries the tone on both sides.
    const double fullScale = 32767.0;
    for (int channel = 0; channel < 2; ++channel) {
      for (int tick = 1; tick + 1 < run.ticks; ++tick) {
        const std::vector<int16_t> block =
            Channel(run.during, channel, size_t(tick) * kAudioFramesPerTick, kAudioFramesPerTick);
        EXPECT_GT(Rms(block), fullScale / 64) << "channel " << channel << " tick " << tick;
      }
      const size_t frames = size_t(run.ticks - 2) * kAudioFramesPerTick;
      const double hz = Frequency(Channel(run.during, channel, kAudioFramesPerTick, frames));
      EXPECT_NEAR(hz, kToneHz, kToneHz * 0.03) << "channel " << channel;
    }
    EXPECT_TRUE(AllSilent(run.after));
  }

  std::string dir;
};

TEST_F(MovieSoundTest, TheToneIsHeardWhileTheMoviePlaysAndStopsWithIt) { ExpectTone(44100); }

TEST_F(MovieSoundTest, ASoundTrackOfAnotherRateKeepsItsPitch) { ExpectTone(22050); }

TEST_F(MovieSoundTest, TwoPlaysMixTheSameSamples) {
  const std::string clip = dir + "/tone.mp4";
  ASSERT_TRUE(MakeToneClip(clip, 10, kToneHz));
  CAudioVirtualOutput output;
  const SPlayback first = Play(clip, output, true);
  const SPlayback second = Play(clip, output, true);
  ASSERT_EQ(first.ticks, second.ticks);
  EXPECT_FALSE(AllSilent(first.during));
  EXPECT_TRUE(first.during == second.during);
}

TEST_F(MovieSoundTest, AClipWithoutSoundPlaysSilently) {
  const std::string clip = dir + "/clip.mp4";
  ASSERT_TRUE(MakeClip(clip, 10));
  CAudioVirtualOutput output;
  const SPlayback run = Play(clip, output, true);
  EXPECT_EQ(run.ticks, 10);
  EXPECT_TRUE(AllSilent(run.during));
  EXPECT_TRUE(AllSilent(run.after));
}

TEST_F(MovieSoundTest, WithoutADeviceTheMovieIsSilent) {
  const std::string clip = dir + "/tone.mp4";
  ASSERT_TRUE(MakeToneClip(clip, 10, kToneHz));
  CAudioVirtualOutput output;  // an output exists, but the player was given no device
  const SPlayback run = Play(clip, output, false);
  EXPECT_EQ(run.ticks, 10);
  EXPECT_TRUE(AllSilent(run.during));
}

TEST_F(MovieSoundTest, ClosingTheMovieStopsItsSound) {
  const std::string clip = dir + "/tone.mp4";
  ASSERT_TRUE(MakeToneClip(clip, kClipFrames, kToneHz));
  CAudioVirtualOutput output;
  CMoviePlayer player;
  ASSERT_TRUE(player.Open(clip.c_str()));
  player.SetSoundDevice(&output.Device());
  player.Start();
  for (int tick = 0; tick < 5; ++tick) {
    output.AdvanceTick();
    player.Advance(kTickMs);
  }
  EXPECT_TRUE(player.SoundPlaying());
  EXPECT_FALSE(AllSilent(output.LastMix()));
  player.Close();
  EXPECT_FALSE(player.SoundPlaying());
  output.AdvanceTick();
  EXPECT_TRUE(AllSilent(output.LastMix()));
}

}  // namespace
