// The window build on a desktop as a player meets it, under a virtual X server with real keys and
// clicks through xdotool: the quit question drawn by the engine (OK ends, Cancel plays on), quit
// signals, a close while a script loops, full screen and back under real window managers with the
// box drawn over the full screen, the scale on small and HiDPI desktops, the line after the message
// window hid and came back with an F12 screenshot of it, and saves of a read-only game through the player's own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Desktop.h"
#include "ui/BoxLayout.h"


TEST(Desktop, TheQuitQuestionShowsCancelPlaysOnAndOkEndsWithZero) {
  if (!HaveTools()) GTEST_SKIP() << "the X tools are not installed";
  CFixtureGame game;
  WaitingGame(game, {"/SET 'after' \"1\"", "/KEYWAIT"});
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir, ""));
  const pid_t pid = desk.Run(game, {}, game.dir + "/run.log");
  const std::string window = desk.Window();
  ASSERT_FALSE(window.empty()) << ReadText(game.dir + "/run.log");
  // Alt+F4 asks; Escape is the box's Cancel: the game goes on and takes the next click.
  desk.Keys(window, "alt+F4");
  ASSERT_TRUE(desk.WaitForBox(game.dir, true)) << "no quit question";
  KeepShot(game.dir + "/box.png", "quit-question-window");
  // A click on キャンセル: the box is centred on the 800 x 600 picture, itself centred on the screen.
  SMessageBoxRecord question;
  question.caption = "velmora";
  question.text = Utf8ToSjis("ゲームを終了します");
  question.style = kMbOkCancel | kMbIconQuestion;
  const SBoxLayout box = LayoutMessageBox(question, 760, 560);
  const SBoxRect& cancel = box.buttons[1].rect;
  desk.Click(112 + (800 - box.width) / 2 + cancel.x + cancel.w / 2, 84 + (600 - box.height) / 2 + cancel.y + cancel.h / 2);
  ASSERT_TRUE(desk.WaitForBox(game.dir, false)) << "the click on Cancel did not end the box";
  EXPECT_EQ(WaitFor(pid, 300), -1) << "Cancel ended the game";
  desk.Click(512, 384);  // the window is centred on the 1024 x 768 screen
  Pause(300);
  // Asked again: the arrows move the mark to Cancel and back, Return is OK: the orderly
  // shutdown, exit 0.
  desk.Keys(window, "alt+F4");
  ASSERT_TRUE(desk.WaitForBox(game.dir, true));
  std::filesystem::remove(game.dir + "/sys.dat");
  desk.Keys(window, "Right Left Return");
  const int code = WaitFor(pid, 5000);
  if (code == -1) kill(pid, SIGKILL);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::exists(game.dir + "/sys.dat")) << "the system data was not written";
  const SJson dump = ReadJson(game.dir + "/window.json");
  EXPECT_EQ(dump["vars"]["after"].text, "1");
  ASSERT_EQ(dump["messageBoxes"].items.size(), 2u);
  EXPECT_EQ(dump["messageBoxes"][0]["answer"].text, "CANCEL");
  EXPECT_EQ(dump["messageBoxes"][1]["answer"].text, "OK");
  EXPECT_EQ(dump["messageBoxes"][1]["text"].text, "ゲームを終了します");
  const std::string log = ReadText(game.dir + "/run.log");
  EXPECT_NE(log.find("ゲームを終了します (OKCANCEL -> CANCEL)"), std::string::npos) << log;
}

