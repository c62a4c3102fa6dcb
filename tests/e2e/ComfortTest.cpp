// The player's comfort in the window build, under a virtual X server with real window managers:
// a waiting line sends frames only while its icon moves and none while minimised; the screen mode
// asked for holds against the game's setting and the game's "full" follows the player's switches;
// a resized or maximised window scales the picture and maps clicks, and comes back where it was
// left; the arrow keys choose an option; skip's mark and a screenshot's notice lie over the
// picture only; the text reaches speech-dispatcher.
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "Desktop.h"

namespace {

constexpr uint32_t kBackground = 0xFFD09030;  // the fixture's picture (bg.bmp below)

// A game whose line waits with its icon pulsing (or, still, with no icon and no line), in a
// message window over a one-colour picture. cx and cy take the pointer of the click that ends it.
void LineGame(CFixtureGame& game, bool still, std::initializer_list<const char*> after = {"/EXIT"}) {
  game.WriteFile("bg.bmp", Bmp(800, 600, "\x30\x90\xd0"));
  game.WriteFile("meswin.bmp", Bmp(720, 160, "\x60\x30\x10"));
  game.WriteFile("wait.bmp", Bmp(16, 16, "\xf0\xf0\xf0"));
  std::vector<const char*> lines = {"/READSYSDAT \"sys.dat\"", "/SYSSET 'speed' [100]", "/WAIT",
                                    "/READ <BG> \"bg.bmp\"", "/DISPON <BG>"};
  if (still) {
    lines.push_back("/KEYWAIT");
  } else {
    for (const char* l : {"/CREATEMESWIN <MESWIN> \"meswin.bmp\"", "/SETPOS <MESWIN> (40,400)",
                          "/SETTEXTAREA <MESWIN> {20,20,700,140}", "/READ <WAITICON> \"wait.bmp\"",
                          "/MES [1] '柚葉' こんにちは、湊。", "/MESWAIT"})
      lines.push_back(l);
  }
  lines.push_back("/SET 'cx' \"$x\"");
  lines.push_back("/SET 'cy' \"$y\"");
  lines.insert(lines.end(), after.begin(), after.end());
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  game.WriteFile("scx/init_system.scx", Utf8ToSjis(text));
}

// The engine thread's writes to the X server over ms milliseconds (one per frame sent); -1 when
// strace cannot follow the process here. The waits are traced too: they show strace followed it.
int FramesSent(pid_t pid, int ms, const std::string& dir) {
  const std::string log = dir + "/strace.log";
  std::filesystem::remove(log);
  std::system(("timeout -s INT " + std::to_string(ms / 1000.0) + " strace -f -e trace=writev,poll,futex -o " + log +
               " -p " + std::to_string(pid) + " 2>" + dir + "/strace.err")
                  .c_str());
  std::ifstream in(log);
  if (!in) return -1;
  int writes = 0;
  bool attached = false;
  for (std::string line; std::getline(in, line);) {
    attached = true;
    // strace pads the thread id to a column ("812   writev(" as well as "31250 writev(").
    std::istringstream fields(line);
    long tid = 0;
    std::string call;
    if (fields >> tid >> call && tid == pid && call.rfind("writev(", 0) == 0) ++writes;
  }
  return attached ? writes : -1;
}

uint32_t PixelOf(const CSurface& s, int x, int y) { return *s.PixelRow(x, y) | 0xFF000000u; }

}  // namespace

// A line whose icon pulses sends at most a frame a tick; the same line minimised, and a still
// screen, send none.
TEST(Comfort, IdleMeansIdle) {
  if (!HaveTools() || !OnPath("strace")) GTEST_SKIP() << "the X tools or strace are not installed";
  for (const bool still : {false, true}) {
    SCOPED_TRACE(still ? "still" : "pulsing");
    CFixtureGame game;
    LineGame(game, still);
    CDesktop desk;
    ASSERT_TRUE(desk.Start(game.dir, "openbox"));
    const pid_t pid = desk.Run(game, {}, game.dir + "/run.log");
    const std::string window = desk.Window();
    ASSERT_FALSE(window.empty());
    Pause(1500);  // shown, the line revealed
    const int shown = FramesSent(pid, 2000, game.dir);
    if (shown < 0) {
      kill(pid, SIGKILL);
      GTEST_SKIP() << "strace cannot follow the engine here";
    }
    if (still) {
      EXPECT_LE(shown, 1) << "frames while nothing moves";
    } else {
      EXPECT_GE(shown, 10) << "the icon does not pulse";
      EXPECT_LE(shown, 2 * 25 + 5) << "more than a frame a tick";
    }
    std::system((desk.xenv + "xdotool windowminimize --sync " + window).c_str());
    Pause(300);
    EXPECT_LE(FramesSent(pid, 2000, game.dir), 1) << "frames while minimised";
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 3000), 0);
  }
}

