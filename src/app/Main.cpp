// Process entry: the command line, the game directory, then the window build or a headless run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/Run.h"
#include "app/StartFolder.h"
#include "graphics/text/Glyphs.h"
#include "platform/PlatformState.h"
#include "platform/ProcessStart.h"
#include "platform/Report.h"
#include "platform/UserDataFolder.h"
#include "platform/VersionNotice.h"
#include "resources/GameFiles.h"
#include "resources/SaveFolder.h"
#include "script/Lint.h"

namespace {

// "Usage:" as help2man reads it for the man page's synopsis.
const char kUsage[] =
    "Usage: velmora [OPTIONS] [GAME_DIR]\n"
    "  --headless            run without a window or audio device\n"
    "  --drive FILE          (headless) run the directives of FILE\n"
    "  --max-ticks N         (headless) end after N timer ticks (default 100000)\n"
    "  --max-commands N      (headless) end when N commands run without a wait (default 10000000)\n"
    "  --timeout SECONDS     (headless) end after that much wall-clock time\n"
    "  --max-run-time SECONDS  (headless, explore) end when the script runs that long without a\n"
    "                        wait (default 60; 0 for no bound)\n"
    "  --dump FILE           write the state dump when the run ends\n"
    "  --audio-out FILE      (headless) write the mixed audio output as WAV\n"
    "  --start-time \"YYYY-MM-DD HH:MM\"  (headless) local time at start\n"
    "  --fullscreen          play full screen this time, whatever the game's setting\n"
    "  --window              play in a window this time, whatever the game's setting\n"
    "  --scale N             window size N x 800x600\n"
    "  --filter F            how the picture is scaled: sharp (default), linear or nearest\n"
    "  --font FILE           font file used for every face\n"
    "  --speak               read the text aloud (V switches it on and off)\n"
    "  --save-dir DIR        keep saves, settings and screenshots in DIR\n"
    "  --lint                check every script of the game without running it\n"
    "  --explore             play every branch of the game headless and report what it reaches\n"
    "  --report FILE.json    (explore) write the report as JSON\n"
    "  --graph FILE.svg|.dot (explore) draw the story: scenes, choices, endings, errors\n"
    "  --explore-name TEXT   (explore) the text a name dialog or entry box gets\n"
    "  --explore-ticks N     (explore) end a branch after N ticks without a new line (default 5000)\n"
    "  --max-states N        (explore) explore at most N states (default 100000)\n"
    "  --explore-order breadth|depth  (explore) shortest paths first (default), or each branch to its end first\n"
    "  --max-memory MB       (explore) stop when the branches still to play take MB megabytes (default 1024)\n"
    "  --dev                 the author's tools (also VELMORA_DEV=1): scripts reload when saved,\n"
    "                        F1 the developer overlay, F5 or Shift+R reloads by hand\n"
    "  --warp FILE:LINE|FILE#LABEL  (dev) start there once the start script has set the game up\n"
    "  --trace FILE          (dev) one line per executed command, with what it changed\n"
    "  --trace-limit BYTES   (dev) the trace's size before it rolls over to FILE.1 (default 4 MiB)\n"
    "  --version, --help\n";

// Saves go beside the game when it may be written, else to the player's own folder (said once).
bool UseSaveFolder(const std::string& saveDir, CReport& report) {
  const std::string gameDir = CurrentDirectory();
  const bool writable = FolderWritable(gameDir);
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Without a home of the POSIX kind (Windows), the platform's own folder of the game's data.
  std::string userFolder;
  if (!writable && saveDir.empty() && !(xdg && xdg[0] == '/') && !(home && home[0] == '/'))
    UserDataFolder(SaveFolderGameId(gameDir), &userFolder);
  const SSaveFolderChoice choice = ChooseSaveFolder(gameDir, writable, saveDir, xdg, home, userFolder);
  if (!choice.error.empty()) {
    report.Warning("%s", choice.error.c_str());
    // Only a folder asked for is a reason to stop; without one, writes fail and are reported.
    return saveDir.empty();
  }
  if (!choice.note.empty()) report.Notice("%s", choice.note.c_str());
  SetSaveFolder(choice.folder);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The process's sink: every run's engine and the game files tell through it.
  CReport report;
  // The run's one platform (its clock, queue, boxes, window and processes) and what its game's
  // files are looked up through live as long as main.
  CPlatform platform;
  CGameFiles gameFiles;
  gameFiles.report = &report;
  AttachParentConsole();
  WriteConsoleAsText();
  std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<char*> utf8Argv;
  for (std::string& a : arguments) utf8Argv.push_back(a.data());
  SShellOptions options;
  // The author's tools may be switched on for every run of a shell.
  if (const char* dev = std::getenv("VELMORA_DEV"); dev && std::strcmp(dev, "1") == 0) options.dev = true;
  std::string error;
  const ECommandLineResult what = ParseCommandLine(int(utf8Argv.size()), utf8Argv.data(), options, error);
  switch (what) {
    case CommandLineVersion:
      std::printf("velmora %s\n%s", VELMORA_VERSION, kVersionNotice);
      return 0;
    case CommandLineHelp:
      std::fputs(kUsage, stdout);
      return 0;
    case CommandLineError:
      report.Warning("%s", error.c_str());
      std::fputs(kUsage, stderr);
      return 2;
    default:
      break;
  }
  options.startDir = CurrentDirectory();
  if (options.gameDir.empty()) {
    std::string note;
    options.gameDir = DefaultGameFolder(options.startDir, ExecutableFolder(), &note);
    if (!note.empty()) report.Notice("%s", note.c_str());
  }
  options.driveFile = FromStartFolder(options.driveFile, options.startDir);
  options.dumpFile = FromStartFolder(options.dumpFile, options.startDir);
  options.audioOut = FromStartFolder(options.audioOut, options.startDir);
  options.fontFile = FromStartFolder(options.fontFile, options.startDir);
  options.reportFile = FromStartFolder(options.reportFile, options.startDir);
  options.graphFile = FromStartFolder(options.graphFile, options.startDir);
  options.saveDir = FromStartFolder(options.saveDir, options.startDir);
  options.traceFile = FromStartFolder(options.traceFile, options.startDir);
  // The explorer enters the game folder itself.
  if (what == CommandLineExplore) return RunExplore(options, report);
  if (!options.gameDir.empty() && !ChangeDirectory(options.gameDir)) {
    report.Warning("cannot enter the game directory %s", options.gameDir.c_str());
    return 2;
  }
  if (what == CommandLineLint) return LintGame(".", stdout);
  if (!UseSaveFolder(options.saveDir, report)) return 2;
  if (!options.fontFile.empty() && !SetFontOverride(options.fontFile.c_str())) {
    report.Warning("%s holds no usable font", options.fontFile.c_str());
    return 2;
  }
  return options.headless ? RunHeadless(options, report) : RunWindowed(options, report);
}