// SIGTERM and SIGINT end the game within a second, waiting or in a script that never waits, with
// the system data written and no question.
TEST(Desktop, QuitSignalsEndTheGameAtOnceWithTheSystemDataWritten) {
  if (!HaveTools()) GTEST_SKIP() << "the X tools are not installed";
  struct Case {
    const char* name;
    int signal;
    bool looping;
  } cases[] = {{"SIGTERM waiting", SIGTERM, false}, {"SIGINT waiting", SIGINT, false},
               {"SIGTERM in a loop", SIGTERM, true}};
  CFixtureGame game;
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir, ""));
  for (const Case& c : cases) {
    if (c.looping) {
      WaitingGame(game, {"#LOOP", "/ADD 'n' [1]", "/JUMP @LOOP"});
    } else {
      WaitingGame(game, {"/EXIT"});
    }
    const pid_t pid = desk.Run(game, {}, game.dir + "/run.log");
    const std::string window = desk.Window();
    ASSERT_FALSE(window.empty()) << c.name;
    if (c.looping) desk.Click(512, 384);  // the loop starts
    Pause(400);
    std::filesystem::remove(game.dir + "/sys.dat");
    kill(pid, c.signal);
    const int code = WaitFor(pid, 3000);
    if (code == -1) kill(pid, SIGKILL);
    EXPECT_EQ(code, 0) << c.name << ReadText(game.dir + "/run.log");
    EXPECT_TRUE(std::filesystem::exists(game.dir + "/sys.dat")) << c.name;
    EXPECT_TRUE(ReadJson(game.dir + "/window.json")["messageBoxes"].items.empty()) << c.name;
  }
}

// A script that loops without waiting still answers the close: the first asks, Cancel plays on,
// the second ends the game with the system data written.
TEST(Desktop, ACloseReachesAScriptThatNeverWaits) {
  if (!HaveTools()) GTEST_SKIP() << "the X tools are not installed";
  CFixtureGame game;
  // The save made before the loop says that the loop has begun.
  WaitingGame(game, {"/SAVEDATA \"looping.dat\"", "#LOOP", "/ADD 'n' [1]", "/JUMP @LOOP"});
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir, ""));
  const pid_t pid = desk.Run(game, {}, game.dir + "/run.log");
  const std::string window = desk.Window();
  ASSERT_FALSE(window.empty());
  // On a loaded machine a click can come before the script has reached its click wait, and the
  // closes below would then meet a waiting game: click until the loop runs.
  const std::string looping = game.dir + "/looping.dat";
  const auto deadline = std::chrono::steady_clock::now() + Scaled(10000);
  while (!std::filesystem::exists(looping) && std::chrono::steady_clock::now() < deadline) {
    desk.Click(512, 384);
    Pause(300);
  }
  ASSERT_TRUE(std::filesystem::exists(looping)) << "the click never ended the click wait";
  desk.Keys(window, "alt+F4");
  ASSERT_TRUE(desk.WaitForBox(game.dir, true)) << "the loop kept the question away";
  desk.Keys(window, "Escape");
  ASSERT_TRUE(desk.WaitForBox(game.dir, false));
  EXPECT_EQ(WaitFor(pid, 300), -1);
  std::filesystem::remove(game.dir + "/sys.dat");
  desk.Keys(window, "alt+F4");
  const int code = WaitFor(pid, 5000);
  if (code == -1) kill(pid, SIGKILL);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::exists(game.dir + "/sys.dat"));
}

// Under each window manager, and on a bare X server: Alt+Enter fills the screen (letterboxed, aspect kept) and F11 brings
// the window back at its size and place; the pointer maps to game coordinates in full screen;
// --fullscreen starts full screen and the quit question is drawn over it.
TEST(Desktop, FullScreenAndBackUnderRealWindowManagersAndWithoutOne) {
  if (!HaveTools()) GTEST_SKIP() << "the X tools are not installed";
  // "": a bare X server, where the window covers the screen itself.
  for (const std::string manager : {"", "openbox", "xfwm4"}) {
    if (!manager.empty() && !OnPath(manager.c_str())) {
      ADD_FAILURE() << manager << " is not installed (scripts/deps.sh)";
      continue;
    }
    const std::string name = manager.empty() ? "bare" : manager;
    SCOPED_TRACE(name);
    CFixtureGame game;
    game.WriteFile("bg.bmp", Bmp(800, 600, "\x30\x90\xd0"));
    WaitingGame(game, {"/SET 'cx' \"$x\"", "/SET 'cy' \"$y\"", "/EXIT"});
    // The picture goes up before the click wait.
    std::string script = ReadText(game.dir + "/scx/init_system.scx");
    const std::string wait = "/WAIT\r\n";
    script.insert(script.find(wait) + wait.size(), "/BLACKFADEIN <BG> \"bg.bmp\"\r\n");
    game.WriteFile("scx/init_system.scx", script);
    CDesktop desk;
    ASSERT_TRUE(desk.Start(game.dir, manager, "1280x800x24")) << ReadText(game.dir + "/wm.log");
    pid_t pid = desk.Run(game, {}, game.dir + "/run.log");
    std::string window = desk.Window();
    ASSERT_FALSE(window.empty());
    const SGeometry before = WaitForSize(desk.xenv, window, 800, 600);
    ASSERT_EQ(before.width, 800);
    Pause(800);  // the fade in
    KeepShot(desk.Shot(game.dir + "/windowed.png"), name + "-window");

    desk.Keys(window, "alt+Return");
    const SGeometry full = WaitForSize(desk.xenv, window, 1280, 800);
    EXPECT_EQ(full.width, 1280);
    EXPECT_EQ(full.height, 800);
    Pause(400);
    const std::string fullShot = desk.Shot(game.dir + "/full.png");
    KeepShot(fullShot, name + "-fullscreen");
    // 800 x 600 scaled to 1067 x 800 between black bars of 106 pixels.
    CSurface screen;
    ASSERT_TRUE(ReadPng(screen, fullShot.c_str()));
    auto at = [&](int x, int y) { return *screen.PixelRow(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(50, 400), 0u) << "no bar at the left";
    EXPECT_EQ(at(1230, 400), 0u) << "no bar at the right";
    EXPECT_EQ(at(120, 400), 0xD09030u) << "the picture does not reach its scaled edge";
    EXPECT_EQ(at(1160, 400), 0xD09030u);

    desk.Keys(window, "F11");
    const SGeometry after = WaitForSize(desk.xenv, window, 800, 600);
    Pause(400);  // the window goes back to its place
    EXPECT_TRUE(WindowGeometry(desk.xenv, window) == before)
        << "back at " << after.x << "," << after.y << " " << after.width << "x" << after.height << ", was "
        << before.x << "," << before.y;

    // Full screen again: a click maps back to the game's 800 x 600.
    desk.Keys(window, "F11");
    WaitForSize(desk.xenv, window, 1280, 800);
    Pause(300);
    desk.Click(107 + 321 * 4 / 3, 123 * 4 / 3);
    int code = WaitFor(pid, 5000);
    if (code == -1) kill(pid, SIGKILL);
    ASSERT_EQ(code, 0) << ReadText(game.dir + "/run.log");
    SJson dump = ReadJson(game.dir + "/window.json");
    EXPECT_NEAR(std::atoi(dump["vars"]["cx"].text.c_str()), 321, 1);
    EXPECT_NEAR(std::atoi(dump["vars"]["cy"].text.c_str()), 123, 1);

    // --fullscreen: full screen from the start; the window manager's Alt+F4 asks over it.
    pid = desk.Run(game, {"--fullscreen"}, game.dir + "/full.log");
    window = desk.Window();
    ASSERT_FALSE(window.empty()) << (kill(pid, 0) == 0 ? "still running, " : "ended, ") << ReadText(game.dir + "/full.log");
    EXPECT_EQ(WaitForSize(desk.xenv, window, 1280, 800).width, 1280);
    Pause(500);
    desk.Keys(window, "alt+F4");
    ASSERT_TRUE(desk.WaitForBox(game.dir, true)) << "no question in full screen";
    KeepShot(game.dir + "/box.png", name + "-fullscreen-question");
    desk.Keys(window, "Return");
    code = WaitFor(pid, 5000);
    if (code == -1) kill(pid, SIGKILL);
    EXPECT_EQ(code, 0);
    dump = ReadJson(game.dir + "/window.json");
    ASSERT_EQ(dump["messageBoxes"].items.size(), 1u);
    EXPECT_EQ(dump["messageBoxes"][0]["answer"].text, "OK");
  }
}

// --scale is held to what fits the desktop and says so; a HiDPI desktop starts at scale 2.
TEST(Desktop, TheScaleFitsTheDesktop) {
  if (!HaveTools() || !OnPath("openbox")) GTEST_SKIP() << "the X tools are not installed";
  struct Case {
    const char* name;
    const char* screen;
    std::vector<std::string> args;
    int width, height;
    const char* said;
  } cases[] = {
      {"--scale 3 on 1280 x 800", "1280x800x24", {"--scale", "3"}, 800, 600, "--scale 3 does not fit"},
      {"HiDPI", "3840x2160x24", {}, 1600, 1200, nullptr},
  };
  for (const Case& c : cases) {
    CFixtureGame game;
    WaitingGame(game, {"/EXIT"});
    CDesktop desk;
    ASSERT_TRUE(desk.Start(game.dir, "openbox", c.screen)) << c.name;
    const pid_t pid = desk.Run(game, c.args, game.dir + "/run.log");
    const std::string window = desk.Window();
    ASSERT_FALSE(window.empty()) << c.name;
    const SGeometry g = WaitForSize(desk.xenv, window, c.width, c.height);
    EXPECT_EQ(g.width, c.width) << c.name;
    EXPECT_EQ(g.height, c.height) << c.name;
    EXPECT_GE(g.x, 0) << c.name;
    EXPECT_GE(g.y, 0) << c.name;
    Pause(300);
    KeepShot(desk.Shot(game.dir + "/scaled.png"), c.args.empty() ? "hidpi-default-scale" : "scale-clamped");
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 3000), 0) << c.name;
    if (c.said) {
      EXPECT_NE(ReadText(game.dir + "/run.log").find(c.said), std::string::npos) << c.name;
    }
  }
}