// --fullscreen holds against the game's stored window setting; Alt+Enter and F11 take the
// game's "full" along, so the next start opens as the player left it; --window wins over it.
TEST(Comfort, TheScreenModeIsThePlayers) {
  if (!HaveTools() || !OnPath("openbox")) GTEST_SKIP() << "the X tools are not installed";
  CFixtureGame game;
  // The game keeps "full" in its system data and makes the display from it, as games do.
  game.Script("scx/init_system.scx", {"/READSYSDAT \"sys.dat\"", "/SYSGET 'setup'", "/IF [$ret==0]",
                                      "/SYSSET 'full' [0]", "/SYSSET 'setup' [1]", "/ENDIF", "/WAIT",
                                      "/SYSTEMBOOT 'screen'", "#LOOP", "/KEYWAIT", "/JUMP @LOOP"});
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir, "openbox", "1280x800x24"));
  auto run = [&](std::vector<std::string> args, const std::string& keys) {
    const pid_t pid = desk.Run(game, args, game.dir + "/run.log");
    const std::string window = desk.Window();
    Pause(1000);
    const SGeometry first = WindowGeometry(desk.xenv, window);
    if (!keys.empty()) {
      desk.Keys(window, keys);
      Pause(800);
    }
    const SGeometry last = WindowGeometry(desk.xenv, window);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 3000), 0);
    return std::pair{first, last};
  };
  auto full = [&] { return ReadJson(game.dir + "/window.json")["sysVars"]["full"].text; };

  // --fullscreen, with the game's "full" 0: full screen from the start and still 5 seconds on.
  {
    const pid_t pid = desk.Run(game, {"--fullscreen"}, game.dir + "/run.log");
    const std::string window = desk.Window();
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(WaitForSize(desk.xenv, window, 1280, 800).width, 1280);
    Pause(5000);
    const SGeometry later = WindowGeometry(desk.xenv, window);
    EXPECT_EQ(later.width, 1280) << "--fullscreen undid itself";
    EXPECT_EQ(later.height, 800);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 3000), 0);
    EXPECT_EQ(full(), "1") << "the game's setting does not show full screen";
  }
  // Started again as left: full screen; Alt+Enter back to a window, which the setting follows.
  auto [opened, left] = run({}, "alt+Return");
  EXPECT_EQ(opened.width, 1280) << "the next start did not open as the player left it";
  EXPECT_EQ(left.width, 800);
  EXPECT_EQ(full(), "0");
  // In a window now; F11 to full screen.
  std::tie(opened, left) = run({}, "F11");
  EXPECT_EQ(opened.width, 800);
  EXPECT_EQ(left.width, 1280);
  EXPECT_EQ(full(), "1");
  // --window wins over the stored full screen.
  std::tie(opened, left) = run({"--window"}, "");
  EXPECT_EQ(opened.width, 800);
  EXPECT_EQ(full(), "0");
}

