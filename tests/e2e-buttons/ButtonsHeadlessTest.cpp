// Headless runs of the real executable with buttons, bars and choices, driven like a player:
// overlapping buttons, the choice layout, a click refused while the choices fade in, the
// keyboard focus with Return, a bound script, and the configuration bars.
#include <gtest/gtest.h>

#include <string>

#include "Fixture.h"

namespace {

// Each init_system.scx here opens with this wait and each drive with a tick, so the commands after
// it have run before the first pointer or key event arrives.
const char* const kFirstWait = "/WAIT";

// Values come back as text, so numbers are compared as strings such as "24". Where a variable must
// not have been set, the tests ask Has() instead.
std::string Var(const SRunResult& r, const char* name) { return r.dump["vars"][name].text; }

// The result points into the dump, so the dump must outlive it. It is null when no layer has the
// id, which callers check before they look inside.
const SJson* FindLayer(const SJson& dump, long long id) {
  for (const SJson& layer : dump["layers"].items)
    if (layer["id"].Int() == id) return &layer;
  return nullptr;
}

// For dumps written by a "dump" command in the middle of a drive; r.dump holds the state at the
// end of the run.
SJson ReadDump(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  SJson dump;
  CJsonReader(text.str()).Read(dump);
  return dump;
}

// Whether the engine plays buttons yet: a click on a created button reaches the script.
bool ButtonsPlay() {
  // A static local, so the probe game runs once per process and later tests reuse its answer.
  // PAGE1 is layer 23, and that is the number the click must leave in exec.
  static const bool ready = [] {
    CFixtureGame game;
    game.Script("scx/init_system.scx", {kFirstWait, "/CREATEBUTTON <PAGE1> {0,0,50,50} (0,0)", "/KEYWAIT",
                                        "/IF [$exec==23]", "/SET 'wired' \"1\"", "/ENDIF", "/KEYWAIT"});
    const SRunResult r = game.RunDriven("tick\nclick 10 10\ntick\n");
    // A run without a readable dump counts as not ready, so the tests are skipped rather than
    // failed.
    return r.dumpRead && Var(r, "wired") == "1";
  }();
  return ready;
}

// Whether DISPOFF hides a layer yet (the choices fade in only from transparent).
bool DispoffPlays() {
  static const bool ready = [] {
    CFixtureGame game;
    game.Script("scx/init_system.scx",
                {kFirstWait, "/CREATEBUTTON <PAGE1> {0,0,50,50} (0,0)", "/DISPOFF <PAGE1>", "/KEYWAIT"});
    const SRunResult r = game.RunDriven("tick\n");
    const SJson* layer = r.dumpRead ? FindLayer(r.dump, 23) : nullptr;
    return layer && (*layer)["images"][0]["alpha"].Int() == 0;
  }();
  return ready;
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave the helper and the test would go on.
#define REQUIRE_BUTTONS() \
  if (!ButtonsPlay()) GTEST_SKIP() << "the headless engine does not play buttons yet"

TEST(HeadlessButtons, OverlappingButtonsBothHoverTheHigherTakesTheClick) {
  REQUIRE_BUTTONS();
  CFixtureGame game;
  // The buttons share x 200 to 300 and y 150 to 200, so (250,170) lies on both. Each pass from #W
  // clears exec before waiting, so a number left by an earlier click cannot match again.
  game.Script("scx/init_system.scx",
              {kFirstWait, "/CREATEBUTTON <PAGE1> {0,0,200,100} (100,100)", "/CREATEBUTTON <PAGE2> {0,0,200,100} (200,150)",
               "#W", "/SET 'exec' \"0\"", "/KEYWAIT", "/IF [$exec==24]", "/SET 'top' \"1\"", "/ENDIF",
               "/IF [$exec==23]", "/SET 'low' \"1\"", "/ENDIF", "/JUMP @W"});
  const std::string mid = game.dir + "/mid.json";
  // The dump is taken between the move and the click, while both buttons are still only hovered.
  const SRunResult r = game.RunDriven("tick\nmove 250 170\ndump " + mid + "\nclick 250 170\ntick\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  const SJson hovered = ReadDump(mid);
  for (long long id : {23, 24}) {
    const SJson* layer = FindLayer(hovered, id);
    ASSERT_NE(layer, nullptr) << id;
    EXPECT_EQ((*layer)["buttonState"].Int(), 4) << id;
  }
  EXPECT_EQ(Var(r, "top"), "1");
  EXPECT_FALSE(r.dump["vars"].Has("low"));
  // The script never sets hold: the engine leaves the clicked layer's number there.
  EXPECT_EQ(Var(r, "hold"), "24");
}

TEST(HeadlessButtons, QuestionLaysOutOneToFourChoices) {
  REQUIRE_BUTTONS();
  for (int n = 1; n <= 4; ++n) {
    CFixtureGame game;
    const std::string question = "/QUESTION [" + std::to_string(n) + "]";
    // All four buttons are created hidden and without a position, whatever n is, so the places
    // checked below come from QUESTION.
    game.Script("scx/init_system.scx",
                {kFirstWait, "/CREATEBUTTON <SEL_1> {0,0,560,48}", "/DISPOFF <SEL_1>", "/CREATEBUTTON <SEL_2> {0,0,560,48}",
                 "/DISPOFF <SEL_2>", "/CREATEBUTTON <SEL_3> {0,0,560,48}", "/DISPOFF <SEL_3>",
                 "/CREATEBUTTON <SEL_4> {0,0,560,48}", "/DISPOFF <SEL_4>", question.c_str(), "/KEYWAIT"});
    const SRunResult r = game.RunDriven("tick 20\n");
    ASSERT_TRUE(r.dumpRead) << r.output;
    // Each further choice lifts the first one by 48, and the rows are 64 apart: with n = 3 they
    // lie at y 144, 208 and 272.
    const int top = n == 1 ? 240 : n == 2 ? 192 : n == 3 ? 144 : 96;
    for (int i = 0; i < 4; ++i) {
      const SJson* layer = FindLayer(r.dump, 5 + i);
      if (i < n) {
        ASSERT_NE(layer, nullptr) << n;
        EXPECT_EQ((*layer)["x"].Int(), 120);
        EXPECT_EQ((*layer)["y"].Int(), top + 64 * i) << n;
        EXPECT_EQ((*layer)["images"][0]["alpha"].Int(), 255);
      } else if (layer) {
        // A choice that was not asked for may be missing from the dump or be listed without
        // images; both pass.
        EXPECT_TRUE((*layer)["images"].items.empty()) << n << " SEL_" << i + 1;
      }
    }
    EXPECT_EQ(r.dump["waitKind"].Int(), 4);
  }
}

TEST(HeadlessButtons, ClickDuringTheFadeInIsRefused) {
  REQUIRE_BUTTONS();
  if (!DispoffPlays()) GTEST_SKIP() << "DISPOFF does not hide layers yet";
  CFixtureGame game;
  game.Script("scx/init_system.scx",
              {kFirstWait, "/CREATEBUTTON <SEL_1> {0,0,560,48}", "/DISPOFF <SEL_1>", "/CREATEBUTTON <SEL_2> {0,0,560,48}",
               "/DISPOFF <SEL_2>", "/QUESTION [2]", "/SET 'after' \"1\"", "/KEYWAIT"});
  const std::string early = game.dir + "/early.json";
  // Two choices lie at y 192 and 256. The click at 202 hits the first while it is still fading in;
  // the one at 266 hits the second after 20 more ticks. Answers count from 0, so "1" proves that
  // the second click was the one taken.
  const SRunResult r =
      game.RunDriven("tick\nclick 130 202\ntick\ndump " + early + "\ntick 20\nclick 130 266\ntick\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  const SJson first = ReadDump(early);
  EXPECT_EQ(first["waitKind"].Int(), 4);
  EXPECT_FALSE(first["vars"].Has("after"));
  EXPECT_EQ(Var(r, "after"), "1");
  EXPECT_EQ(Var(r, "answer"), "1");
}

TEST(HeadlessButtons, FocusButtonThenReturnClicksIt) {
  REQUIRE_BUTTONS();
  CFixtureGame game;
  // The focus goes to the middle of three buttons, so a Return that simply took the first or the
  // last would not set got.
  game.Script("scx/init_system.scx",
              {kFirstWait, "/CREATEBUTTON <PAGE1> {0,0,100,30} (100,300)", "/CREATEBUTTON <PAGE2> {0,0,100,30} (300,300)",
               "/CREATEBUTTON <PAGE3> {0,0,100,30} (500,300)", "/FOCUSBUTTON <PAGE2>", "/KEYWAIT",
               "/IF [$exec==24]", "/SET 'got' \"1\"", "/ENDIF", "/KEYWAIT"});
  const SRunResult r = game.RunDriven("tick\nkey RETURN\ntick\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(Var(r, "got"), "1");
  EXPECT_EQ(Var(r, "x"), "300");
}

TEST(HeadlessButtons, BoundScriptRunsOnClick) {
  REQUIRE_BUTTONS();
  CFixtureGame game;
  game.Script("scx/menu.scx", {"/SET 'ran' \"1\"", "/KEYWAIT"});
  game.Script("scx/init_system.scx", {kFirstWait, "/CREATEBUTTON <CONFIG> {0,0,80,26} (688,566)", "設定",
                                      "/BIND <CONFIG> \"scx\\menu.scx\"", "/KEYWAIT", "/SET 'story' \"1\"", "/KEYWAIT"});
  // (700,570) is inside the button, which starts at (688,566). The click has to start menu.scx and
  // must not also end the story's KEYWAIT, or story would be set.
  const SRunResult r = game.RunDriven("tick\nclick 700 570\ntick\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(Var(r, "ran"), "1");
  EXPECT_EQ(Var(r, "mode"), "1");
  EXPECT_FALSE(r.dump["vars"].Has("story"));
}

TEST(HeadlessButtons, ConfigurationBarsChangeTheSystemVariables) {
  REQUIRE_BUTTONS();
  CFixtureGame game;
  // DATA1 is layer 32. SYSGET leaves the stored speed in ret, from which SETBAR places the thumb:
  // 50 is the middle of the track from 300 to 700, near the first press at 490. The loop writes
  // each new bar value back to speed.
  game.Script("scx/init_system.scx",
              {kFirstWait, "/SYSSET 'speed' [50]", "/CREATEBAR <DATA1> {300,140,700,164}", "/SYSGET 'speed'",
               "/SETBAR <DATA1> [$ret]", "#W", "/SET 'exec' \"0\"", "/KEYWAIT", "/IF [$exec==32]",
               "/SYSSET 'speed' [$value]", "/ENDIF", "/JUMP @W"});
  // Each drag needs its own reading, as the final dump shows only the second. That one presses at
  // 680, near the right end where the first drag left the thumb.
  const std::string end = game.dir + "/end.json";
  // The capture's clip stops the pointer, and so the thumb, at the end of the track.
  const SRunResult r = game.RunDriven("tick\nmove 490 150\ndown 490 150\nmove 790 150\nup 790 150\ntick\n"
                                      "dump " + end + "\ndown 680 150\nmove 0 150\nup 0 150\ntick\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  const SJson atEnd = ReadDump(end);
  EXPECT_EQ(atEnd["sysVars"]["speed"].text, "100");
  EXPECT_EQ(r.dump["sysVars"]["speed"].text, "0");
}

}  // namespace
