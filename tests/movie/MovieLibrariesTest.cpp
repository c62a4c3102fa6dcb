// FFmpeg is mapped only when a run needs it: the libraries a headless run has mapped, read from
// /proc/PID/maps while it runs, after the script has done what the case asks (a sound in the
// channel's own format, one that needs converting, a movie) and stored a setting that tells
// the test so.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Fixture.h"
#include "MovieClip.h"

namespace {

const char* const kFfmpegLibraries[] = {"libavcodec", "libavformat", "libavutil", "libswscale", "libswresample"};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a tool with its output kept in the game's folder; true when it succeeded.
bool Tool(const std::string& dir, const std::string& command) {
  return std::system((command + " >'" + dir + "/tool.log' 2>&1").c_str()) == 0;
}

bool Sox(const std::string& dir, const std::string& arguments) {
  return Tool(dir, "sox -R -D -n " + arguments + " synth 0.3 sine 440");
}

// The program itself: pid, or the first process under it that is no shell (a wrapper script
// may stand in the program's place, as scripts/record-runs.sh puts one there).
pid_t ProgramProcess(pid_t pid) {
  for (int depth = 0; depth < 4; ++depth) {
    std::error_code error;
    const std::string exe =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).filename().string();
    if (!error && exe.rfind("velmora", 0) == 0) return pid;
    std::istringstream children(ReadAll("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
    pid_t child = 0;
    if (!(children >> child)) return pid;
    pid = child;
  }
  return pid;
}

// Runs the game until its script has stored 'ready' (the system data file appears), then
// returns what the process has mapped and stops it.
std::string MapsOnceReady(const CFixtureGame& game) {
  const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
  const std::string log = game.dir + "/run.log";
  const pid_t pid = fork();
  if (pid == 0) {
    FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (out) dup2(fileno(out), 2);
    execl(program.c_str(), program.c_str(), "--headless", "--max-commands", "0", "--timeout", "60", game.dir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string maps;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(game.dir + "/sys.dat")) {
      maps = ReadAll("/proc/" + std::to_string(ProgramProcess(pid)) + "/maps");
      break;
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      ADD_FAILURE() << "the run ended before the script was ready:\n" << ReadAll(log);
      return "";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_FALSE(maps.empty()) << "the script never stored its setting:\n" << ReadAll(log);
  return maps;
}

std::vector<std::string> Mapped(const std::string& maps, const std::vector<const char*>& names) {
  std::vector<std::string> found;
  for (const char* name : names)
    if (maps.find(name) != std::string::npos) found.push_back(name);
  return found;
}

TEST(MovieLibraries, MappedOnlyForTheRunThatNeedsThem) {
  {
    CFixtureGame probe;
    if (!Tool(probe.dir, "ffmpeg -version") || !Tool(probe.dir, "sox --version"))
      GTEST_SKIP() << "the ffmpeg and sox tools are not installed";
  }
  const std::vector<const char*> ffmpeg(std::begin(kFfmpegLibraries), std::end(kFfmpegLibraries));
  const struct {
    const char* what;
    const char* command;
    std::vector<const char*> mapped;     // expected among the modules and FFmpeg's libraries
    std::vector<const char*> notMapped;
  } cases[] = {
      {"a sound in the channel's format", "/SEPLAY [1]", {}, {"velmora-movie", "velmora-resample"}},
      {"a sound that needs converting", "/SEPLAY [2]", {"velmora-resample", "libswresample"},
       {"velmora-movie", "libavcodec", "libavformat", "libswscale"}},
      {"a movie", "/MOVIE \"mov\\clip.mp4\"", {"velmora-movie", "libavcodec", "libavformat"}, {}},
  };
  for (const auto& c : cases) {
    CFixtureGame game;
    std::filesystem::create_directories(game.dir + "/se");
    std::filesystem::create_directories(game.dir + "/mov");
    ASSERT_TRUE(Sox(game.dir, "-r 44100 -c 1 -b 16 '" + game.dir + "/se/se_001.wav'"));
    ASSERT_TRUE(Sox(game.dir, "-r 22050 -c 1 -b 16 '" + game.dir + "/se/se_002.wav'"));
    ASSERT_TRUE(MakeClip(game.dir + "/mov/clip.mp4", 4));
    game.Script("scx/init_system.scx", {"/WAIT", "/READSYSDAT \"sys.dat\"", "/SYSTEMBOOT 'sound'", c.command,
                                        "/SYSSET 'ready' [1]", "/WAIT [40]", "#L", "/JUMP @L"});
    const std::string maps = MapsOnceReady(game);
    if (maps.empty()) continue;
    std::vector<const char*> unwanted = c.notMapped;
    if (c.mapped.empty()) unwanted.insert(unwanted.end(), ffmpeg.begin(), ffmpeg.end());
    EXPECT_EQ(Mapped(maps, c.mapped).size(), c.mapped.size()) << c.what << ":\n" << maps;
    EXPECT_EQ(Mapped(maps, unwanted), std::vector<std::string>{}) << c.what;
  }
}

}  // namespace