// The line being read survives the message window hiding on a right click and coming back.
TEST(Desktop, TheLineComesBackAfterTheWindowHidAndShowed) {
  if (!HaveTools()) GTEST_SKIP() << "the X tools are not installed";
  CFixtureGame game;
  game.WriteFile("bg.bmp", Bmp(800, 600, "\x40\x40\x40"));
  game.WriteFile("meswin.bmp", Bmp(720, 160, "\x90\x40\x10"));
  game.Script("scx/S_SHORT_HIDE.scx",
              {"/MESCLS", "/KEYWAIT", "/SET 'mode' \"0\"", "/MESCLS [1]", "/SET 'mode' \"1\"", "/SYSTEMMODE"});
  game.Script("scx/init_system.scx",
              {"/SYSSET 'speed' [100]", "/SYSSET 'alpha' [100]", "/WAIT", "/READ <BG> \"bg.bmp\"",
               "/CREATEMESWIN <MESWIN> \"meswin.bmp\"", "/SETPOS <MESWIN> (40,400)",
               "/SETTEXTAREA <MESWIN> {20,20,700,140}", "/MES [1] 'ミナト' 夕暮れの部屋で、ぼくは待っていた。",
               "/MESWAIT", "/KEYWAIT"});
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir, ""));
  const pid_t pid = desk.Run(game, {}, game.dir + "/run.log");
  const std::string window = desk.Window();
  ASSERT_FALSE(window.empty());
  Pause(800);
  auto shot = [&](const char* name) {
    const std::string path = game.dir + "/" + name;
    std::system((desk.xenv + "import -window " + window + " " + path).c_str());
    return path;
  };
  // White text pixels of the line inside the window's picture.
  auto textPixels = [&](const std::string& png) { return CountColour(png, 0xFFFFFFFF); };
  const int reading = textPixels(shot("reading.png"));
  ASSERT_GT(reading, 100) << "no line to read";
  desk.Click(512 - 400 + 600, 384 - 300 + 200, 3);  // right click: hidden
  Pause(500);
  EXPECT_LT(textPixels(shot("hidden.png")), reading / 10) << "the window did not hide";
  desk.Click(512 - 400 + 600, 384 - 300 + 200);  // back
  Pause(500);
  const std::string back = shot("back.png");
  KeepShot(back, "line-after-hide-and-show");
  EXPECT_EQ(textPixels(back), reading) << "the line did not come back whole";
  // F12: the same picture as a PNG in the save folder (here the game folder), named by the time.
  desk.Keys(window, "F12");
  std::string taken;
  for (int i = 0; i < 50 && taken.empty(); ++i) {
    Pause(100);
    // The picture is written under a temporary name first: only the finished PNG counts.
    for (const auto& entry : std::filesystem::directory_iterator(game.dir)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("velmora-", 0) == 0 && entry.path().extension() == ".png") taken = entry.path().string();
    }
  }
  ASSERT_FALSE(taken.empty()) << "no screenshot";
  EXPECT_EQ(textPixels(taken), reading);
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitFor(pid, 3000), 0);
  EXPECT_NE(ReadText(game.dir + "/run.log").find("screenshot saved to " + taken), std::string::npos);
}

