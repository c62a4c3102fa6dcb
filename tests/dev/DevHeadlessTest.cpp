// The author's tools in headless runs of the real program: --warp to a line and to a label, the
// trace of a short script and its rolling over, the overlay in the dump and as a picture of the
// window, and nothing of them without --dev.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "Fixture.h"
#include "graphics/Png.h"

namespace {

// A variable the script has not set reads as empty text; the warp tests use this to show that a
// /SET was skipped.
std::string Var(const SRunResult& r, const char* name) { return r.dump["vars"][name].text; }

// A file that cannot be opened gives no lines, so callers check the count before they index into
// the result.
std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Matches any part of a line, so an expected text may leave out columns before or after it.
bool HasLine(const SJson& lines, const std::string& text) {
  for (const SJson& l : lines.items)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

// Gives an empty list for a picture that cannot be read. The list carries no width or height, so
// comparing two of them compares pixel count and values.
std::vector<uint32_t> Pixels(const std::string& png) {
  CSurface s;
  if (!ReadPng(s, png.c_str())) return {};
  return std::vector<uint32_t>(s.Pixels(), s.Pixels() + s.PixelCount());
}

// A start script that sets the game up after its first wait, then the story in two files.
void StoryGame(CFixtureGame& game) {
  // The tests expect the line numbers noted at the right of both scripts: inserting or removing a
  // line here shifts the positions they check.
  game.Script("scx/init_system.scx", {"/WAIT",                       // 1
                                      "/SET 'setup' \"1\"",          // 2
                                      "/WAIT [200]",                 // 3  timed: run through
                                      "/SET 'setup' \"2\"",          // 4
                                      "/KEYWAIT",                    // 5  the warp's moment
                                      "/JUMP \"scx\\story.scx\""});  // 6
  game.Script("scx/story.scx", {"; the story",                       // 1
                                "/SET 'part' \"1\"",                 // 2
                                "/KEYWAIT",                          // 3
                                "#NIGHT",                            // 4
                                "/SET 'part' \"2\"",                 // 5
                                "; the festival",                    // 6
                                "/SET 'lamp' \"1\"",                 // 7
                                "/KEYWAIT",                          // 8
                                "/END"});                            // 9
}

}  // namespace

TEST(DevHeadless, WarpToALabelAndToALineAfterTheSetup) {
  CFixtureGame game;
  StoryGame(game);
  // The target is written with a forward slash and a lower-case label; the dump and the terminal
  // give it back as scx\story.scx and NIGHT.
  SRunResult r = game.RunDriven("tick 8\n", "--dev --warp scx/story.scx#night");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(Var(r, "setup"), "2");  // the start script's setup ran, through its timed wait
  EXPECT_EQ(Var(r, "part"), "2");
  EXPECT_EQ(Var(r, "lamp"), "1");
  const SJson& dev = r.dump["dev"];
  EXPECT_EQ(dev["position"]["file"].text, "scx\\story.scx");
  EXPECT_EQ(dev["position"]["label"].text, "NIGHT");
  EXPECT_EQ(dev["position"]["afterLabel"].Int(), 2);
  EXPECT_EQ(dev["position"]["line"].Int(), 8);
  // One entry: the warp does not leave the start script below the story as a caller.
  EXPECT_EQ(dev["callStack"].items.size(), 1u);
  EXPECT_TRUE(dev["warp"]["done"].boolean);
  EXPECT_EQ(dev["warp"]["error"].type, SJson::Null);
  EXPECT_NE(r.output.find("velmora: warp to scx\\story.scx#NIGHT: #NIGHT +0, line 5"), std::string::npos) << r.output;

  // A line of text without a command (a comment) stands for the command after it.
  r = game.RunDriven("tick 8\n", "--dev --warp scx/story.scx:6");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(Var(r, "part"), "");
  EXPECT_EQ(Var(r, "lamp"), "1");
  EXPECT_EQ(r.dump["dev"]["position"]["line"].Int(), 8);
  EXPECT_NE(r.output.find("warp to scx\\story.scx:6: #NIGHT +1, line 7"), std::string::npos) << r.output;
}

TEST(DevHeadless, WarpThatFindsNoPlaceSaysSoAndTheGameGoesOn) {
  CFixtureGame game;
  StoryGame(game);
  SRunResult r = game.RunDriven("tick 8\n", "--dev --warp scx/story.scx#NOON");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_NE(
      r.output.find("--warp scx\\story.scx#NOON: no label #NOON in scx\\story.scx; the game goes on from its start"),
      std::string::npos)
      << r.output;
  // The dump holds the bare reason, without the option and the closing remark that the terminal
  // puts around it.
  EXPECT_EQ(r.dump["dev"]["warp"]["error"].text, "no label #NOON in scx\\story.scx");
  // No click is driven, so the start script still waits at its /KEYWAIT and has not reached the
  // /JUMP into the story.
  EXPECT_EQ(r.dump["script"]["fileName"].text, "scx\\init_system.scx");
  r = game.RunDriven("tick 8\n", "--dev --warp scx/missing.scx:3");
  EXPECT_NE(r.output.find("cannot read scx\\missing.scx"), std::string::npos) << r.output;
  r = game.RunDriven("tick 8\n", "--dev --warp scx/story.scx:40");
  EXPECT_NE(r.output.find("no command at or after line 40 of scx\\story.scx"), std::string::npos) << r.output;
}

TEST(DevHeadless, TraceSaysEachCommandWithWhatItChanged) {
  CFixtureGame game;
  game.Script("scx/init_system.scx",
              {"/WAIT", "/SET 'n' \"1\"", "/SETFLAG [3]", "/CALC [$n=$n+1]", "/KEYWAIT", "/END"});
  const std::string trace = game.dir + "/trace.txt";
  // The click comes after the first tick and before the next two, so what it sets off is traced as
  // tick 1.
  const SRunResult r = game.RunDriven("tick\nclick 5 5\ntick 2\n", "--dev --trace " + trace);
  ASSERT_TRUE(r.dumpRead) << r.output;
  const std::vector<std::string> lines = FileLines(trace);
  // Guards the fixed indexes 0 to 7 below.
  ASSERT_GE(lines.size(), 8u) << r.output;
  EXPECT_EQ(lines[0], "tick 0 scx\\init_system.scx:1 WAIT");
  EXPECT_EQ(lines[1], "tick 0 (between commands) sys auto=0 (new)");  // the services start with auto-read off
  // A variable's first value is marked (new), a later change gives the old value: n is set to 1
  // here, and the /CALC two lines on shows n=2 (was 1).
  EXPECT_EQ(lines[2], "tick 0 scx\\init_system.scx:2 SET  n=1 (new)");
  EXPECT_EQ(lines[3], "tick 0 scx\\init_system.scx:3 SETFLAG  flag 3 on");
  EXPECT_EQ(lines[4], "tick 0 scx\\init_system.scx:4 CALC  n=2 (was 1)");
  EXPECT_EQ(lines[5], "tick 0 scx\\init_system.scx:5 KEYWAIT");
  // The click wrote its results before the script went on.
  EXPECT_EQ(lines[6].rfind("tick 1 (between commands) ", 0), 0u) << lines[6];
  // The 5 is the first coordinate of the driven "click 5 5". Changes made outside a command get a
  // trace line of their own.
  EXPECT_NE(lines[6].find("x=5 (new)"), std::string::npos) << lines[6];
  EXPECT_EQ(lines[7], "tick 1 scx\\init_system.scx:6 END");
  EXPECT_EQ(r.dump["dev"]["trace"].text, trace);
  // A trace that cannot be written ends the run before it starts.
  const SRunResult unwritable = game.RunDriven("tick\n", "--dev --trace " + game.dir + "/no/such/folder/t.txt");
  // The same exit code as for tool options given without --dev.
  EXPECT_EQ(unwritable.exitCode, 2);
  EXPECT_NE(unwritable.output.find("cannot write the trace " + game.dir + "/no/such/folder/t.txt"), std::string::npos)
      << unwritable.output;
}

TEST(DevHeadless, TraceRollsOverAtItsLimit) {
  CFixtureGame game;
  // Each pass of the loop traces three commands, around 120 bytes once the counts have three
  // digits. A 2000 byte file holds some 16 passes, so 300 ticks roll the trace over many times.
  game.Script("scx/init_system.scx", {"/WAIT", "#LOOP", "/CALC [$n=$n+1]", "/WAIT", "/JUMP @LOOP"});
  const std::string trace = game.dir + "/trace.txt";
  const SRunResult r = game.Run("--headless --max-ticks 300 --dev --trace-limit 2000 --trace " + trace);
  ASSERT_TRUE(r.dumpRead) << r.output;
  const std::vector<std::string> newer = FileLines(trace), older = FileLines(trace + ".1");
  ASSERT_FALSE(older.empty());
  ASSERT_FALSE(newer.empty());
  // The limit holds for each of the two files, not for their sum.
  EXPECT_LE(std::filesystem::file_size(trace), 2000u);
  EXPECT_LE(std::filesystem::file_size(trace + ".1"), 2000u);
  // The newest lines are the last tick's, and FILE begins with the command after FILE.1's last.
  EXPECT_EQ(newer.back().rfind("tick 300 ", 0), 0u) << newer.back();
  auto step = [](const std::string& line) {
    for (const char* name : {":3 CALC", ":4 WAIT", ":5 JUMP"})
      if (line.find(name) != std::string::npos) return std::string(name);
    return std::string();
  };
  const std::string last = step(older.back()), first = step(newer.front());
  ASSERT_FALSE(last.empty()) << older.back();
  EXPECT_EQ(first, last == ":3 CALC"   ? ":4 WAIT"
                   : last == ":4 WAIT" ? ":5 JUMP"
                                       : ":3 CALC")
      << older.back() << " / " << newer.front();
}

TEST(DevHeadless, OverlayInTheDumpAndInThePictureOfTheWindowOnly) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {"/WAIT", "/SET 'hero' \"湊\"", "/SETFLAG [7]", "#SCENE", "/KEYWAIT", "/END"});
  const std::string d = game.dir + "/";
  // The order matters: before.png is taken before F1 opens the overlay, the other pictures and the
  // dump after it. No tick runs in between, so the game's own picture has no reason to change.
  const SRunResult r = game.RunDriven("tick 2\nscreenshot " + d + "before.png\nkey F1\ntype her\nwindowshot " + d +
                                          "window.png\nscreenshot " + d + "under.png\ndump " + d + "open.json\n",
                                      "--dev");
  ASSERT_TRUE(r.dumpRead) << r.output;
  std::ifstream in(d + "open.json");
  std::stringstream text;
  text << in.rdbuf();
  SJson open;
  ASSERT_TRUE(CJsonReader(text.str()).Read(open));
  const SJson& overlay = open["dev"]["overlay"];
  EXPECT_TRUE(overlay["shown"].boolean);
  EXPECT_EQ(overlay["line"].text, "her");
  EXPECT_TRUE(HasLine(overlay["lines"], "position scx\\init_system.scx"));
  // The command number counts from 0 and leaves out labels: /WAIT is 0, /SET 1, /SETFLAG 2 and
  // /KEYWAIT 3.
  EXPECT_TRUE(HasLine(overlay["lines"], "#SCENE +0, line 5, /KEYWAIT (command 3)"));
  EXPECT_TRUE(HasLine(overlay["lines"], "wait     3 click or time"));
  // Two ticks of 40 ms each.
  EXPECT_TRUE(HasLine(overlay["lines"], "ticks    2  last tick at 80 ms"));
  // The typed text filters the variables by name: "her" is part of "hero".
  EXPECT_TRUE(HasLine(overlay["lines"], "work variables: 1 set, 1 matching \"her\""));
  EXPECT_TRUE(HasLine(overlay["lines"], "  hero = 湊"));
  EXPECT_TRUE(HasLine(overlay["lines"], "> her_"));
  // The screenshot is the game's picture whatever the overlay does; the window's has the panel.
  const std::vector<uint32_t> before = Pixels(d + "before.png"), under = Pixels(d + "under.png"),
                              window = Pixels(d + "window.png");
  // Unreadable pictures come back empty and would compare equal, so the first must hold pixels.
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(under, before);
  // With equal sizes, the difference expected next must come from the pixels themselves and not
  // from a missing or differently sized picture.
  ASSERT_EQ(window.size(), before.size());
  EXPECT_NE(window, before);
}

