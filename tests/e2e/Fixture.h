#pragma once
// Small fixture games for headless runs: a temporary game directory with Shift-JIS scripts
// (written here in UTF-8 and converted), a drive file, and the run of the real executable.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "Json.h"
#include "platform/Sjis.h"

struct SRunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr
  SJson dump;
  bool dumpRead = false;
};

class CFixtureGame {
 public:
  CFixtureGame() {
    char pattern[] = "/tmp/velmora-e2e-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir + "/scx");
  }
  ~CFixtureGame() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // Writes a script from UTF-8 lines, CR LF ended, as Shift-JIS.
  void Script(const std::string& relative, std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    WriteFile(relative, Utf8ToSjis(text));
  }
  void WriteFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(dir) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void Drive(const std::string& text) { WriteFile("drive.txt", text); }

  // Runs velmora with the arguments (the game directory and the dump are added unless told).
  SRunResult Run(const std::string& args, bool addDefaults = true) const {
    SRunResult r;
    const std::string dumpPath = dir + "/dump.json";
    std::remove(dumpPath.c_str());
    std::string command = wrapper + (program.empty() ? std::string(VELMORA_BINARY_DIR) + "/velmora" : program) + " " + args;
#ifdef _WIN32
    if (!startDir.empty()) command = "cd /d \"" + startDir + "\" && " + command;
#else
    if (!startDir.empty()) command = "cd '" + startDir + "' && " + command;
#endif
    if (addDefaults) command += " --dump " + dumpPath + " " + dir;
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dumpPath, std::ios::binary);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      const std::string json = text.str();
      r.dumpRead = CJsonReader(json).Read(r.dump);
    }
    return r;
  }
  SRunResult RunDriven(const std::string& drive, const std::string& extra = "") {
    Drive(drive);
    return Run("--headless --drive " + dir + "/drive.txt " + extra);
  }

  std::string dir;
  std::string startDir;  // the folder the run is started from; empty: the test's own
  std::string program;   // the program run; empty: the build's velmora
  std::string wrapper;   // put before the program on the command line ("env X=1 ", "unshare ... ")
};
