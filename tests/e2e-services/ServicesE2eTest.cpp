// The message flow as a player drives it: reveal per tick, clicks, skip with read marks,
// auto-read, the backlog after many lines, system scripts by right click and wheel, "mode" 10.
// Each run takes dumps at chosen points of its drive file. Until the engine holds a backlog
// (its dump shows "backlog": null) the cases are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Fixture.h"
#include "graphics/Png.h"

namespace {

// Runs short scripts through the engine and checks the JSON state it dumps at chosen moments.
// Story or Script writes the scripts into the fixture's game directory, Play feeds a drive text to
// the engine, and Dump reads back the numbered dumps which that text asked for. The directory is
// the only link between these steps, so scripts, voices and pictures must be in place before Play,
// and Dump makes sense only after it. The tests pass the run through REQUIRE_BACKLOG before they
// look at any numbered dump.
class CServicesGame : public CFixtureGame {
 public:
  // The start script: settings, the first wait, then the message window and the story lines.
  void Story(std::initializer_list<const char*> settings, std::initializer_list<const char*> story) {
    // Only pointers are collected here, so strings built by a caller must outlive the call. The
    // order matters to the tests: settings take effect before the first wait, story lines run
    // after it.
    std::vector<const char*> lines(settings);
    lines.push_back("/WAIT");
    lines.push_back("/CREATEMESWIN <MESWIN>");
    lines.push_back("/SETTEXTAREA <MESWIN> {40,36,760,190}");
    lines.insert(lines.end(), story.begin(), story.end());
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    WriteFile("scx/init_system.scx", Utf8ToSjis(text));
  }
  // Runs the drive text; "dump N" lines become dumps d<N>.json in the game directory.
  SRunResult Play(const std::string& drive) {
    std::istringstream in(drive);
    std::string line, out;
    while (std::getline(in, line)) {
      // With n = 0, "dump 0" becomes "dump <dir>/d0.json", the name Dump(0) opens. All other
      // lines, such as "tick 20" or "screenshot ...", pass through unchanged.
      if (line.rfind("dump ", 0) == 0) line = "dump " + dir + "/d" + line.substr(5) + ".json";
      out += line + "\n";
    }
    return RunDriven(out);
  }
  SJson Dump(int n) const {
    SJson json;
    std::ifstream in(dir + "/d" + std::to_string(n) + ".json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    CJsonReader(text.str()).Read(json);
    return json;
  }
};

// Values come back as text, so numbers are compared as strings such as "50". A marker variable is
// tested with "not equal to 1" before its line has run, which holds whether it is absent or holds
// something else.
std::string Var(const SJson& dump, const char* name) { return dump["vars"][name].text; }

bool HasFlag(const SJson& dump, long long n) {
  for (long long f : dump["sysFlags"].Ints())
    if (f == n) return true;
  return false;
}

// This has to be a macro: ASSERT_TRUE and GTEST_SKIP return from the function they stand in, so
// inside a helper they would leave the helper and the test would go on. The run's own dump is
// checked first, because its backlog field means nothing if it was not read.
#define REQUIRE_BACKLOG(run)                                                         \
  do {                                                                               \
    ASSERT_TRUE((run).dumpRead) << (run).output;                                     \
    if ((run).dump["backlog"].type == SJson::Null)                                   \
      GTEST_SKIP() << "the engine holds no backlog yet (the shell is not wired)";    \
  } while (0)

// The text is exactly 30 kana, the number the reveal tests expect for a complete line; the
// speaker's name is not part of that count.
const char kLine30[] =
    "/MES [1] 'ミナト' あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ";

}  // namespace

TEST(ServicesE2e, RevealCountsPerTickFollowTheSpeed) {
  struct SCase {
    int speed;
    std::vector<long long> revealed;  // after the MES, then after each tick
  };
  // Speed 0 adds one character per tick and speed 50 adds six, with the last 30 showing that the
  // count stops at the line's length instead of going to 36. At speed 100 the first dump shows the
  // raw step of 25500, which is cut to 30 on the next tick.
  const SCase cases[] = {
      {0, {1, 2, 3, 4}},
      {50, {6, 12, 18, 24, 30, 30}},
      {100, {25500, 30}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.speed);
    CServicesGame game;
    const std::string speed = "/SYSSET 'speed' [" + std::to_string(c.speed) + "]";
    game.Story({speed.c_str()}, {kLine30, "/MESWAIT"});
    // Dump 0 is taken before any tick, so entry i of the table is the state after i ticks.
    std::string drive = "dump 0\n";
    for (size_t i = 1; i < c.revealed.size(); ++i) drive += "tick\ndump " + std::to_string(i) + "\n";
    const SRunResult r = game.Play(drive);
    REQUIRE_BACKLOG(r);
    for (size_t i = 0; i < c.revealed.size(); ++i) {
      const SJson d = game.Dump(int(i));
      EXPECT_EQ(d["backlog"]["revealed"].Int(), c.revealed[i]) << "dump " << i;
      // Kind 2 is expected in every dump, the last included: a fully shown line still holds the
      // script at its MESWAIT.
      EXPECT_EQ(d["waitKind"].Int(), 2);
    }
    // Of the three cases only speed 0 ends early, at 4 of 30, and must still be revealing.
    const bool complete = c.revealed.back() == 30;
    EXPECT_EQ(game.Dump(int(c.revealed.size() - 1))["backlog"]["revealing"].boolean, !complete);
  }
}

TEST(ServicesE2e, ClickCompletesTheLineAndTheNextClickEndsTheWait) {
  CServicesGame game;
  // The 'after' variable is set right behind the MESWAIT, so its value tells whether that wait has
  // ended; the KEYWAIT then keeps the script from running on. Speed 0 ensures the first click
  // meets an unfinished line.
  game.Story({"/SYSSET 'speed' [0]"}, {kLine30, "/MESWAIT", "/SET 'after' \"1\"", "/KEYWAIT"});
  const SRunResult r = game.Play("dump 0\nclick 400 300\ndump 1\nclick 400 300\ndump 2\n");
  REQUIRE_BACKLOG(r);
  EXPECT_TRUE(game.Dump(0)["backlog"]["revealing"].boolean);
  const SJson one = game.Dump(1);
  EXPECT_FALSE(one["backlog"]["revealing"].boolean);
  EXPECT_EQ(one["backlog"]["revealed"].Int(), 30);
  EXPECT_EQ(one["waitKind"].Int(), 2);
  EXPECT_NE(Var(one, "after"), "1");
  const SJson two = game.Dump(2);
  EXPECT_EQ(Var(two, "after"), "1");
  EXPECT_TRUE(HasFlag(two, 1001));
}

TEST(ServicesE2e, SkipEndsWaitsOnTheNextTickAndStopsAtAnUnreadLine) {
  CServicesGame game;
  game.Story({"/SYSSET 'kidoku' [1]", "/SYSSET '1001' [1]"},
             {"/MESSKIP [1]", "/MES [1] よんだ", "/MESWAIT", "/SET 'a' \"1\"", "/MES [2] まだ", "/MESWAIT",
              "/SET 'b' \"1\"", "/KEYWAIT"});
  const SRunResult r = game.Play("dump 0\ntick\ndump 1\ntick 20\ndump 2\n");
  REQUIRE_BACKLOG(r);
  const SJson zero = game.Dump(0);
  EXPECT_TRUE(HasFlag(zero, 90));
  // While skipping, the same MESWAIT shows as kind 3 with a counter of 40 instead of kind 2, and a
  // single tick is enough to end it.
  EXPECT_EQ(zero["waitKind"].Int(), 3);
  EXPECT_EQ(zero["waitCounter"].Int(), 40);
  const SJson one = game.Dump(1);
  EXPECT_EQ(Var(one, "a"), "1");
  EXPECT_FALSE(HasFlag(one, 90));  // line 2 is unread
  EXPECT_EQ(one["waitKind"].Int(), 2);
  // Twenty more ticks without a click must not move the script past the unread line.
  EXPECT_NE(Var(game.Dump(2), "b"), "1");
}

TEST(ServicesE2e, AutoReadAdvancesAfterTheIdleThreshold) {
  CServicesGame game;
  // Start-up switches auto-read off after the first wait: the story switches it on.
  game.Story({"/SYSSET 'speed' [100]", "/SYSSET 'timeout' [100]"},
             {"/SYSSET 'auto' [1]", "/MES [1] あいうえお", "/MESWAIT", "/SET 'after' \"1\"", "/KEYWAIT"});
  // The line completes on tick 1; 25 idle ticks later (timeout 100, no voice) it advances.
  const SRunResult r = game.Play("tick 25\ndump 0\ntick\ndump 1\n");
  REQUIRE_BACKLOG(r);
  // Dump 0 is at tick 25, only 24 idle ticks after the line completed on tick 1; the one further
  // tick makes 25. The pair pins the threshold to the exact tick.
  EXPECT_NE(Var(game.Dump(0), "after"), "1");
  EXPECT_EQ(Var(game.Dump(1), "after"), "1");
}

TEST(ServicesE2e, AutoReadWaitsForTheVoiceToEnd) {
  CServicesGame game;
  // The commands are chained with &&, so a zero result means the voice file was really encoded.
  // The test stops here otherwise, before a run without a voice could give misleading results.
  ASSERT_EQ(std::system(("cd '" + game.dir +
                         "' && mkdir -p voice && sox -n -q -r 44100 -c 1 -b 16 t.wav synth 1.0 sine 440 && "
                         "oggenc -Q -o voice/00001.ogg t.wav")
                            .c_str()),
            0);
  game.Story({"/SYSSET 'speed' [100]", "/SYSSET 'timeout' [100]", "/SYSSET 'mvoice' [1]",
              "/SYSSET 'fvoice' [1]", "/SYSSET 'mvv' [100]"},
             {"/SYSTEMBOOT 'sound'", "/SYSSET 'auto' [1]", "/MES [1] \"voice\\00001.ogg\" あいうえお", "/MESWAIT",
              "/SET 'after' \"1\"", "/KEYWAIT"});
  // A voiced line waits 5 idle ticks after its voice (1 s, 25 ticks) has ended.
  const SRunResult r = game.Play("tick 15\ndump 0\ntick 60\ndump 1\n");
  REQUIRE_BACKLOG(r);
  // At tick 15 the 25-tick voice is still sounding. The second dump is at tick 75, well past the
  // 25 + 5 ticks needed, so this test does not pin the exact moment.
  const SJson zero = game.Dump(0);
  EXPECT_TRUE(zero["backlog"]["voicePlaying"].boolean);
  EXPECT_NE(Var(zero, "after"), "1");
  EXPECT_EQ(Var(game.Dump(1), "after"), "1");
}

TEST(ServicesE2e, BacklogKeepsTheLastHundredOf150Lines) {
  CServicesGame game;
  game.Story({}, {"/SET 'i' \"0\"", "#LOOP", "/MES [$i] ぎょう", "/ADD 'i' [1]", "/JUMP @LOOP [$i<150]",
                  "/GETLOG [99]", "/SET 'a' \"$ret\"", "/GETLOG [100]", "/SET 'b' \"$ret\"", "/KEYWAIT"});
  const SRunResult r = game.Play("tick\n");
  REQUIRE_BACKLOG(r);
  EXPECT_EQ(r.dump["backlog"]["newest"].Int(), 149);
  EXPECT_EQ(r.dump["backlog"]["oldest"].Int(), 50);
  EXPECT_EQ(r.dump["backlog"]["current"].Int(), 149);
  EXPECT_EQ(Var(r.dump, "a"), "50");
  EXPECT_EQ(Var(r.dump, "b"), "0");
}

TEST(ServicesE2e, SystemScriptsByRightClickAndWheelReturnToTheWaitingLine) {
  CServicesGame game;
  game.Script("scx/S_SHORT_HIDE.scx", {"/MESCLS", "/KEYWAIT", "/SYSTEMMODE"});
  // Each key adds to 'scrolls', and only $exec 53 returns to the wait. The first wheel up opens
  // this script and is not counted, the second gives 1 and stays, and the wheel down gives 2 and
  // falls through to SYSTEMMODE.
  game.Script("scx/S_SHORT_LOG.scx",
              {"#WAIT", "/KEYWAIT", "/ADD 'scrolls' [1]", "/JUMP @WAIT [$exec==53]", "/SYSTEMMODE"});
  game.Story({"/SYSSET 'speed' [100]"},
             {"/MES [1] あいうえお", "/MESWAIT", "/SET 'after' \"1\"", "/KEYWAIT"});
  const SRunResult r = game.Play(
      "tick\nrclick 400 300\ndump 0\nclick 400 300\ndump 1\n"
      "wheel up\ndump 2\nwheel up\ndump 3\nwheel down\ndump 4\nclick 400 300\ndump 5\n");
  REQUIRE_BACKLOG(r);
  const SJson hide = game.Dump(0);
  EXPECT_EQ(Var(hide, "mode"), "1");
  EXPECT_EQ(hide["script"]["frameIndex"].Int(), 1);
  const SJson back = game.Dump(1);
  EXPECT_EQ(Var(back, "mode"), "0");
  EXPECT_EQ(back["script"]["commandId"].Int(), 5);  // MESWAIT waits again
  EXPECT_EQ(back["waitKind"].Int(), 2);
  EXPECT_NE(Var(back, "after"), "1");
  EXPECT_EQ(Var(game.Dump(2), "mode"), "1");
  EXPECT_EQ(Var(game.Dump(3), "scrolls"), "1");
  const SJson left = game.Dump(4);
  EXPECT_EQ(Var(left, "scrolls"), "2");
  EXPECT_EQ(Var(left, "mode"), "0");
  EXPECT_EQ(left["waitKind"].Int(), 2);
  // At speed 100 the line is already complete, so one click is enough to end the wait.
  EXPECT_EQ(Var(game.Dump(5), "after"), "1");
}

TEST(ServicesE2e, ModeTenTakesARightClickAsAPlainClick) {
  CServicesGame game;
  // The script replaces the mode of 1 with 10, then records how its timed wait ended. Finding mode
  // 10 in dump 0 proves that the wheel did not end that wait, since SYSTEMMODE would have brought
  // the mode back to 0.
  game.Script("scx/S_SHORT_HIDE.scx",
              {"/SET 'mode' \"10\"", "/KEYWAIT [1000]", "/SET 'seen' \"$exec\"", "/SET 'left' \"$time\"",
               "/SYSTEMMODE"});
  game.Story({"/SYSSET 'speed' [100]"}, {"/MES [1] あいうえお", "/MESWAIT", "/KEYWAIT"});
  const SRunResult r = game.Play("tick\nrclick 400 300\ntick 2\nwheel down\ndump 0\nrclick 400 300\ndump 1\n");
  REQUIRE_BACKLOG(r);
  const SJson zero = game.Dump(0);
  EXPECT_EQ(Var(zero, "mode"), "10");  // the wheel does nothing in mode 10
  const SJson one = game.Dump(1);
  EXPECT_EQ(Var(one, "seen"), "0");
  // Two ticks of 40 each are taken from the 1000 of the KEYWAIT: 1000 - 80 = 920.
  EXPECT_EQ(Var(one, "left"), "920");
  EXPECT_EQ(Var(one, "mode"), "0");
}

TEST(ServicesE2e, MaleSpeakersComeFromTheGameDirectory) {
  CServicesGame game;
  ASSERT_EQ(std::system(("cd '" + game.dir +
                         "' && mkdir -p voice && sox -n -q -r 44100 -c 1 -b 16 t.wav synth 1.0 sine 440 && "
                         "oggenc -Q -o voice/00001.ogg t.wav")
                            .c_str()),
            0);
  // The list holds the name in brackets, while the script's MES gives it without them.
  game.WriteFile("speakers.txt", Utf8ToSjis("【湊】\r\n"));
  // Male voices on, the others off.
  game.Story({"/SYSSET 'speed' [100]", "/SYSSET 'mvoice' [1]", "/SYSSET 'fvoice' [0]", "/SYSSET 'mvv' [100]"},
             {"/SYSTEMBOOT 'sound'", "/MES [1] \"voice\\00001.ogg\" '湊' あ", "/MESWAIT",
              "/MES [2] \"voice\\00001.ogg\" 'ゆずは' い", "/MESWAIT"});
  const SRunResult r = game.Play("tick 2\ndump 0\nclick 400 300\ntick 2\ndump 1\n");
  REQUIRE_BACKLOG(r);
  EXPECT_TRUE(game.Dump(0)["backlog"]["voicePlaying"].boolean);
  const SJson one = game.Dump(1);
  // Both lines use the same voice file, so only the speaker differs. Current entry 1, counted from
  // 0, shows that the second line was reached, so its silence comes from the switched-off setting
  // and not from a click that failed to advance.
  EXPECT_EQ(one["backlog"]["current"].Int(), 1);
  EXPECT_FALSE(one["backlog"]["voicePlaying"].boolean);
}

// The line being read comes back whole when the window is shown again, whichever way it was
// hidden: a right click, Escape, the backlog view, each a system script that hides the window
// with MESCLS and shows it with MESCLS [1] before it returns.
TEST(ServicesE2e, TheLineSurvivesHidingByRightClickEscapeAndTheBacklog) {
  CServicesGame game;
  const std::initializer_list<const char*> hideAndShow = {
      "/MESCLS", "/KEYWAIT", "/SET 'mode' \"0\"", "/MESCLS [1]", "/SET 'mode' \"1\"", "/SYSTEMMODE"};
  game.Script("scx/S_SHORT_HIDE.scx", hideAndShow);
  game.Script("scx/S_SHORT_LOG.scx", hideAndShow);
  // A background and the window's picture, each of one colour, as 24-bit BMPs.
  auto bmp = [&](const char* name, uint32_t w, uint32_t h, const char* bgr) {
    std::string b = "BM";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { b += char(v & 0xFF); b += char(v >> 8); };
    u32(54 + w * h * 3); u32(0); u32(54);
    u32(40); u32(w); u32(h); u16(1); u16(24); u32(0); u32(w * h * 3); u32(2835); u32(2835); u32(0); u32(0);
    for (uint32_t i = 0; i < w * h; ++i) b.append(bgr, 3);
    game.WriteFile(name, b);
  };
  bmp("bg.bmp", 800, 600, "\x40\x40\x40");
  bmp("meswin.bmp", 720, 160, "\xff\x80\x20");
  // The start script is written directly instead of through Story, because this window needs a
  // picture, a position and a background behind it.
  game.Script("scx/init_system.scx",
              {"/SYSSET 'speed' [100]", "/WAIT", "/READ <BG> \"bg.bmp\"", "/CREATEMESWIN <MESWIN> \"meswin.bmp\"", "/SETPOS <MESWIN> (40,400)",
               "/SETTEXTAREA <MESWIN> {20,20,700,140}", "/MES [1] 'ミナト' あいうえお", "/MESWAIT",
               "/SET 'after' \"1\"", "/KEYWAIT"});
  const std::string shot = "screenshot " + game.dir + "/";
  // Each of the three ways opens its system script, ticks, closes it with a click and ticks again
  // before its screenshot. The extra shot in the first round catches the window while it is
  // hidden.
  const SRunResult r = game.Play("tick 3\n" + shot + "read.png\n"
                                 "rclick 400 300\ntick\n" + shot + "hidden.png\nclick 400 300\ntick\n" +
                                 shot + "rclick.png\n"
                                 "key ESCAPE\ntick\nclick 400 300\ntick\n" + shot + "escape.png\n"
                                 "wheel up\ntick\nclick 400 300\ntick\n" + shot + "log.png\ndump 0\n");
  REQUIRE_BACKLOG(r);
  // Pixels that differ by more than the glyphs' edge shading between two screenshots.
  auto differing = [&](const char* a, const char* b) {
    CSurface left, right;
    // The -1 for an unreadable picture fails both kinds of check below, the "more than 100" and
    // the "exactly 0".
    if (!ReadPng(left, (game.dir + "/" + a).c_str()) || !ReadPng(right, (game.dir + "/" + b).c_str())) return -1;
    int count = 0;
    for (size_t i = 0; i < left.PixelCount() && i < right.PixelCount(); ++i)
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((left.Pixels()[i] >> shift) & 0xFF) - int((right.Pixels()[i] >> shift) & 0xFF)) > 32) {
          // A pixel counts once, however many of its three colour channels are off; the top byte
          // is ignored. A difference of 32 is tolerated, 33 is not.
          ++count;
          break;
        }
    return count;
  };
  // Without this check the comparisons below would also pass if the window had never been hidden.
  EXPECT_GT(differing("read.png", "hidden.png"), 100) << "the window did not hide" << r.output;
  for (const char* name : {"rclick.png", "escape.png", "log.png"})
    EXPECT_EQ(differing("read.png", name), 0) << name << " differs from the line before hiding";
  const SJson back = game.Dump(0);
  EXPECT_EQ(Var(back, "mode"), "0");
  EXPECT_NE(Var(back, "after"), "1") << "the line's wait ended";
  for (const SJson& layer : back["layers"].items) {
    if (layer["id"].Int() != 9) continue;
    for (const SJson& image : layer["images"].items)
      if (image["index"].Int() == 3) {
        // The alpha is compared exactly, since a slightly transparent image could stay within the
        // tolerance of the screenshot comparison.
        EXPECT_EQ(image["alpha"].Int(), 255);
      }
  }
}
