// Process entry: the command line, the game directory, then the window build or a headless run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Run.h"
#include "platform/Glyphs.h"
#include "resources/SaveFolder.h"
#include "script/Lint.h"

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
    "  --save-dir DIR        keep saves, settings and screenshots in DIR\n"
    "  --lint                check every script of the game without running it\n"
    "  --version, --help\n";

// Paths given on the command line are relative to where velmora was started, not to the game.
std::string Absolute(const std::string& path, const std::string& startDir) {
  if (path.empty() || path[0] == '/') return path;
  return startDir + "/" + path;
}

// Saves go beside the game when it may be written, else to the player's own folder (said once).
bool UseSaveFolder(const std::string& saveDir) {
  char cwd[4096];
  const std::string gameDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
  const SSaveFolderChoice choice =
      ChooseSaveFolder(gameDir, FolderWritable(gameDir), saveDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!choice.error.empty()) {
    std::fprintf(stderr, "velmora: %s\n", choice.error.c_str());
    // Only a folder asked for is a reason to stop; without one, writes fail and are reported.
    return saveDir.empty();
  }
  if (!choice.note.empty()) std::fprintf(stderr, "velmora: %s\n", choice.note.c_str());
  SetSaveFolder(choice.folder);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  SShellOptions options;
  std::string error;
  const ECommandLineResult what = ParseCommandLine(argc, argv, options, error);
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
  char cwd[4096];
  const std::string startDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
  options.driveFile = Absolute(options.driveFile, startDir);
  options.dumpFile = Absolute(options.dumpFile, startDir);
  options.audioOut = Absolute(options.audioOut, startDir);
  options.fontFile = Absolute(options.fontFile, startDir);
  options.saveDir = Absolute(options.saveDir, startDir);
  if (!options.gameDir.empty() && chdir(options.gameDir.c_str()) != 0) {
    std::fprintf(stderr, "velmora: cannot enter the game directory %s\n", options.gameDir.c_str());
    return 2;
  }
  if (what == CommandLineLint) return LintGame(".", stdout);
  if (!UseSaveFolder(options.saveDir)) return 2;
  if (!options.fontFile.empty() && !SetFontOverride(options.fontFile.c_str())) {
    std::fprintf(stderr, "velmora: %s holds no usable font\n", options.fontFile.c_str());
    return 2;
  }
  return options.headless ? RunHeadless(options) : RunWindowed(options);
}