// The sample game's configuration screen shows the mode the player switched to with Alt+Enter.
TEST(Comfort, TheConfigurationScreenShowsTheModeAltEnterChose) {
  if (!HaveTools() || !OnPath("openbox")) GTEST_SKIP() << "the X tools are not installed";
  const std::filesystem::path sample = std::string(VELMORA_BINARY_DIR) + "/game/sample";
  if (!std::filesystem::exists(sample / "scx.arc")) GTEST_SKIP() << "the sample game was not built";
  CFixtureGame game;
  std::filesystem::copy(sample, game.dir, std::filesystem::copy_options::recursive |
                                              std::filesystem::copy_options::overwrite_existing);
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir, "openbox", "1280x800x24"));
  const pid_t pid = desk.Run(game, {}, game.dir + "/run.log");
  const std::string window = desk.Window();
  ASSERT_FALSE(window.empty());
  Pause(1000);
  std::system((desk.xenv + "xdotool mousemove --window " + window + " 400 300 click 1").c_str());  // the movie
  Pause(3500);
  desk.Keys(window, "alt+Return");
  ASSERT_EQ(WaitForSize(desk.xenv, window, 1280, 800).width, 1280);
  Pause(500);
  // 設定 at (400, 462) of the picture, 1067 x 800 between bars of 106.
  desk.Click(106 + 400 * 1067 / 800, 462 * 800 / 600);
  Pause(1500);
  kill(pid, SIGTERM);
  ASSERT_EQ(WaitFor(pid, 3000), 0);
  const SJson dump = ReadJson(game.dir + "/window.json");
  EXPECT_EQ(dump["sysVars"]["full"].text, "1");
  int window6 = -1, full7 = -1;
  for (const SJson& layer : dump["layers"].items) {
    if (layer["id"].Int() == 37) window6 = int(layer["buttonState"].Int());
    if (layer["id"].Int() == 38) full7 = int(layer["buttonState"].Int());
  }
  EXPECT_EQ(full7, 1) << "フルスクリーン is not the lit choice";
  EXPECT_NE(window6, 1) << "ウィンドウ is lit in full screen";
}

// Resized and maximised, the window keeps the picture's aspect between bars and clicks land on
// the picture's pixel under them; started again, it comes back maximised where it was left.
TEST(Comfort, AResizedAndMaximisedWindowScalesThePictureAndMapsClicks) {
  if (!HaveTools() || !OnPath("openbox") || !OnPath("wmctrl")) GTEST_SKIP() << "the X tools are not installed";
  CFixtureGame game;
  LineGame(game, true, {"/KEYWAIT", "/SET 'mx' \"$x\"", "/SET 'my' \"$y\"", "/EXIT"});
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir, "openbox", "1280x800x24"));
  pid_t pid = desk.Run(game, {}, game.dir + "/run.log");
  std::string window = desk.Window();
  ASSERT_FALSE(window.empty());
  Pause(800);
  std::system((desk.xenv + "xdotool windowsize --sync " + window + " 1000 500").c_str());
  const SGeometry resized = WaitForSize(desk.xenv, window, 1000, 500);
  ASSERT_EQ(resized.width, 1000);
  Pause(400);
  const std::string shot = game.dir + "/resized.png";
  std::system((desk.xenv + "import -window " + window + " " + shot).c_str());
  CSurface picture;
  ASSERT_TRUE(ReadPng(picture, shot.c_str()));
  // 800 x 600 in 1000 x 500: 667 x 500 between bars of 166 and 167 pixels.
  EXPECT_EQ(PixelOf(picture, 80, 250), 0xFF000000u) << "no bar at the left";
  EXPECT_EQ(PixelOf(picture, 920, 250), 0xFF000000u) << "no bar at the right";
  EXPECT_EQ(PixelOf(picture, 180, 10), kBackground);
  EXPECT_EQ(PixelOf(picture, 820, 490), kBackground);
  // (321, 123) of the picture.
  std::system((desk.xenv + "xdotool mousemove --window " + window + " " + std::to_string(166 + 321 * 667 / 800) + " " +
               std::to_string(123 * 500 / 600) + " click 1")
                  .c_str());
  Pause(300);

  std::system((desk.xenv + "wmctrl -i -r " + window + " -b add,maximized_vert,maximized_horz").c_str());
  Pause(800);
  const SGeometry maxed = WindowGeometry(desk.xenv, window);
  EXPECT_GT(maxed.width, 1200);
  const double scale = std::min(maxed.width / 800.0, maxed.height / 600.0);
  const int barX = (maxed.width - int(std::lround(800 * scale))) / 2, barY = (maxed.height - int(std::lround(600 * scale))) / 2;
  std::system((desk.xenv + "xdotool mousemove --window " + window + " " + std::to_string(barX + int(700 * scale)) + " " +
               std::to_string(barY + int(500 * scale)) + " click 1")
                  .c_str());
  int code = WaitFor(pid, 5000);
  if (code == -1) kill(pid, SIGKILL);
  ASSERT_EQ(code, 0);
  SJson dump = ReadJson(game.dir + "/window.json");
  EXPECT_NEAR(std::atoi(dump["vars"]["cx"].text.c_str()), 321, 1);
  EXPECT_NEAR(std::atoi(dump["vars"]["cy"].text.c_str()), 123, 1);
  EXPECT_NEAR(std::atoi(dump["vars"]["mx"].text.c_str()), 700, 1);
  EXPECT_NEAR(std::atoi(dump["vars"]["my"].text.c_str()), 500, 1);

  // The player's settings, not the game's system data, keep it: started again, maximised.
  std::string settings;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(desk.configDir))
    if (entry.path().filename() == "player.ini") settings = ReadText(entry.path().string());
  EXPECT_NE(settings.find("window="), std::string::npos) << settings;
  EXPECT_NE(settings.find(",1000,500\n"), std::string::npos) << "the size it comes back to\n" << settings;
  EXPECT_NE(settings.find("maximized=1"), std::string::npos) << settings;
  EXPECT_EQ(ReadText(game.dir + "/sys.dat").find("1000"), std::string::npos);
  pid = desk.Run(game, {}, game.dir + "/run2.log");
  window = desk.Window();
  ASSERT_FALSE(window.empty());
  Pause(1200);
  EXPECT_GT(WindowGeometry(desk.xenv, window).width, 1200) << "not maximised again";
  std::system((desk.xenv + "wmctrl -i -r " + window + " -b remove,maximized_vert,maximized_horz").c_str());
  EXPECT_EQ(WaitForSize(desk.xenv, window, 1000, 500).width, 1000) << "not back at the size it had";
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitFor(pid, 3000), 0);
}

