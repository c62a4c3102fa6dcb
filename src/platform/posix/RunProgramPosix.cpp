// A helper program run to its end (the explorer's Graphviz), with posix_spawnp: no shell.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/Process.h"

extern char** environ;  // POSIX: the program declares it itself

int RunProgramAndWait(const std::vector<std::string>& argv, bool* notFound) {
  if (notFound) *notFound = false;
  if (argv.empty()) return -1;
  std::vector<std::string> copies = argv;
  std::vector<char*> args;
  for (std::string& a : copies) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (spawned != 0) {
    if (notFound) *notFound = spawned == ENOENT;
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
