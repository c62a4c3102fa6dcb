// The SDL build under a virtual X server: a real key and a real click through xdotool, the
// window's picture captured with ImageMagick, and a second copy that only raises the first.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Fixture.h"
#include "WindowHarness.h"


TEST(WindowBuild, RealKeyAndClickReachTheScriptAndASecondCopyOnlyRaisesTheFirst) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "compare"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  CFixtureGame game;
  game.Script("scx/init_system.scx", {"/WAIT", "/KEYWAIT", "/SET 'k' \"$x\"", "/KEYWAIT",
                                      "/SET 'cx' \"$x\"", "/SET 'cy' \"$y\"", "/EXIT"});
  CVirtualDisplay x;
  ASSERT_TRUE(x.Start(game.dir + "/xvfb.log"));
  const std::string env = "DISPLAY=" + x.display;
  // Under a leak checker, the X and D-Bus libraries SDL loads keep a few allocations to the end;
  // the headless tests check the engine's own memory.
  const std::vector<std::string> environment = {env, "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + game.dir + "/config",
                                                "ASAN_OPTIONS=detect_leaks=0"};
  const std::string velmora = std::string(VELMORA_BINARY_DIR) + "/velmora";
  const std::string dump = game.dir + "/window.json";
  const pid_t first = Spawn({velmora, "--dump", dump, game.dir}, environment, game.dir + "/first.log");
  const std::string xenv = env + " ";
  const std::string window =
      Capture(xenv + "timeout 20 xdotool search --sync --name '^velmora$' 2>/dev/null | head -1");
  ASSERT_FALSE(window.empty()) << "no window appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // The picture in the window is the screen: the same pixels as a headless screenshot.
  const std::string shot = game.dir + "/window.png";
  ASSERT_EQ(std::system((xenv + "import -window " + window + " " + shot).c_str()), 0);
  EXPECT_EQ(Capture("identify -format '%wx%h' " + shot), "800x600");
  game.Drive("screenshot " + game.dir + "/headless.png\n");
  const SRunResult headless = game.Run("--headless --drive " + game.dir + "/drive.txt --dump " +
                                           game.dir + "/headless.json " + game.dir,
                                       false);
  ASSERT_EQ(headless.exitCode, 0) << headless.output;
  EXPECT_EQ(Capture("compare -metric AE " + shot + " " + game.dir + "/headless.png null: 2>&1"), "0");

  // A second copy asks the first to show itself and ends at once with 0.
  const pid_t second = Spawn({velmora, game.dir}, environment, game.dir + "/second.log");
  EXPECT_EQ(WaitFor(second, 10000), 0);
  {
    std::ifstream log(game.dir + "/second.log");
    const std::string said((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("already running; its window was brought to the front"), std::string::npos) << said;
  }
  EXPECT_EQ(WaitFor(first, 200), -1) << "the first copy ended";

  // A real key: Return clicks at (0, 0) and ends the first click wait.
  ASSERT_EQ(std::system((xenv + "xdotool windowfocus --sync " + window + " key Return").c_str()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A real click, in logical coordinates of the 800 x 600 client area.
  const int code = ClickUntilExit(xenv, window, 321, 123, first, 10000);
  if (code == -1) kill(first, SIGKILL);
  EXPECT_EQ(code, 0);

  std::ifstream in(dump);
  std::stringstream text;
  text << in.rdbuf();
  SJson state;
  const std::string json = text.str();
  ASSERT_TRUE(CJsonReader(json).Read(state)) << json;
  EXPECT_TRUE(state["closed"].boolean);
  EXPECT_EQ(state["stop"].text, "end");
  EXPECT_EQ(state["vars"]["k"].text, "0");
  EXPECT_EQ(state["vars"]["cx"].text, "321");
  EXPECT_EQ(state["vars"]["cy"].text, "123");
  EXPECT_TRUE(state["messageBoxes"].items.empty());
}

// The single-instance lock is per game folder: another game starts beside a running one and plays.
TEST(WindowBuild, AnotherGameStartsBesideARunningOne) {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  CFixtureGame first, other;
  first.Script("scx/init_system.scx", {"/WAIT", "/KEYWAIT", "/EXIT"});
  other.Script("scx/init_system.scx", {"/SET 'played' \"1\"", "/WAIT [200]", "/EXIT"});
  CVirtualDisplay x;
  ASSERT_TRUE(x.Start(first.dir + "/xvfb.log"));
  const std::vector<std::string> environment = {"DISPLAY=" + x.display, "SDL_AUDIODRIVER=dummy",
                                                "XDG_CONFIG_HOME=" + first.dir + "/config",
                                                "ASAN_OPTIONS=detect_leaks=0"};
  const std::string velmora = std::string(VELMORA_BINARY_DIR) + "/velmora";
  const pid_t running = Spawn({velmora, first.dir}, environment, first.dir + "/first.log");
  // The first game is ended whatever the test finds.
  struct SEnd {
    pid_t pid;
    ~SEnd() {
      kill(pid, SIGKILL);
      WaitFor(pid, 5000);
    }
  } end{running};
  ASSERT_FALSE(Capture("DISPLAY=" + x.display + " timeout 20 xdotool search --sync --name '^velmora$' 2>>'" +
                       first.dir + "/xdotool.log' | head -1")
                   .empty())
      << "no window appeared";
  const std::string dump = other.dir + "/other.json";
  const pid_t beside = Spawn({velmora, "--dump", dump, other.dir}, environment, other.dir + "/other.log");
  const int code = WaitFor(beside, 15000);
  if (code == -1) kill(beside, SIGKILL);
  EXPECT_EQ(code, 0);
  std::ifstream log(other.dir + "/other.log");
  const std::string said((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(said.find("already running"), std::string::npos) << said;
  std::ifstream in(dump);
  std::stringstream text;
  text << in.rdbuf();
  SJson state;
  ASSERT_TRUE(CJsonReader(text.str()).Read(state)) << said;
  EXPECT_EQ(state["vars"]["played"].text, "1");
  EXPECT_EQ(WaitFor(running, 100), -1) << "the first game ended";
}

// The picture is scaled to the window, aspect kept and letterboxed; pointer positions come back in
// the 800 x 600 logical coordinates.
TEST(WindowBuild, ScaledAndLetterboxedWindowsMapThePointerBack) {
  for (const char* tool : {"Xvfb", "xdotool", "import"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  struct Case {
    const char* name;
    const char* option;
    const char* screen;
    const char* size;  // of the captured window
    int clickX, clickY;  // window pixels of logical (321, 123)
  } cases[] = {
      {"scale 2", "--scale 2", "2048x1536x24", "2000x1200", 200 + 642, 246},
      // "winx" 1000, "winy" 600: the picture keeps 800 x 600 between 100-pixel bars.
      {"wide client letterboxed", "", "1280x720x24", "1000x600", 100 + 321, 123},
  };
  for (const Case& c : cases) {
    CFixtureGame game;
    game.Script("scx/init_system.scx", {"/SYSSET 'winx' [1000]", "/SYSSET 'winy' [600]", "/WAIT",
                                        "/KEYWAIT", "/SET 'cx' \"$x\"", "/SET 'cy' \"$y\"", "/EXIT"});
    CVirtualDisplay x;
    ASSERT_TRUE(x.Start(game.dir + "/xvfb.log", c.screen)) << c.name;
    const std::string env = "DISPLAY=" + x.display;
    const std::string velmora = std::string(VELMORA_BINARY_DIR) + "/velmora";
    const std::string dump = game.dir + "/window.json";
    std::vector<std::string> args = {velmora, "--dump", dump};
    std::istringstream options(c.option);
    for (std::string word; options >> word;) args.push_back(word);
    args.push_back(game.dir);
    const pid_t first = Spawn(args, {env, "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + game.dir + "/config",
                                     "ASAN_OPTIONS=detect_leaks=0"},
                              game.dir + "/first.log");
    const std::string xenv = env + " ";
    const std::string window =
        Capture(xenv + "timeout 20 xdotool search --sync --name '^velmora$' 2>/dev/null | head -1");
    ASSERT_FALSE(window.empty()) << c.name;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Capture(xenv + "import -window " + window + " " + game.dir + "/w.png && identify -format '%wx%h' " +
                      game.dir + "/w.png"),
              c.size)
        << c.name;
    const int code = ClickUntilExit(xenv, window, c.clickX, c.clickY, first, 10000);
    if (code == -1) kill(first, SIGKILL);
    EXPECT_EQ(code, 0) << c.name;
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    SJson state;
    const std::string json = text.str();
    ASSERT_TRUE(CJsonReader(json).Read(state)) << c.name << json;
    EXPECT_NEAR(std::atoi(state["vars"]["cx"].text.c_str()), 321, 1) << c.name;
    EXPECT_NEAR(std::atoi(state["vars"]["cy"].text.c_str()), 123, 1) << c.name;
  }
}
