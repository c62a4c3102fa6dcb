// The file watcher of the POSIX systems: inotify on Linux (one watch per folder, folders made
// later are added as they appear), the poller elsewhere.
#include <chrono>
#include <set>

#include "platform/FileSystem.h"
#include "platform/FileWatcher.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define VELMORA_INOTIFY 1
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif

namespace {

constexpr auto kPollPeriod = std::chrono::seconds(1);
constexpr int kMaxDepth = 16;

}  // namespace

struct CFileWatcher::SState {
  std::string folder;
  std::string suffix;
  const char* method = "";
  // Polling.
  CFolderPoller poller;
  std::chrono::steady_clock::time_point lastPoll{};
#ifdef VELMORA_INOTIFY
  int fd = -1;
  std::map<int, std::string> folders;  // watch descriptor -> folder relative to the root ("" the root)

  ~SState() {
    if (fd >= 0) ::close(fd);
  }

  // Events that say a file is complete (written and closed, moved in) or gone; a write still
  // under way is not one of them.
  static constexpr uint32_t kMask =
      IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_ONLYDIR;

  void Watch(const std::string& relative, int depth) {
    const std::string path = relative.empty() ? folder : folder + "/" + relative;
    const int wd = ::inotify_add_watch(fd, path.c_str(), kMask);
    if (wd < 0) return;
    folders[wd] = relative;
    if (depth >= kMaxDepth) return;
    std::vector<SDirectoryEntry> entries;
    if (!ListDirectory(path, &entries)) return;
    for (const SDirectoryEntry& e : entries)
      if (e.directory) Watch(relative.empty() ? e.name : relative + "/" + e.name, depth + 1);
  }

  void Read(std::set<std::string>& changed) {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return;  // EAGAIN: nothing more for now
      for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
        const inotify_event* e = reinterpret_cast<const inotify_event*>(buffer + at);
        at += ssize_t(sizeof(inotify_event)) + ssize_t(e->len);
        if (e->mask & IN_Q_OVERFLOW) {
          changed.insert("*");
          continue;
        }
        auto where = folders.find(e->wd);
        if (where == folders.end() || e->len == 0) continue;
        const std::string name = e->name;
        const std::string relative = where->second.empty() ? name : where->second + "/" + name;
        if (e->mask & IN_ISDIR) {
          // A new folder may already hold scripts: watch it and count them as changed.
          if (e->mask & (IN_CREATE | IN_MOVED_TO)) {
            Watch(relative, 1);
            changed.insert("*");
          }
          continue;
        }
        if (NameHasSuffix(name, suffix)) changed.insert(relative);
      }
    }
  }
#endif
};

CFileWatcher::CFileWatcher() = default;
CFileWatcher::~CFileWatcher() = default;

bool CFileWatcher::Start(const std::string& folder, const std::string& suffix) {
  state = std::make_unique<SState>();
  state->folder = folder.empty() ? "." : folder;
  state->suffix = suffix;
  if (QueryPath(state->folder) != PathDirectory) {
    state.reset();
    return false;
  }
#ifdef VELMORA_INOTIFY
  state->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (state->fd >= 0) {
    state->Watch("", 0);
    if (!state->folders.empty()) {
      state->method = "inotify";
      return true;
    }
    ::close(state->fd);
    state->fd = -1;
  }
#endif
  if (!state->poller.Start(state->folder, suffix)) {
    state.reset();
    return false;
  }
  state->method = "polling";
  state->lastPoll = std::chrono::steady_clock::now();
  return true;
}

std::vector<std::string> CFileWatcher::TakeChanges() {
  if (!state) return {};
  std::set<std::string> changed;
#ifdef VELMORA_INOTIFY
  if (state->fd >= 0) {
    state->Read(changed);
    return {changed.begin(), changed.end()};
  }
#endif
  const auto now = std::chrono::steady_clock::now();
  if (now - state->lastPoll < kPollPeriod) return {};
  state->lastPoll = now;
  for (std::string& path : state->poller.Scan()) changed.insert(std::move(path));
  return {changed.begin(), changed.end()};
}

const char* CFileWatcher::Method() const { return state ? state->method : ""; }
