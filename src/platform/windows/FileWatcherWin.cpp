// The file watcher of Windows: ReadDirectoryChangesW on each folder of the tree (one handle a
// folder rather than one for the whole subtree, which not every implementation of the call
// reports), read without waiting (overlapped); folders made later are watched as they appear. The
// poller when the folder cannot be opened for it.
#include <windows.h>

#include <chrono>
#include <memory>
#include <set>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FileWatcher.h"
#include "platform/windows/WideText.h"

namespace {

constexpr auto kPollPeriod = std::chrono::seconds(1);
constexpr int kMaxDepth = 16;
constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                          FILE_NOTIFY_CHANGE_SIZE;

// One folder's handle and the read of its changes that is under way.
struct SFolderWatch {
  std::string relative;  // "" for the watched folder itself
  HANDLE directory = INVALID_HANDLE_VALUE;
  HANDLE event = nullptr;
  OVERLAPPED overlapped{};
  alignas(DWORD) BYTE buffer[16384];
  bool pending = false;

  ~SFolderWatch() {
    if (directory != INVALID_HANDLE_VALUE) {
      CancelIo(directory);
      if (pending) {
        DWORD ignored = 0;
        GetOverlappedResult(directory, &overlapped, &ignored, TRUE);
      }
      CloseHandle(directory);
    }
    if (event) CloseHandle(event);
  }

  bool Open(const std::string& path) {
    directory = CreateFileW(WidenPath(path).c_str(), FILE_LIST_DIRECTORY,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return directory != INVALID_HANDLE_VALUE && event && Issue();
  }

  bool Issue() {
    ResetEvent(event);
    overlapped = OVERLAPPED{};
    overlapped.hEvent = event;
    pending =
        ReadDirectoryChangesW(directory, buffer, sizeof buffer, FALSE, kFilter, nullptr, &overlapped, nullptr) != 0;
    return pending;
  }
};

}  // namespace

struct CFileWatcher::SState {
  std::string folder;
  std::string suffix;
  const char* method = "";
  CFolderPoller poller;
  std::chrono::steady_clock::time_point lastPoll{};
  std::vector<std::unique_ptr<SFolderWatch>> watches;

  bool Watch(const std::string& relative, int depth) {
    const std::string path = relative.empty() ? folder : folder + "/" + relative;
    auto watch = std::make_unique<SFolderWatch>();
    watch->relative = relative;
    if (!watch->Open(path)) return false;
    watches.push_back(std::move(watch));
    if (depth >= kMaxDepth) return true;
    std::vector<SDirectoryEntry> entries;
    if (!ListDirectory(path, &entries)) return true;
    for (const SDirectoryEntry& e : entries)
      if (e.directory) Watch(relative.empty() ? e.name : relative + "/" + e.name, depth + 1);
    return true;
  }

  // The records of one completed read; false when the folder's read cannot be issued again.
  bool Take(SFolderWatch& w, DWORD bytes, std::set<std::string>& changed) {
    // No bytes: more happened than the buffer could hold.
    if (bytes == 0) changed.insert("*");
    for (DWORD at = 0; bytes > 0;) {
      const FILE_NOTIFY_INFORMATION* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(w.buffer + at);
      const std::string name = NarrowToUtf8(std::wstring_view(info->FileName, info->FileNameLength / sizeof(WCHAR)));
      const std::string relative = w.relative.empty() ? name : w.relative + "/" + name;
      if ((info->Action == FILE_ACTION_ADDED || info->Action == FILE_ACTION_RENAMED_NEW_NAME) &&
          QueryPath(folder + "/" + relative) == PathDirectory) {
        // A new folder may already hold scripts: watch it and count them as changed.
        Watch(relative, 1);
        changed.insert("*");
      } else if (NameHasSuffix(name, suffix)) {
        changed.insert(relative);
      }
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
    return w.Issue();
  }

  void Read(std::set<std::string>& changed) {
    // Watch may add folders while the list is read: by index.
    for (size_t i = 0; i < watches.size(); ++i) {
      SFolderWatch& w = *watches[i];
      while (w.pending) {
        DWORD bytes = 0;
        if (!GetOverlappedResult(w.directory, &w.overlapped, &bytes, FALSE)) {
          if (GetLastError() == ERROR_IO_INCOMPLETE) break;
          w.pending = false;
          changed.insert("*");
          w.Issue();
          break;
        }
        w.pending = false;
        if (!Take(*watches[i], bytes, changed)) break;
      }
    }
  }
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
  if (state->Watch("", 0)) {
    state->method = "ReadDirectoryChangesW";
    return true;
  }
  state->watches.clear();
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
  if (!state->watches.empty()) {
    state->Read(changed);
    return {changed.begin(), changed.end()};
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - state->lastPoll < kPollPeriod) return {};
  state->lastPoll = now;
  for (std::string& path : state->poller.Scan()) changed.insert(std::move(path));
  return {changed.begin(), changed.end()};
}

const char* CFileWatcher::Method() const { return state ? state->method : ""; }
