#include <unistd.h>

#include "platform/ProcessStart.h"

void AttachParentConsole() {}

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string CurrentDirectory() {
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? cwd : ".";
}

bool ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
