// The movie player on its own: decoding, presenting, the end of playback and broken files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "MovieClip.h"
#include "movie/MoviePlayer.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace {

constexpr int kTickMs = 40;
constexpr int kTickLimit = 500;  // far beyond any clip here: a player that never ends fails

class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveFfmpegTool()) GTEST_SKIP() << "the ffmpeg tool is not installed";
    char pattern[] = "/tmp/velmora-movie-XXXXXX";
    dir = mkdtemp(pattern);
    ClearMessages();
    // The built-in back end has no real window but counts what is presented to it.
    ASSERT_TRUE(CreateMainWindow(800, 600, "movie"));
  }
  void TearDown() override {
    if (MainWindowExists()) DestroyMainWindow();
    ClearMessages();
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }

  // Advances until the player reports the end; the number of ticks, or -1 at the limit.
  static int PlayToEnd(CMoviePlayer& player) {
    for (int tick = 0; tick < kTickLimit; ++tick) {
      if (!player.HandleEvents()) return tick;
      player.Advance(kTickMs);
    }
    return -1;
  }

  std::string dir;
};

TEST_F(MoviePlayerTest, DecodesAndPresentsEveryFrameThenPostsTheEnd) {
  const int frames = 25;
  const std::string clip = dir + "/clip.mp4";
  ASSERT_TRUE(MakeClip(clip, frames));
  CMoviePlayer player;
  ASSERT_TRUE(player.Open(clip.c_str()));
  player.SetNotify(MsgMovieEvent);
  const uint64_t presentsBefore = PresentCount();
  player.Start();
  EXPECT_TRUE(player.playing);
  EXPECT_EQ(player.framesPresented, 1);  // the first frame shows at once
  EXPECT_FALSE(HasMessage(MsgMovieEvent));
  const int ticks = PlayToEnd(player);
  ASSERT_GE(ticks, 0);
  EXPECT_EQ(player.framesDecoded, frames);
  // One frame per tick at 25 frames a second: every frame reached the window.
  EXPECT_EQ(player.framesPresented, frames);
  EXPECT_EQ(PresentCount() - presentsBefore, uint64_t(player.framesPresented));
  // The last frame stayed up for its length before the end.
  EXPECT_GE(player.positionMs, int64_t(frames) * kTickMs);
  EXPECT_EQ(ticks, frames);
  EXPECT_TRUE(HasMessage(MsgMovieEvent));
  EXPECT_TRUE(player.HandleEvents());  // the end is reported once
  player.Close();
  EXPECT_FALSE(player.playing);
}

TEST_F(MoviePlayerTest, ThePictureCoversTheScreenOpaque) {
  const std::string clip = dir + "/clip.mp4";
  ASSERT_TRUE(MakeClip(clip, 2));
  CMoviePlayer player;
  ASSERT_TRUE(player.Open(clip.c_str()));
  player.Start();
  const std::vector<uint32_t>& frame = player.Frame();
  ASSERT_EQ(frame.size(), size_t(player.width) * size_t(player.height));
  EXPECT_EQ(player.width, 800);
  EXPECT_EQ(player.height, 608);
  EXPECT_EQ(player.top, -4);
  std::set<uint32_t> colours;
  for (uint32_t p : frame) {
    EXPECT_EQ(p >> 24, 0xFFu);
    if (colours.size() < 64) colours.insert(p);
  }
  // The test pattern has many colours across the picture.
  EXPECT_GT(colours.size(), 8u);
  player.Close();
}

// The screen row y of the picture as presented (bottom-up, 4 rows cut off above and below).
uint32_t ScreenPixel(const CMoviePlayer& player, int x, int y) {
  const int memoryRow = player.height - 1 - (y - player.top);
  return player.Frame()[size_t(memoryRow) * size_t(player.width) + size_t(x)];
}

TEST_F(MoviePlayerTest, TheTopOfTheVideoIsTheTopOfTheScreen) {
  const std::string clip = dir + "/clip.mp4";
  ASSERT_TRUE(MakeRedOverBlueClip(clip, 1));
  CMoviePlayer player;
  ASSERT_TRUE(player.Open(clip.c_str()));
  player.Start();
  for (int x : {0, 400, 799}) {
    const uint32_t top = ScreenPixel(player, x, 10);
    const uint32_t bottom = ScreenPixel(player, x, 590);
    EXPECT_GT((top >> 16) & 0xFF, (top & 0xFF) + 100) << x;        // red
    EXPECT_GT(bottom & 0xFF, ((bottom >> 16) & 0xFF) + 100) << x;  // blue
  }
}

TEST_F(MoviePlayerTest, StartingAgainPlaysFromTheBeginning) {
  const int frames = 5;
  const std::string clip = dir + "/clip.mp4";
  ASSERT_TRUE(MakeClip(clip, frames));
  CMoviePlayer player;
  ASSERT_TRUE(player.Open(clip.c_str()));
  player.Start();
  ASSERT_GE(PlayToEnd(player), 0);
  player.Start();
  EXPECT_EQ(player.positionMs, 0);
  ASSERT_GE(PlayToEnd(player), 0);
  EXPECT_EQ(player.framesDecoded, 2 * frames);
}

TEST_F(MoviePlayerTest, AFileThatCannotPlayShowsNothingAndNeverEndsByItself) {
  const std::string junk = dir + "/bad.mp4";
  WriteAll(junk, std::string(4096, '\x5a'));
  for (const std::string& path : {dir + "/none.mp4", junk}) {
    ClearMessages();
    CMoviePlayer player;
    EXPECT_FALSE(player.Open(path.c_str())) << path;
    player.SetNotify(MsgMovieEvent);
    player.Start();
    EXPECT_TRUE(player.playing) << path;
    EXPECT_EQ(PlayToEnd(player), -1) << path;
    EXPECT_FALSE(HasMessage(MsgMovieEvent)) << path;
    EXPECT_EQ(player.framesPresented, 0) << path;
    player.Close();
    EXPECT_FALSE(player.playing) << path;
  }
}

TEST_F(MoviePlayerTest, ACutOrDamagedMovieStillEnds) {
  const std::string clip = dir + "/clip.avi";
  ASSERT_TRUE(MakeClip(clip, 25));
  std::string bytes = ReadAll(clip);
  ASSERT_GT(bytes.size(), 1000u);
  // Cut in the middle, and garbage over part of what is left.
  bytes.resize(bytes.size() / 2);
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 200; ++i) bytes[i] = char(i * 37);
  WriteAll(clip, bytes);
  CMoviePlayer player;
  player.Open(clip.c_str());  // may or may not open
  player.Start();
  // What shows a picture ends by itself where it broke; what shows none waits for the player.
  if (player.framesPresented > 0) {
    EXPECT_GE(PlayToEnd(player), 0);
  } else {
    EXPECT_EQ(PlayToEnd(player), -1);
  }
  player.Close();
}

}  // namespace

namespace {

// A movie name is a file of the game and never a protocol of FFmpeg's: names that would read
// another source (several files joined, a subrange, a pipe) find no such file.
TEST_F(MoviePlayerTest, AMovieNameOpensOnlyAFileOfThatName) {
  const std::string clip = dir + "/op.avi";
  ASSERT_TRUE(MakeClip(clip, 3));
  CMoviePlayer player;
  EXPECT_TRUE(player.Open(clip.c_str()));
  player.Close();
  const std::string names[] = {"concat:" + clip + "|" + clip, "subfile,,start,0,end,0,,:" + clip, "pipe:0"};
  for (const std::string& name : names) EXPECT_FALSE(player.Open(name.c_str())) << name;
}

}  // namespace
