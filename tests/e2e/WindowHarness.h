#pragma once
// What the window tests share: programs started with their own environment and log, waits with
// a deadline, a virtual X server, a real window manager on it, and the captured output of a
// command.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts a program with extra environment entries; stdout and stderr go to logPath.
// With newGroup the program leads a process group of its own, which StopGroup ends whole.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& logPath, int keepFd = -1, bool newGroup = false) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (newGroup) setpgid(0, 0);
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  FILE* log = std::fopen(logPath.c_str(), "w");
  if (log) {
    dup2(fileno(log), 1);
    dup2(fileno(log), 2);
  }
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keepFd) close(fd);
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

#ifndef VELMORA_SANITIZED
#define VELMORA_SANITIZED 0
#endif
// A sanitized build runs several times slower (ThreadSanitizer the most): the waits and pauses of
// the window tests stretch with it, the limits a player notices hold for the normal build.
constexpr int kTimeScale = VELMORA_SANITIZED ? 10 : 1;

inline std::chrono::milliseconds Scaled(int ms) { return std::chrono::milliseconds(ms * kTimeScale); }
inline void Pause(int ms) { std::this_thread::sleep_for(Scaled(ms)); }

// Waits up to timeoutMs for the process to end; its exit code, or -1 when it is still running.
int WaitFor(pid_t pid, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + Scaled(timeoutMs);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Clicks at a window point until the engine ends (at most timeoutMs): on a loaded machine the first
// click can arrive before the script has reached its click wait, and a lost click must not hang the
// test. Returns the exit code, -1 when it did not end.
[[maybe_unused]] int ClickUntilExit(const std::string& xenv, const std::string& window, int x, int y, pid_t pid,
                   int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + Scaled(timeoutMs);
  for (;;) {
    std::system((xenv + "xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                 std::to_string(y) + " click 1").c_str());
    const int code = WaitFor(pid, 1000);
    if (code != -1 || std::chrono::steady_clock::now() > deadline) return code;
  }
}

std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

class CVirtualDisplay {
 public:
  bool Start(const std::string& logPath, const std::string& size = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size,
                 "-nolisten", "tcp"},
                {}, logPath, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    display = ":" + number;
    return true;
  }
  // On a display number between 200 and 999 that no X server holds yet (others on the machine
  // hold some; a random high number keeps clear of them).
  bool StartRandom(const std::string& logPath, const std::string& size = "1024x768x24") {
    std::srand(unsigned(getpid()) ^ unsigned(std::time(nullptr)));
    for (int attempt = 0; attempt < 50; ++attempt) {
      const std::string n = std::to_string(200 + std::rand() % 800);
      if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0 || access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0)
        continue;
      pid = Spawn({"Xvfb", ":" + n, "-screen", "0", size, "-nolisten", "tcp"}, {}, logPath);
      if (pid <= 0) return false;
      for (int i = 0; i < 100 && access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0; ++i) {
        if (WaitFor(pid, 50) != -1) break;  // it could not take the number after all
      }
      if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0) {
        display = ":" + n;
        return true;
      }
      kill(pid, SIGTERM);
      WaitFor(pid, 2000);
      pid = -1;
    }
    return false;
  }
  ~CVirtualDisplay() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      WaitFor(pid, 5000);
    }
  }
  pid_t pid = -1;
  std::string display;
};

void StopGroup(pid_t leader) {
  if (leader <= 0) return;
  kill(-leader, SIGTERM);
  if (WaitFor(leader, 3000) == -1) {
    kill(-leader, SIGKILL);
    WaitFor(leader, 3000);
  }
}

// A real window manager on the virtual display: openbox, or xfwm4 (compositing) in a D-Bus
// session of its own, which its settings daemon needs.
class CWindowManager {
 public:
  bool Start(const std::string& name, const std::string& display, const std::string& logPath) {
    std::vector<std::string> args = {name};
    if (name == "xfwm4") args = {"dbus-run-session", "--", "xfwm4", "--compositor=on"};
    pid = Spawn(args, {"DISPLAY=" + display}, logPath, -1, true);
    // Managed: the manager has put its check window on the root window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      if (WaitFor(pid, 100) != -1) return false;
      if (Capture("DISPLAY=" + display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
          std::string::npos)
        return true;
    }
    return false;
  }
  ~CWindowManager() { StopGroup(pid); }
  pid_t pid = -1;
};

struct SGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const SGeometry& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// The window's place and size on the screen, as the X server has them.
inline SGeometry WindowGeometry(const std::string& xenv, const std::string& window) {
  SGeometry g;
  const std::string shell = Capture(xenv + "xdotool getwindowgeometry --shell " + window + " 2>/dev/null");
  std::sscanf(shell.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &g.x, &g.y, &g.width, &g.height);
  return g;
}

// Waits until the window has the size (a window manager takes a moment); its last geometry.
inline SGeometry WaitForSize(const std::string& xenv, const std::string& window, int width, int height,
                             int timeoutMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + Scaled(timeoutMs);
  SGeometry g;
  for (;;) {
    g = WindowGeometry(xenv, window);
    if ((g.width == width && g.height == height) || std::chrono::steady_clock::now() > deadline) return g;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace
