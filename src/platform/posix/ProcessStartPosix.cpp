/*
 * Gives program start-up its arguments, folders and path tests through POSIX calls; the console
 * functions do nothing here.
 */
#include <unistd.h>

#include "platform/ProcessStart.h"

void AttachParentConsole() {}

void WriteConsoleAsText() {}

void FlushConsoleText() {}

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string CurrentDirectory() {
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? cwd : ".";
}

std::string ExecutableFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  const std::string file(path, size_t(n));
  const size_t slash = file.rfind('/');
  // The trailing slash is dropped, except at the root: /opt/game gives /opt, while /game gives /
  // rather than an empty string.
  return slash == std::string::npos ? std::string() : file.substr(0, slash ? slash : 1);
}

bool ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
