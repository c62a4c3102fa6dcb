// MOVIE in headless runs of the executable: the script waits while the movie plays (one 40 ms
// tick of video per timer tick), and goes on after the movie's end, a key or a click; a file that
// cannot play shows nothing and waits for the key or click.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Fixture.h"
#include "MovieClip.h"
#include "graphics/Png.h"
#include "graphics/Surface.h"

namespace {

constexpr int kClipFrames = 10;  // 400 ms at 25 frames a second

// Each test gets its own game folder, writes a start script there, drives the executable with a
// text of commands, one per line, and checks JSON state: the final dump in the run's result, or
// dumps the commands took on the way.
class MovieRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test goes on without its clip.
    if (!HaveFfmpegTool()) GTEST_SKIP() << "the ffmpeg tool is not installed";
    std::filesystem::create_directories(game.dir + "/mov");
    ASSERT_TRUE(MakeClip(game.dir + "/mov/clip.mp4", kClipFrames));
  }

  // The two variables bracket the movie: 'before' shows the script got as far as MOVIE, and a
  // missing 'next' shows it is still held there. The closing KEYWAIT leaves the script at a known
  // wait for the final dump.
  void MovieScript(const char* file) {
    const std::string movie = std::string("/MOVIE \"") + file + "\"";
    game.Script("scx/init_system.scx",
                {"/WAIT", "/SET 'before' \"1\"", movie.c_str(), "/SET 'next' \"1\"", "/KEYWAIT"});
  }

  // A dump that does not parse fails the test but does not stop it; the caller goes on with
  // whatever was read.
  SJson ReadDump(const std::string& name) const {
    std::ifstream in(game.dir + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    SJson dump;
    EXPECT_TRUE(CJsonReader(text.str()).Read(dump)) << name;
    return dump;
  }

  std::string DumpAt(const std::string& name) const { return "dump " + game.dir + "/" + name + "\n"; }

  CFixtureGame game;
};

