#pragma once
// Changes to the files of a folder and its subfolders, for the author's live reload: the
// system's own notification where there is one (inotify on Linux, ReadDirectoryChangesW on
// Windows); elsewhere, or when the notification cannot be set up, the folder is looked at again
// at most once a second and every file compared by size and contents (CFolderPoller).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFileWatcher {
 public:
  CFileWatcher();
  ~CFileWatcher();
  CFileWatcher(const CFileWatcher&) = delete;
  CFileWatcher& operator=(const CFileWatcher&) = delete;

  // Watches folder (a disk path) for files whose names end with suffix (ASCII case ignored;
  // empty: every file). False when the folder cannot be watched in any way.
  bool Start(const std::string& folder, const std::string& suffix);
  // The files written, created, renamed or removed since the last call, relative to the folder
  // with '/' between folders, each once; never blocks. "*" stands for "any file may have
  // changed" (the system lost count of its events).
  std::vector<std::string> TakeChanges();
  // "inotify", "ReadDirectoryChangesW" or "polling"; empty before a successful Start.
  const char* Method() const;

 private:
  struct SState;
  std::unique_ptr<SState> state;
};

// The looking form on its own: each Scan lists the folder again and returns the files that
// appeared, went or changed (by size or contents) since the Scan before; the first Scan after
// Start only takes note.
class CFolderPoller {
 public:
  bool Start(const std::string& folder, const std::string& suffix);
  std::vector<std::string> Scan();

 private:
  void Collect(const std::string& relative, int depth, std::map<std::string, uint64_t>& out) const;

  std::string folder;
  std::string suffix;
  std::map<std::string, uint64_t> seen;  // relative path -> fingerprint of its contents
};

// True when name ends with suffix, ignoring ASCII case (an empty suffix matches every name).
bool NameHasSuffix(const std::string& name, const std::string& suffix);