// A read-only game folder: the save made in the sample game's save screen goes to the player's
// data folder (said once), and after a restart the load screen loads it from there.
TEST(Desktop, AReadOnlyGameSavesInThePlayersFolderAndLoadsAfterARestart) {
  if (!HaveTools()) GTEST_SKIP() << "the X tools are not installed";
  const std::filesystem::path sample = std::string(VELMORA_BINARY_DIR) + "/game/sample";
  if (!std::filesystem::exists(sample / "scx.arc")) GTEST_SKIP() << "the sample game was not built";
  CFixtureGame game;
  std::filesystem::copy(sample, game.dir, std::filesystem::copy_options::recursive |
                                              std::filesystem::copy_options::overwrite_existing);
  const std::string data = game.dir + "-data";
  std::filesystem::create_directories(data);
  // Read-only as a player meets it: a read-only mount for root (who may write anywhere else),
  // the write bits taken away otherwise.
  std::vector<std::string> prefix;
  if (geteuid() == 0) {
    if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace for a read-only folder";
    prefix = {"unshare", "-m", "sh", "-c", "mount --bind -o ro \"$0\" \"$0\" && exec \"$@\"", game.dir};
  } else {
    std::system(("chmod -R a-w " + game.dir).c_str());
  }
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir + "-data", ""));
  const std::vector<std::string> env = {"XDG_DATA_HOME=" + data, "HOME=" + data};
  auto pause = [](int ms) { Pause(ms); };
  // The window is centred on the 1024 x 768 screen: game (x, y) is screen (x + 112, y + 84).
  auto click = [&](int x, int y, int button = 1) { desk.Click(x + 112, y + 84, button); };

  // Run 1: past the movie, はじめから, the name as it is, two lines, S: the save screen, slot 2.
  pid_t pid = desk.Run(game, {}, data + "/run1.log", env, prefix, data + "/run1.json");
  std::string window = desk.Window();
  ASSERT_FALSE(window.empty()) << ReadText(data + "/run1.log");
  pause(1000);
  click(400, 300);  // the movie ends
  pause(3500);
  click(400, 348);  // はじめから
  pause(3500);
  desk.Keys(window, "Return");  // the name entry keeps 湊
  pause(3500);
  click(400, 300);
  pause(1500);
  click(400, 300);
  pause(1500);
  desk.Keys(window, "s");
  pause(1000);
  click(590, 160);  // slot 2
  pause(1000);
  click(400, 300, 3);  // back to the story
  pause(800);
  desk.Keys(window, "alt+F4");
  ASSERT_TRUE(desk.WaitForBox(data, true));
  desk.Keys(window, "Return");
  int code = WaitFor(pid, 5000);
  if (code == -1) kill(pid, SIGKILL);
  ASSERT_EQ(code, 0);
  const std::string log1 = ReadText(data + "/run1.log");
  EXPECT_NE(log1.find("is read-only; saves go to " + data + "/velmora/"), std::string::npos) << log1;
  std::string saved;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data + "/velmora"))
    if (entry.path().filename() == "save12.dat") saved = entry.path().string();
  ASSERT_FALSE(saved.empty()) << "no save in the player's folder\n" << log1;
  EXPECT_FALSE(std::filesystem::exists(game.dir + "/save12.dat"));

  // Run 2: つづきから, slot 2: the game is back at the line where it was saved.
  pid = desk.Run(game, {}, data + "/run2.log", env, prefix, data + "/run2.json");
  window = desk.Window();
  ASSERT_FALSE(window.empty()) << ReadText(data + "/run2.log");
  pause(1000);
  click(400, 300);
  pause(3500);
  click(400, 406);  // つづきから
  pause(1000);
  click(590, 160);
  pause(1500);
  desk.Keys(window, "alt+F4");
  ASSERT_TRUE(desk.WaitForBox(data, true));
  desk.Keys(window, "Return");
  code = WaitFor(pid, 5000);
  if (code == -1) kill(pid, SIGKILL);
  ASSERT_EQ(code, 0);
  const SJson dump = ReadJson(data + "/run2.json");
  EXPECT_EQ(dump["vars"]["mode"].text, "0") << ReadText(data + "/run2.log");
  bool atTheLine = false;
  for (const SJson& layer : dump["layers"].items)
    if (layer["id"].Int() == 9) atTheLine = layer["text"].text.find("湊、いるー") != std::string::npos;
  EXPECT_TRUE(atTheLine) << "the load did not bring back the saved line";
  std::system(("chmod -R u+w " + game.dir).c_str());
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}