TEST_F(MovieRun, TheScriptWaitsUntilTheMovieHasPlayed) {
  MovieScript("mov\\clip.mp4");
  // The first dump falls 2 ticks into the 10-frame clip; the 10 ticks after it make 12, past the
  // clip's end.
  const SRunResult r =
      game.RunDriven("tick 2\n" + DumpAt("during.json") + "tick " + std::to_string(kClipFrames) + "\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  const SJson during = ReadDump("during.json");
  EXPECT_TRUE(during["movie"]["playing"].boolean);
  // Wait kind 7 is the movie's wait, distinct from the 3 expected at the KEYWAIT.
  EXPECT_EQ(during["waitKind"].Int(), 7);
  EXPECT_EQ(during["vars"]["before"].text, "1");
  EXPECT_FALSE(during["vars"].Has("next"));
  // After the clip's length in ticks the end came through the event message.
  EXPECT_FALSE(r.dump["movie"]["playing"].boolean);
  EXPECT_EQ(r.dump["vars"]["next"].text, "1");
  EXPECT_EQ(r.dump["waitKind"].Int(), 3);  // the KEYWAIT after it
  EXPECT_TRUE(r.dump["messageBoxes"].items.empty());
}

TEST_F(MovieRun, NoTickBeforeTheEndResumesTheScript) {
  MovieScript("mov\\clip.mp4");
  // 8 ticks are 320 ms of the clip's 400 ms.
  const SRunResult r = game.RunDriven("tick " + std::to_string(kClipFrames - 2) + "\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_TRUE(r.dump["movie"]["playing"].boolean);
  EXPECT_FALSE(r.dump["vars"].Has("next"));
}

TEST_F(MovieRun, ReturnSpaceAndButtonReleasesEndItEarly) {
  // Each input gets a fresh run, stopped 2 ticks in, so only the input itself can have ended the
  // movie.
  for (const char* input : {"key RETURN", "key SPACE", "click 400 300", "rclick 10 10"}) {
    MovieScript("mov\\clip.mp4");
    const SRunResult r = game.RunDriven(std::string("tick 2\n") + input + "\n");
    ASSERT_TRUE(r.dumpRead) << input << r.output;
    EXPECT_FALSE(r.dump["movie"]["playing"].boolean) << input;
    EXPECT_EQ(r.dump["vars"]["next"].text, "1") << input;
    // Still 2 ticks: the script went on at the input, without needing another tick.
    EXPECT_EQ(r.dump["ticks"].Int(), 2) << input;
  }
}

TEST_F(MovieRun, OtherKeysAndPressesDoNotEndIt) {
  MovieScript("mov\\clip.mp4");
  // The press has no release after it. Three ticks are 120 ms, so the clip cannot have run out by
  // itself either.
  const SRunResult r = game.RunDriven("tick 2\nkey ESCAPE\nkey A\ndown 5 5\nmove 9 9\ntick\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_TRUE(r.dump["movie"]["playing"].boolean);
  EXPECT_FALSE(r.dump["vars"].Has("next"));
}

TEST_F(MovieRun, AFileThatCannotPlayWaitsForTheKeyOrClickWithNothingDrawn) {
  // One file exists but holds no video, the other (none.mp4) is never made; both must behave
  // alike.
  game.WriteFile("mov/bad.mp4", std::string(2048, '\x11'));
  // A red game screen under the movie, so that anything drawn over it would show.
  std::filesystem::create_directories(game.dir + "/bg");
  // The shell runs this, so the path is quoted, and ffmpeg gets an empty input instead of the
  // test's own.
  ASSERT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -y -f lavfi -i color=c=red:s=800x600 "
                         "-frames:v 1 '" + game.dir + "/bg/red.bmp' </dev/null").c_str()), 0);
  for (const char* file : {"mov\\none.mp4", "mov\\bad.mp4"}) {
    for (const char* input : {"key RETURN", "key SPACE", "click 400 300", "rclick 10 10"}) {
      game.Script("scx/init_system.scx",
                  {"/WAIT", "/READ <BG> \"bg\\red.bmp\"", "/DISPON <BG>",
                   (std::string("/MOVIE \"") + file + "\"").c_str(), "/SET 'next' \"1\"", "/KEYWAIT"});
      // 30 ticks are 1200 ms, three times the good clip's length, so no timeout may end the wait.
      // The second dump shows that another key and a bare press do not end it either; only then
      // comes the input under test.
      const SRunResult r = game.RunDriven("tick 30\n" + DumpAt("during.json") + "screenshot " + game.dir +
                                          "/during.png\nkey A\ndown 5 5\ntick\n" + DumpAt("still.json") +
                                          input + "\ntick\n");
      ASSERT_TRUE(r.dumpRead) << file << " " << input << r.output;
      for (const char* name : {"during.json", "still.json"}) {
        const SJson dump = ReadDump(name);
        // A movie that failed to open still counts as playing until the input comes.
        EXPECT_TRUE(dump["movie"]["playing"].boolean) << file << " " << name;
        EXPECT_EQ(dump["waitKind"].Int(), 7) << file << " " << name;
        EXPECT_FALSE(dump["vars"].Has("next")) << file << " " << name;
      }
      CSurface shot;
      ASSERT_TRUE(ReadPng(shot, (game.dir + "/during.png").c_str())) << file;
      // Row 300, column 400 of a picture 800 pixels wide: index 240400. Red sits in bits 16 to 23,
      // and the low 16 bits hold the other two colours, which must be zero.
      const uint32_t centre = shot.Pixels()[300 * 800 + 400];  // the red game screen
      EXPECT_GT((centre >> 16) & 0xFF, 0xE0u) << file;
      EXPECT_EQ(centre & 0xFFFF, 0u) << file;
      EXPECT_EQ(r.exitCode, 0) << file;
      EXPECT_FALSE(r.dump["movie"]["playing"].boolean) << file << " " << input;
      EXPECT_EQ(r.dump["vars"]["next"].text, "1") << file << " " << input;
      EXPECT_EQ(r.dump["waitKind"].Int(), 3) << file << " " << input;
    }
  }
}

TEST_F(MovieRun, ClosingDuringAMovieEndsItAndAsks) {
  MovieScript("mov\\clip.mp4");
  const SRunResult r = game.RunDriven("tick 2\nclose\ntick 2\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_TRUE(r.dump["closed"].boolean);
  // Fatal on a wrong count, because the next line reads the first box.
  ASSERT_EQ(r.dump["messageBoxes"].items.size(), 1u);
  EXPECT_EQ(r.dump["messageBoxes"][0]["text"].text, "ゲームを終了します");
}

}  // namespace
