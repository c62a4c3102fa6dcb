// The movie's sound in headless runs of the executable: with the sound system started, the
// mixed output (--audio-out) carries the clip's tone while the movie plays and nothing after
// it; without the sound system the movie plays silently.
#include <gtest/gtest.h>

#include "MovieClip.h"
#include "SoundGame.h"

namespace {

constexpr int kClipFrames = 10;  // 400 ms at 25 frames a second
constexpr int kToneHz = 440;
constexpr int kTicksAfter = 5;

class MovieSoundRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveFfmpegTool()) GTEST_SKIP() << "the ffmpeg tool is not installed";
    std::filesystem::create_directories(game.dir + "/mov");
    ASSERT_TRUE(MakeToneClip(game.dir + "/mov/tone.mp4", kClipFrames, kToneHz));
  }

  void MovieScript(bool bootSound) {
    std::vector<std::string> lines =
        bootSound ? CSoundGame::Boot() : std::vector<std::string>{"/WAIT"};
    for (const char* line : {"/MOVIE \"mov\\tone.mp4\"", "/SET 'next' \"1\"", "/KEYWAIT"}) {
      lines.push_back(line);
    }
    game.StartScript(lines);
  }

  // The ticks of the output, in order, each as the RMS of its left channel.
  std::vector<double> TickLevels() const {
    std::vector<double> levels;
    for (size_t tick = 0; (tick + 1) * kFramesPerTick <= game.output.Frames(); ++tick) {
      double sum = 0;
      for (size_t f = tick * kFramesPerTick; f < (tick + 1) * kFramesPerTick; ++f) {
        sum += double(game.output.At(f, 0)) * game.output.At(f, 0);
      }
      levels.push_back(std::sqrt(sum / double(kFramesPerTick)));
    }
    return levels;
  }

  CSoundGame game;
};

TEST_F(MovieSoundRun, TheToneSoundsWhileTheMoviePlaysAndThenStops) {
  MovieScript(true);
  const SRunResult r =
      game.RunWithAudio("tick " + std::to_string(kClipFrames + kTicksAfter) + "\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.dump["vars"]["next"].text, "1");
  EXPECT_TRUE(r.dump["messageBoxes"].items.empty());
  const std::vector<double> levels = TickLevels();
  ASSERT_EQ(levels.size(), size_t(kClipFrames + kTicksAfter));
  // Sound starts with the first tick of the movie and ends with its last.
  size_t first = 0;
  while (first < levels.size() && levels[first] == 0) ++first;
  ASSERT_LT(first, levels.size()) << "no sound at all";
  size_t last = first;
  while (last < levels.size() && levels[last] > 0) ++last;
  EXPECT_EQ(last - first, size_t(kClipFrames));
  for (size_t t = last; t < levels.size(); ++t) EXPECT_EQ(levels[t], 0) << "tick " << t;
  // The pitch, from the rising zero crossings over the inner ticks of the movie.
  int crossings = 0;
  const size_t from = (first + 1) * kFramesPerTick, to = (last - 1) * kFramesPerTick;
  for (size_t f = from + 1; f < to; ++f) {
    if (game.output.At(f - 1, 0) < 0 && game.output.At(f, 0) >= 0) ++crossings;
  }
  const double hz = crossings * 44100.0 / double(to - from);
  EXPECT_NEAR(hz, kToneHz, kToneHz * 0.03);
}

TEST_F(MovieSoundRun, WithoutTheSoundSystemTheMovieIsSilent) {
  MovieScript(false);
  const SRunResult r =
      game.RunWithAudio("tick " + std::to_string(kClipFrames + kTicksAfter) + "\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.dump["vars"]["next"].text, "1");  // it played to its end all the same
  for (int16_t s : game.output.samples) ASSERT_EQ(s, 0);
}

}  // namespace