// No display: exit 2 with a word of what to do, not an invisible window that runs for ever.
TEST(Desktop, WithoutADisplayTheWindowBuildSaysSoAndExitsTwo) {
  CFixtureGame game;
  WaitingGame(game, {"/EXIT"});
  const std::string out = Capture("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 " +
                                  std::string(VELMORA_BINARY_DIR) + "/velmora " + game.dir + " 2>&1; echo \"exit $?\"");
  EXPECT_NE(out.find("no display; use --headless to run without a window"), std::string::npos) << out;
  EXPECT_NE(out.find("exit 2"), std::string::npos) << out;
}

// --save-dir: saves and settings go to the folder given, the game folder stays as it was; saves
// already in the game folder are still found.
TEST(Desktop, SaveDirTakesTheSavesAndStillReadsTheGameFolders) {
  CFixtureGame game;
  game.Drive("tick 5\n");
  // A save made beside the game, as before.
  game.Script("scx/init_system.scx", {"/WAIT", "/SAVEDATA \"save11.dat\"", "/EXIT"});
  ASSERT_EQ(game.Run("--headless --drive " + game.dir + "/drive.txt").exitCode, 0);
  ASSERT_TRUE(std::filesystem::exists(game.dir + "/save11.dat"));
  game.Script("scx/init_system.scx",
              {"/READSYSDAT \"sys.dat\"", "/SYSSET 'speed' [30]", "/WAIT", "/LOADDATA (1,1) [1]",
               "/SET 'old' \"$ret\"", "/SAVEDATA \"save23.dat\"", "/EXIT"});
  const std::string saves = game.dir + "/mine";
  const SRunResult r = game.Run("--headless --drive " + game.dir + "/drive.txt --save-dir " + saves);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["vars"]["old"].text, "11") << "the game folder's save was not found";
  EXPECT_TRUE(std::filesystem::exists(saves + "/sys.dat"));
  EXPECT_TRUE(std::filesystem::exists(saves + "/save23.dat"));
  EXPECT_FALSE(std::filesystem::exists(game.dir + "/sys.dat"));
  EXPECT_FALSE(std::filesystem::exists(game.dir + "/save23.dat"));
  // A folder that cannot be made is refused at once.
  const SRunResult bad = game.Run("--headless --save-dir /proc/velmora-saves");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("cannot write into the save folder /proc/velmora-saves"), std::string::npos) << bad.output;
}

