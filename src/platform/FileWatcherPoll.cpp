/*
 * Finds changed files in a folder tree by fingerprinting their contents and comparing two
 * snapshots. Start takes the first snapshot; Scan builds a fresh one with the same recursive
 * Collect, reports the differences and keeps the fresh one for the next call. Start has to come
 * first, since it sets the folder and suffix that Collect reads.
 */
#include <cstring>
#include <memory>

#include "platform/FileSystem.h"
#include "platform/FileWatcher.h"

namespace {

// Folders deeper than this are not looked into (a link loop cannot keep the scan going).
constexpr int kMaxDepth = 16;
// Files past this size are compared by size alone.
constexpr uint64_t kMaxHashedSize = 64ull << 20;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// FNV-1a of the contents, mixed with the size; 0 when the file cannot be read.
uint64_t Fingerprint(const std::string& path) {
  uint64_t size = 0;
  const int fd = OpenFileForReading(path, &size);
  if (fd < 0) return 0;
  // The size goes into the seed because a file past 64 MiB adds nothing else to its fingerprint.
  uint64_t hash = 1469598103934665603ull ^ size;
  if (size <= kMaxHashedSize) {
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[65536]);
    uint32_t got = 0;
    while (ReadFully(fd, buffer.get(), 65536, &got) && got > 0) {
      for (uint32_t i = 0; i < got; ++i) hash = (hash ^ buffer[i]) * 1099511628211ull;
      if (got < 65536) break;
    }
  }
  CloseFile(fd);
  return hash | 1;  // never 0, which stands for "unreadable"
}

}  // namespace

bool NameHasSuffix(const std::string& name, const std::string& suffix) {
  if (suffix.size() > name.size()) return false;
  const size_t start = name.size() - suffix.size();
  for (size_t i = 0; i < suffix.size(); ++i)
    if (LowerAscii(name[start + i]) != LowerAscii(suffix[i])) return false;
  return true;
}

bool CFolderPoller::Start(const std::string& watched, const std::string& wantedSuffix) {
  folder = watched.empty() ? "." : watched;
  suffix = wantedSuffix;
  seen.clear();
  if (QueryPath(folder) != PathDirectory) return false;
  Collect("", 0, seen);
  return true;
}

void CFolderPoller::Collect(const std::string& relative, int depth, std::map<std::string, uint64_t>& out) const {
  std::vector<SDirectoryEntry> entries;
  const std::string here = relative.empty() ? folder : folder + "/" + relative;
  // A folder that cannot be listed adds nothing, so files seen in it before are reported as gone.
  if (!ListDirectory(here, &entries)) return;
  for (const SDirectoryEntry& e : entries) {
    const std::string path = relative.empty() ? e.name : relative + "/" + e.name;
    if (e.directory) {
      // The watched folder is depth 0, so files up to 16 folders below it are still found.
      if (depth < kMaxDepth) Collect(path, depth + 1, out);
    } else if (NameHasSuffix(e.name, suffix)) {
      out[path] = Fingerprint(folder + "/" + path);
    }
  }
}

std::vector<std::string> CFolderPoller::Scan() {
  std::map<std::string, uint64_t> now;
  Collect("", 0, now);
  std::vector<std::string> changed;
  for (const auto& [path, print] : now) {
    auto old = seen.find(path);
    if (old == seen.end() || old->second != print) changed.push_back(path);
  }
  // Paths in both snapshots were settled by the loop above; this one adds just the vanished ones,
  // so no path is listed twice.
  for (const auto& [path, print] : seen)
    if (!now.count(path)) changed.push_back(path);
  seen = std::move(now);
  return changed;
}
