// Process entry. Until the application shell lands it answers --version and --help only.
#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "usage: velmora [OPTIONS] [GAME_DIR]\n"
    "  --headless            run without a window or audio device\n"
    "  --drive FILE          (headless) run the directives of FILE\n"
    "  --max-ticks N         (headless) end after N timer ticks (default 100000)\n"
    "  --dump FILE           write the state dump when the run ends\n"
    "  --audio-out FILE      (headless) write the mixed audio output as WAV\n"
    "  --start-time \"YYYY-MM-DD HH:MM\"  (headless) local time at start\n"
    "  --fullscreen          start full screen\n"
    "  --scale N             window size N x 800x600\n"
    "  --font FILE           font file used for every face\n"
    "  --lint                check every script of the game without running it\n"
    "  --version, --help\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("velmora %s\n", VELMORA_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  std::fputs("velmora: the engine cannot play games yet\n", stderr);
  std::fputs(kUsage, stderr);
  return 2;
}