// What the terminal says at start-up: a font without Japanese and the face that draws it; no game
// where one was looked for (the window build then ends with 2 after its box); failed writes.
TEST(Desktop, StartUpAndFailedWritesSayWhatHappenedInOneLine) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {"/READSYSDAT \"adir\"", "/SYSSET 'speed' [30]", "/WAIT",
                                      "/SAVEDATA \"adir\"", "/EXIT"});
  std::filesystem::create_directories(game.dir + "/adir");  // no file can be written in its place
  game.Drive("tick 5\n");
  const char* latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const SRunResult r = game.Run(std::string("--headless --drive ") + game.dir + "/drive.txt --font " + latin);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  if (std::filesystem::exists(latin)) {
    EXPECT_NE(r.output.find(std::string(latin) + " has no Japanese characters; they are drawn with /"), std::string::npos)
        << r.output;
  }
  EXPECT_NE(r.output.find("the game could not be saved to adir"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the settings could not be written to adir"), std::string::npos) << r.output;

  CFixtureGame empty;
  const SRunResult none = empty.Run("--headless");
  EXPECT_NE(none.output.find("no game to start: scx\\init_system.scx is neither in scx.arc nor on disk in " +
                             empty.dir),
            std::string::npos)
      << none.output;
  if (!HaveTools()) return;
  CDesktop desk;
  ASSERT_TRUE(desk.Start(empty.dir, ""));
  const pid_t pid = desk.Run(empty, {}, empty.dir + "/run.log");
  ASSERT_TRUE(desk.WaitForBox(empty.dir, true)) << "no box for the missing script";
  std::system((desk.xenv + "xdotool key Return").c_str());
  const int code = WaitFor(pid, 5000);
  if (code == -1) kill(pid, SIGKILL);
  EXPECT_EQ(code, 2) << ReadText(empty.dir + "/run.log");
}

// A machine whose audio device cannot be opened: one line on the terminal, no box, the game plays
// on without sound and ends as its script says.
TEST(Desktop, AnAudioDeviceThatCannotBeOpenedIsOneLineAndTheGamePlaysSilently) {
  if (!HaveTools()) GTEST_SKIP() << "the X tools are not installed";
  CFixtureGame game;
  game.Script("scx/init_system.scx", {"/SYSTEMBOOT 'sound'", "/WAIT", "/SOUNDPLAY <BGM> [1]", "/SET 'after' \"1\"",
                                      "/EXIT"});
  CDesktop desk;
  ASSERT_TRUE(desk.Start(game.dir, ""));
  const pid_t pid = desk.Run(game, {}, game.dir + "/run.log", {"SDL_AUDIODRIVER=no-such-driver"});
  const int code = WaitFor(pid, 10000);
  if (code == -1) kill(pid, SIGKILL);
  const std::string said = ReadText(game.dir + "/run.log");
  EXPECT_EQ(code, 0) << said;
  EXPECT_EQ(said, "velmora: no audio output; the game plays silently\n");
  const SJson state = ReadJson(game.dir + "/window.json");
  EXPECT_EQ(state["vars"]["after"].text, "1") << "the script went on past the sound";
  EXPECT_TRUE(state["messageBoxes"].items.empty());
}