// The arrow keys choose an option of a choice, and Return takes it.
TEST(Comfort, TheArrowKeysChooseAnOptionOfAChoice) {
  if (!HaveTools()) GTEST_SKIP() << "the X tools are not installed";
  CFixtureGame game;
  game.Script("scx/init_system.scx",
              {"/WAIT", "/CREATEBUTTON <SEL_1> {0,0,560,48} (120,0)", "右の道",
               "/CREATEBUTTON <SEL_2> {0,0,560,48} (120,0)", "左の道", "/CREATEBUTTON <SEL_3> {0,0,560,48} (120,0)",
               "帰る", "/QUESTION [3]", "/SET 'chosen' \"$answer\"", "/EXIT"});
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir, ""));
  const pid_t pid = desk.Run(game, {}, game.dir + "/run.log");
  const std::string window = desk.Window();
  ASSERT_FALSE(window.empty());
  Pause(1500);  // the options fade in
  desk.Keys(window, "Down Down Down Up Return");
  const int code = WaitFor(pid, 5000);
  if (code == -1) kill(pid, SIGKILL);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(ReadJson(game.dir + "/window.json")["vars"]["chosen"].text, "1");
}

// Tab's skip mark and F12's notice show in the window, over the picture; the screenshot F12 writes
// has neither.
TEST(Comfort, SkipsMarkAndTheScreenshotNoticeLieOverThePictureOnly) {
  if (!HaveTools()) GTEST_SKIP() << "the X tools are not installed";
  CFixtureGame game;
  LineGame(game, true, {"#LOOP", "/KEYWAIT", "/JUMP @LOOP"});
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir, ""));
  const pid_t pid = desk.Run(game, {}, game.dir + "/run.log");
  const std::string window = desk.Window();
  ASSERT_FALSE(window.empty());
  Pause(800);
  auto shot = [&](const std::string& name) {
    const std::string path = game.dir + "/" + name;
    std::system((desk.xenv + "import -window " + window + " " + path).c_str());
    CSurface s;
    ReadPng(s, path.c_str());
    return s;
  };
  // The corners where the mark (top right) and the notice (top left) go.
  auto marked = [](const CSurface& s, int x0, int x1) {
    int other = 0;
    for (int y = 10; y < 30; ++y)
      for (int x = x0; x < x1; ++x) other += PixelOf(s, x, y) != kBackground;
    return other > 100;
  };
  // Waits (a loaded machine draws late) until the window's picture shows what is looked for.
  auto until = [&](const std::string& name, auto seen) {
    const auto deadline = std::chrono::steady_clock::now() + Scaled(3000);
    for (;;) {
      if (seen(shot(name))) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      Pause(100);
    }
  };
  const CSurface before = shot("before.png");
  EXPECT_FALSE(marked(before, 700, 790));
  desk.Keys(window, "Tab");
  EXPECT_TRUE(until("skipping.png", [&](const CSurface& s) { return marked(s, 700, 790); })) << "no skip mark";
  desk.Keys(window, "Tab F12");
  EXPECT_TRUE(until("noticed.png", [&](const CSurface& s) { return !marked(s, 700, 790); }))
      << "the mark stayed after skip ended";
  EXPECT_TRUE(until("noticed.png", [&](const CSurface& s) { return marked(s, 10, 100); })) << "no notice";
  std::string taken;
  for (int i = 0; i < 30 && taken.empty(); ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(game.dir))
      if (entry.path().filename().string().rfind("velmora-", 0) == 0) taken = entry.path().string();
    if (taken.empty()) Pause(100);
  }
  ASSERT_FALSE(taken.empty()) << "no screenshot";
  CSurface file;
  ASSERT_TRUE(ReadPng(file, taken.c_str()));
  EXPECT_FALSE(marked(file, 10, 100)) << "the notice is in the screenshot";
  EXPECT_TRUE(until("later.png", [&](const CSurface& s) { return !marked(s, 10, 100); })) << "the notice stayed";
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitFor(pid, 3000), 0);
}

