#pragma once
// What the desktop tests share: a virtual desktop (an X server, a window manager when named, a
// folder of the player's settings of its own) with the games run on it, keys and clicks through
// xdotool, the screen taken with ImageMagick, and small helpers for pictures and dumps.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "Fixture.h"
#include "WindowHarness.h"
#include "graphics/Png.h"
#include "platform/Sjis.h"

namespace {

constexpr uint32_t kCaptionBar = 0xFF2B4F81;  // the drawn box's caption bar

inline bool HaveTools() {
  for (const char* tool : {"Xvfb", "xdotool", "import", "xprop"})
    if (!OnPath(tool)) return false;
  return true;
}

// Pixels of one colour in a PNG; -1 when it cannot be read.
inline int CountColour(const std::string& png, uint32_t colour) {
  CSurface s;
  if (!ReadPng(s, png.c_str())) return -1;
  int n = 0;
  for (size_t i = 0; i < s.PixelCount(); ++i) n += (s.Pixels()[i] | 0xFF000000u) == colour;
  return n;
}

// Where the lead's note gets its pictures (not part of the repository).
inline void KeepShot(const std::string& png, const std::string& name) {
  std::error_code ignored;
  std::filesystem::create_directories("/work/shots-desktop", ignored);
  if (!ignored) std::filesystem::copy_file(png, "/work/shots-desktop/" + name + ".png",
                                           std::filesystem::copy_options::overwrite_existing, ignored);
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline SJson ReadJson(const std::string& path) {
  SJson json;
  CJsonReader(ReadText(path)).Read(json);
  return json;
}

// One desktop: the X server, a window manager when named, and the games run on it.
class CDesktop {
 public:
  CDesktop() {
    char pattern[] = "/tmp/velmora-config-XXXXXX";
    configDir = mkdtemp(pattern);
  }
  ~CDesktop() {
    std::error_code ignored;
    std::filesystem::remove_all(configDir, ignored);
  }
  bool Start(const std::string& logDir, const std::string& manager, const std::string& size = "1024x768x24") {
    if (!x.Start(logDir + "/xvfb.log", size)) return false;
    xenv = "DISPLAY=" + x.display + " ";
    return manager.empty() || wm.Start(manager, x.display, logDir + "/wm.log");
  }
  // velmora with the arguments (the dump and the game folder are added), its output in logPath.
  pid_t Run(const CFixtureGame& game, std::vector<std::string> args, const std::string& logPath,
            std::vector<std::string> env = {}, const std::vector<std::string>& prefix = {},
            const std::string& dump = "") {
    std::vector<std::string> all = prefix;
    all.push_back(std::string(VELMORA_BINARY_DIR) + "/velmora");
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--dump");
    all.push_back(dump.empty() ? game.dir + "/window.json" : dump);
    all.push_back(game.dir);
    env.push_back("DISPLAY=" + x.display);
    env.insert(env.begin(), "SDL_AUDIODRIVER=dummy");  // the caller's own choice comes later and wins
    // The player's settings (the window's place) are the desktop's own, never the machine's.
    env.insert(env.begin(), "XDG_CONFIG_HOME=" + configDir);
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    lastLog = logPath;
    lastPid = Spawn(all, env, logPath);
    return lastPid;
  }
  // The engine's window once it is mapped. A search can fail at once when a window it looks at
  // goes away meanwhile (the manager's frames come and go): it is asked again until the deadline.
  std::string Window() const {
    const auto deadline = std::chrono::steady_clock::now() + Scaled(20000);
    for (;;) {
      const std::string id = Capture(xenv + "xdotool search --onlyvisible --name '^velmora$' 2>/dev/null | head -1");
      if (!id.empty()) return id;
      if (std::chrono::steady_clock::now() > deadline) {
        // What the engine did instead, for the test's failure to say.
        std::fprintf(stderr, "no velmora window on %s; the engine %s; its output:\n%s\n", x.display.c_str(),
                     lastPid > 0 && kill(lastPid, 0) == 0 ? "still runs" : "has ended", ReadText(lastLog).c_str());
        std::system((xenv + "xwininfo -root -tree >&2").c_str());
        return id;
      }
      Pause(200);
    }
  }
  void Keys(const std::string& window, const std::string& keys) const {
    std::system((xenv + "xdotool windowfocus --sync " + window + " key --delay 60 " + keys + " 2>/dev/null").c_str());
  }
  void Click(int screenX, int screenY, int button = 1) const {
    std::system((xenv + "xdotool mousemove " + std::to_string(screenX) + " " + std::to_string(screenY) +
                 " click " + std::to_string(button))
                    .c_str());
  }
  std::string Shot(const std::string& path) const {
    std::system((xenv + "import -window root " + path).c_str());
    return path;
  }
  // Waits until the drawn box shows (or, with shown false, has gone).
  bool WaitForBox(const std::string& dir, bool shown, int timeoutMs = 8000) const {
    const auto deadline = std::chrono::steady_clock::now() + Scaled(timeoutMs);
    for (;;) {
      const int bar = CountColour(Shot(dir + "/box.png"), kCaptionBar);
      if ((bar > 1000) == shown) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      Pause(100);
    }
  }

  CVirtualDisplay x;
  CWindowManager wm;
  std::string xenv;
  std::string configDir;
  std::string lastLog;  // the output of the game run last, and its process
  pid_t lastPid = -1;
};

// A game that reads and writes its system data file and waits for a click.
inline void WaitingGame(CFixtureGame& game, std::initializer_list<const char*> after) {
  std::vector<const char*> lines = {"/READSYSDAT \"sys.dat\"", "/SYSSET 'speed' [30]", "/WAIT", "/KEYWAIT"};
  lines.insert(lines.end(), after.begin(), after.end());
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  game.WriteFile("scx/init_system.scx", Utf8ToSjis(text));
}

// A 24-bit BMP of one colour.
inline std::string Bmp(uint32_t w, uint32_t h, const char* bgr) {
  std::string b = "BM";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF); };
  auto u16 = [&](uint16_t v) { b += char(v & 0xFF); b += char(v >> 8); };
  u32(54 + w * h * 3); u32(0); u32(54);
  u32(40); u32(w); u32(h); u16(1); u16(24); u32(0); u32(w * h * 3); u32(2835); u32(2835); u32(0); u32(0);
  for (uint32_t i = 0; i < w * h; ++i) b.append(bgr, 3);
  return b;
}

}  // namespace
