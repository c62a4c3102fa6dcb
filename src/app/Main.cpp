// Process entry: the command line, the game directory, then the window build or a headless run.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Run.h"
#include "app/ShellServices.h"
#include "platform/Glyphs.h"
#include "platform/ProcessStart.h"
#if __has_include("script/Lint.h")
#include "script/Lint.h"
#define VELMORA_HAVE_LINT 1
#endif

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

// Paths given on the command line are relative to where velmora was started, not to the game.
std::string Absolute(const std::string& path, const std::string& startDir) {
  if (path.empty() || IsAbsolutePath(path)) return path;
  return startDir + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
  AttachParentConsole();
  std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<char*> utf8Argv;
  for (std::string& a : arguments) utf8Argv.push_back(a.data());
  SShellOptions options;
  std::string error;
  const ECommandLineResult what = ParseCommandLine(int(utf8Argv.size()), utf8Argv.data(), options, error);
  switch (what) {
    case CommandLineVersion:
      std::printf("velmora %s\n", VELMORA_VERSION);
      return 0;
    case CommandLineHelp:
      std::fputs(kUsage, stdout);
      return 0;
    case CommandLineError:
      std::fprintf(stderr, "velmora: %s\n", error.c_str());
      std::fputs(kUsage, stderr);
      return 2;
    default:
      break;
  }
  const std::string startDir = CurrentDirectory();
  options.driveFile = Absolute(options.driveFile, startDir);
  options.dumpFile = Absolute(options.dumpFile, startDir);
  options.audioOut = Absolute(options.audioOut, startDir);
  options.fontFile = Absolute(options.fontFile, startDir);
  if (!options.gameDir.empty() && !ChangeDirectory(options.gameDir)) {
    std::fprintf(stderr, "velmora: cannot enter the game directory %s\n", options.gameDir.c_str());
    return 2;
  }
  if (what == CommandLineLint) {
#ifdef VELMORA_HAVE_LINT
    return LintGame(".", stdout);
#else
    std::fputs("velmora: --lint is not available in this build yet\n", stderr);
    return 2;
#endif
  }
  if (!options.fontFile.empty() && !SetFontOverride(options.fontFile.c_str())) {
    std::fprintf(stderr, "velmora: %s holds no usable font\n", options.fontFile.c_str());
    return 2;
  }
  InstallShellServices();
  return options.headless ? RunHeadless(options) : RunWindowed(options);
}
