#include "platform/Process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/PlatformState.h"

extern char** environ;

namespace {

constexpr const char kDefaultOpener[] = "xdg-open";

bool IsUrl(const std::string& target) {
  size_t colon = target.find("://");
  if (colon == std::string::npos || colon == 0) return target.rfind("mailto:", 0) == 0;
  if (!std::isalpha(static_cast<unsigned char>(target[0]))) return false;  // a scheme starts with a letter
  for (size_t i = 0; i < colon; i++) {
    char c = target[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' || c == '.')) return false;
  }
  return true;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return access(path.c_str(), X_OK) == 0;
}

// A bare name without a slash is looked up in PATH, as a program name typed in a run box.
bool IsProgramOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return false;
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && IsExecutableFile(dir + "/" + name)) return true;
    start = end + 1;
  }
  return false;
}

bool Spawn(const std::vector<std::string>& argv, bool wait) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  if (wait) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    // Nobody waits for the program, but its exit status must still be collected.
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return true;
}

}  // namespace

bool OpenTarget(const std::string& target, const std::vector<std::string>& args, bool wait) {
  if (target.empty()) return false;
  std::string opener;
  {
    CPlatform::SProcessState& process = CurrentPlatform().process;
    std::lock_guard<std::mutex> lock(process.lock);
    opener = process.opener.empty() ? kDefaultOpener : process.opener;
  }
  std::vector<std::string> argv;
  if (!IsUrl(target) && (IsExecutableFile(target) || IsProgramOnPath(target))) {
    // A bare name of a program in the current (game) directory is found there first.
    bool local = target.find('/') == std::string::npos && IsExecutableFile(target);
    argv.push_back(local ? "./" + target : target);
    argv.insert(argv.end(), args.begin(), args.end());
  } else {
    argv.push_back(opener);
    // The opener takes options: a name that starts with '-' goes as a path of the current folder.
    argv.push_back(target[0] == '-' ? "./" + target : target);
  }
  return Spawn(argv, wait);
}

void SetDocumentOpener(const std::string& program) {
  CPlatform::SProcessState& process = CurrentPlatform().process;
  std::lock_guard<std::mutex> lock(process.lock);
  process.opener = program;
}
