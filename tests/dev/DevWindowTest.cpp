// The author's tools in the SDL build under a virtual X server: F1 lays the overlay over the
// window's picture and takes it away again, and a script saved while the game waits is reloaded
// and goes on with the new text, with real keys and a real click through xdotool.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Fixture.h"
#include "WindowHarness.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WaitForText(const std::string& path, const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + Scaled(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ReadAll(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

TEST(DevWindow, OverlayOverTheWindowAndReloadOfASavedScript) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "compare"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  CFixtureGame game;
  game.Script("scx/init_system.scx", {"/WAIT", "#SCENE", "/KEYWAIT", "/SET 'v' \"1\"", "/KEYWAIT", "/EXIT"});
  // The game's own picture, as a headless run takes it.
  game.Drive("tick 2\nscreenshot " + game.dir + "/headless.png\n");
  ASSERT_EQ(game.Run("--headless --drive " + game.dir + "/drive.txt " + game.dir, false).exitCode, 0);

  CVirtualDisplay x;
  ASSERT_TRUE(x.StartRandom(game.dir + "/xvfb.log"));
  const std::string xenv = "DISPLAY=" + x.display + " ";
  const std::string velmora = std::string(VELMORA_BINARY_DIR) + "/velmora";
  const std::string dump = game.dir + "/window.json", log = game.dir + "/engine.log";
  const pid_t engine = Spawn({velmora, "--dev", "--scale", "1", "--dump", dump, game.dir},
                             {"DISPLAY=" + x.display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, log);
  const std::string window =
      Capture(xenv + "timeout 20 xdotool search --sync --name '^velmora$' 2>/dev/null | head -1");
  ASSERT_FALSE(window.empty()) << "no window appeared";
  Pause(500);
  auto shot = [&](const std::string& name) {
    const std::string path = game.dir + "/" + name;
    Pause(300);
    EXPECT_EQ(std::system((xenv + "import -window " + window + " " + path).c_str()), 0);
    return Capture("compare -metric AE " + path + " " + game.dir + "/headless.png null: 2>&1");
  };
  EXPECT_EQ(shot("plain.png"), "0");
  ASSERT_EQ(std::system((xenv + "xdotool windowfocus --sync " + window + " key F1").c_str()), 0);
  EXPECT_NE(shot("overlay.png"), "0");  // the panel lies over the picture
  ASSERT_EQ(std::system((xenv + "xdotool key --window " + window + " F1").c_str()), 0);
  EXPECT_EQ(shot("closed.png"), "0");  // and goes with nothing left of it

  // Saved while the game waits: reloaded at the next tick, said on the terminal.
  game.Script("scx/init_system.scx", {"/WAIT", "#SCENE", "/KEYWAIT", "/SET 'v' \"2\"", "/KEYWAIT", "/EXIT"});
  EXPECT_TRUE(WaitForText(log, "reloaded scx\\init_system.scx: #SCENE +0, line 3 -> #SCENE +0, line 3", 5000))
      << ReadAll(log);
  const int code = ClickUntilExit(xenv, window, 400, 300, engine, 10000);
  if (code == -1) kill(engine, SIGKILL);
  EXPECT_EQ(code, 0) << ReadAll(log);
  SJson state;
  ASSERT_TRUE(CJsonReader(ReadAll(dump)).Read(state)) << ReadAll(log);
  EXPECT_EQ(state["vars"]["v"].text, "2");
  EXPECT_EQ(state["dev"]["reloads"].Int(), 1);
  EXPECT_EQ(state["dev"]["watch"].text, "inotify");
}