// --speak: the line, its speaker first, reaches a speech-dispatcher of the test's own (its log
// shows what it was given).
TEST(Comfort, TheLineReachesSpeechDispatcher) {
  if (!HaveTools() || !OnPath("speech-dispatcher")) GTEST_SKIP() << "speech-dispatcher is not installed";
  CFixtureGame game;
  LineGame(game, false, {"/MES [2] 次の行です。", "/MESWAIT", "/EXIT"});
  // The server's own folders, its configuration with ALSA's null device as the sound output
  // (espeak-ng speaks, nobody hears), its log at the level that shows the texts it is given.
  const std::string home = game.dir + "/speech";
  std::filesystem::create_directories(home + "/log");
  std::filesystem::copy("/etc/speech-dispatcher", home + "/conf", std::filesystem::copy_options::recursive);
  std::string conf = ReadText(home + "/conf/speechd.conf");
  conf += "\nAudioOutputMethod \"alsa\"\n";
  std::ofstream(home + "/conf/speechd.conf") << conf;
  std::ofstream(home + "/.asoundrc") << "pcm.!default { type null }\n";
  const std::vector<std::string> env = {"HOME=" + home, "XDG_RUNTIME_DIR=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                        "XDG_CACHE_HOME=" + home + "/cache", "SPEECHD_ADDRESS=unix_socket:" + home + "/sock"};
  const pid_t server = Spawn({"speech-dispatcher", "-s", "-l", "5", "-C", home + "/conf", "-L", home + "/log", "-c",
                              "unix_socket", "-S", home + "/sock", "-t", "0", "-P", home + "/pid"},
                             env, home + "/server.log", -1, true);
  // The server and its modules end with the test, however it ends.
  struct SStop {
    pid_t group;
    ~SStop() { StopGroup(group); }
  } stop{server};
  for (int i = 0; i < 50 && !std::filesystem::exists(home + "/sock"); ++i) Pause(100);
  ASSERT_TRUE(std::filesystem::exists(home + "/sock")) << ReadText(home + "/server.log");
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir, ""));
  const pid_t pid = desk.Run(game, {"--speak"}, game.dir + "/run.log", env);
  const std::string window = desk.Window();
  ASSERT_FALSE(window.empty());
  Pause(1500);
  desk.Click(512, 384);
  Pause(1000);
  desk.Click(512, 384);
  const int code = WaitFor(pid, 5000);
  if (code == -1) kill(pid, SIGKILL);
  EXPECT_EQ(code, 0) << ReadText(game.dir + "/run.log");
  Pause(500);
  StopGroup(server);
  stop.group = -1;
  const std::string said = ReadText(home + "/log/speech-dispatcher.log");
  const size_t speaker = said.find("DATA:|柚葉");
  const size_t line = said.find("DATA:|こんにちは、湊。");
  const size_t next = said.find("DATA:|次の行です。");
  EXPECT_NE(speaker, std::string::npos) << "the speaker did not reach the service";
  EXPECT_NE(line, std::string::npos) << "the line did not reach the service";
  EXPECT_NE(next, std::string::npos) << "the next line did not reach the service";
  EXPECT_LT(speaker, line);
  EXPECT_LT(line, next);
  const SJson dump = ReadJson(game.dir + "/window.json");
  ASSERT_EQ(dump["spoken"].items.size(), 3u);
  EXPECT_EQ(dump["spoken"][0].text, "柚葉");
}