TEST(DevHeadless, WithoutDevNothingOfTheToolsIsThere) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {"/WAIT", "/KEYWAIT", "/END"});
  const std::string d = game.dir + "/";
  SRunResult r = game.RunDriven("tick\nkey F1\nscreenshot " + d + "s.png\nwindowshot " + d + "w.png\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_FALSE(r.dump.Has("dev"));
  EXPECT_EQ(Pixels(d + "w.png"), Pixels(d + "s.png"));
  EXPECT_EQ(r.output.find("developer tools"), std::string::npos) << r.output;
  // Each option is tried alone. The run is refused, so it does not matter that this test writes no
  // scx/a.scx.
  for (const char* args : {"--warp scx/a.scx:1", "--trace t.txt", "--trace-limit 4096"}) {
    r = game.RunDriven("tick\n", args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.output.find("belong to --dev (or VELMORA_DEV=1)"), std::string::npos) << r.output;
  }
  // The environment switches the tools on as --dev does.
  r = game.Run("--headless --max-ticks 2 --warp scx/init_system.scx:2");
  EXPECT_EQ(r.exitCode, 2);
  setenv("VELMORA_DEV", "1", 1);
  r = game.Run("--headless --max-ticks 2 --warp scx/init_system.scx:2");
  // Cleared before the checks: a failed ASSERT leaves the test at once, and the variable would
  // stay set for later tests in this process.
  unsetenv("VELMORA_DEV");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_TRUE(r.dump.Has("dev"));
}

