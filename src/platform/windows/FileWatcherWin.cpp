// The file watcher of Windows: ReadDirectoryChangesW over the whole tree of the folder, read
// without waiting (overlapped); the poller when the folder cannot be opened for it.
#include <windows.h>

#include <chrono>
#include <set>

#include "platform/FileSystem.h"
#include "platform/FileWatcher.h"
#include "platform/windows/WideText.h"

namespace {

constexpr auto kPollPeriod = std::chrono::seconds(1);
constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                          FILE_NOTIFY_CHANGE_SIZE;

}  // namespace

struct CFileWatcher::SState {
  std::string folder;
  std::string suffix;
  const char* method = "";
  CFolderPoller poller;
  std::chrono::steady_clock::time_point lastPoll{};
  HANDLE directory = INVALID_HANDLE_VALUE;
  HANDLE event = nullptr;
  OVERLAPPED overlapped{};
  alignas(DWORD) BYTE buffer[32768];
  bool pending = false;

  ~SState() {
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

  bool Issue() {
    ResetEvent(event);
    overlapped = OVERLAPPED{};
    overlapped.hEvent = event;
    pending =
        ReadDirectoryChangesW(directory, buffer, sizeof buffer, TRUE, kFilter, nullptr, &overlapped, nullptr) != 0;
    return pending;
  }

  void Read(std::set<std::string>& changed) {
    while (pending) {
      DWORD bytes = 0;
      if (!GetOverlappedResult(directory, &overlapped, &bytes, FALSE)) {
        if (GetLastError() == ERROR_IO_INCOMPLETE) return;
        pending = false;
        changed.insert("*");
        Issue();
        return;
      }
      pending = false;
      // No bytes: more happened than the buffer could hold.
      if (bytes == 0) changed.insert("*");
      for (DWORD at = 0; bytes > 0;) {
        const FILE_NOTIFY_INFORMATION* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + at);
        std::string name = NarrowToUtf8(std::wstring_view(info->FileName, info->FileNameLength / sizeof(WCHAR)));
        for (char& c : name)
          if (c == '\\') c = '/';
        if (NameHasSuffix(name, suffix)) changed.insert(name);
        if (info->NextEntryOffset == 0) break;
        at += info->NextEntryOffset;
      }
      if (!Issue()) return;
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
  state->directory = CreateFileW(WidenPath(state->folder).c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  state->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (state->directory != INVALID_HANDLE_VALUE && state->event && state->Issue()) {
    state->method = "ReadDirectoryChangesW";
    return true;
  }
  if (state->directory != INVALID_HANDLE_VALUE) {
    CloseHandle(state->directory);
    state->directory = INVALID_HANDLE_VALUE;
  }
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
  if (state->directory != INVALID_HANDLE_VALUE) {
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