TEST(DevHeadless, SampleGameWarpsPastItsOpeningMovieIntoAScene) {
  const std::filesystem::path sample = std::string(VELMORA_BINARY_DIR) + "/game/sample";
  if (!std::filesystem::exists(sample / "scx.arc")) GTEST_SKIP() << "the sample game is not built";
  CFixtureGame game;
  // The run works on a copy in the fixture's folder, which leaves the built sample as it was.
  std::filesystem::copy(sample, game.dir,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  // Its scripts are in scx.arc: the warp reads them from there.
  const SRunResult r = game.RunDriven("tick 100\nkey F1\n", "--dev --warp scx/scene1.scx:3");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_NE(r.output.find("warp to scx\\scene1.scx:3: (start) +0, line 3"), std::string::npos) << r.output;
  EXPECT_FALSE(r.dump["movie"]["playing"].boolean);
  EXPECT_TRUE(r.dump["messageBoxes"].items.empty());
  const SJson& dev = r.dump["dev"];
  EXPECT_EQ(dev["position"]["file"].text, "scx\\scene1.scx");
  EXPECT_EQ(dev["position"]["line"].Int(), 11);  // the first line's MESWAIT
  EXPECT_EQ(dev["position"]["commandName"].text, "MESWAIT");
  // The game's setup ran before the warp: the message window shows the scene's first line.
  bool messageWindow = false;
  for (const SJson& layer : r.dump["layers"].items)
    messageWindow = messageWindow || (layer["id"].Int() == 9 && layer["text"].text.find("八月三十一日") == 0);
  EXPECT_TRUE(messageWindow);
  // The music and the ambience play from the scene's start: a little under 100 ticks of 40 ms.
  const std::regex music(R"(^  1 BGM bgm\\m01\.ogg  volume 100 \(channel 80\)  (3\.[5-9]|4\.0) s  playing$)");
  // 100 ticks of 40 ms make 4.0 s. The patterns accept 3.5 to 4.0 s, which leaves up to half a
  // second for the setup before the scene starts its sounds.
  const std::regex ambience(R"(^  3 ENV se\\se_010\.wav  volume 100 \(channel 90\)  (3\.[5-9]|4\.0) s  playing$)");
  bool musicShown = false, ambienceShown = false;
  for (const SJson& l : dev["overlay"]["lines"].items) {
    musicShown = musicShown || std::regex_search(l.text, music);
    ambienceShown = ambienceShown || std::regex_search(l.text, ambience);
  }
  EXPECT_TRUE(musicShown);
  EXPECT_TRUE(ambienceShown);
  // No voice is playing: a dash stands where the music and ambience lines name their file.
  EXPECT_TRUE(HasLine(dev["overlay"]["lines"], "  0 VOICE -"));
}
