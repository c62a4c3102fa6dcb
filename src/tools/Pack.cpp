// velmora-arc pack: DIR.arc, exactly as the engine's ARCHIVE command writes it.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Sjis.h"
#include "tools/ArcTool.h"

namespace {

constexpr uint32_t kProgressFrom = 100;  // directories with at least this many files show progress
// An entry's sizes are 32-bit, and offsets must stay below 2 GiB.
constexpr uint64_t kMaxEntrySize = 0xFFFFFFFFull;
constexpr uint64_t kMaxArchiveSize = 0x7FFFFFFFull;

// Why a file of the folder cannot go into the archive, or "" when it can. What the format cannot
// hold is refused rather than entered empty; a link out of the folder is followed only when asked.
std::string PackRefusal(const std::string& file, const std::string& folder, bool follow) {
  if (IsSymbolicLink(file)) {
    const std::string named = CanonicalPath(file);
    if (named.empty()) return "a symbolic link to nothing";
    if (!follow && named.compare(0, folder.size() + 1, folder + "/") != 0)
      return "a symbolic link out of the folder, to " + named + " (--follow packs it)";
  }
  switch (QueryPath(file)) {
    case PathRegularFile:
      break;
    case PathMissing:
      return "gone while the folder was read";
    default:
      return "not a regular file (a device, FIFO or socket)";
  }
  const uint64_t size = RegularFileSize(file);
  if (size > kMaxEntrySize) return "4 GiB or more: an entry holds less than 4 GiB";
  if (size > kMaxArchiveSize) return "larger than an archive holds (2 GiB)";
  return {};
}

}  // namespace

int PackDirectory(const char* directory, bool follow) {
  std::string path = directory;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (QueryPath(path) != PathDirectory) {
    std::fprintf(stderr, "velmora-arc: %s is not a directory\n", directory);
    return 1;
  }
  // The engine names the directory with backslashes and in Shift-JIS. Each component is
  // converted on its own: a two-byte character may end in the byte of a backslash.
  std::string engineName;
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string sjis;
      engineName += TryUtf8ToSjis(part, sjis) ? sjis : part;
      if (i < path.size()) engineName += '\\';
      part.clear();
    } else {
      part += path[i];
    }
  }

  bool tty = ::isatty(2);
  uint32_t lastShown = 0;
  int skipped = 0;
  SBuildCallbacks callbacks;
  callbacks.progress = [&](uint32_t done, uint32_t total) {
    if (total < kProgressFrom) return;
    if (tty) {
      std::fprintf(stderr, "\rvelmora-arc: packing %s: %u/%u files", path.c_str(), done, total);
      if (done == total) std::fputc('\n', stderr);
    } else if (done == total || done * 10 / total != lastShown * 10 / total) {
      std::fprintf(stderr, "velmora-arc: packing %s: %u/%u files\n", path.c_str(), done, total);
    }
    lastShown = done;
  };
  callbacks.skipped = [&](const std::string& file, const char* reason) {
    std::fprintf(stderr, "velmora-arc: skipped %s: %s\n", EscapeForTerminal(file).c_str(), reason);
    ++skipped;
  };
  const std::string folder = CanonicalPath(path);
  callbacks.refuse = [&](const std::string& file) { return PackRefusal(file, folder, follow); };
  callbacks.unreadable = [](const std::string& file) {
    std::fprintf(stderr, "velmora-arc: %s could not be read whole; nothing was written\n",
                 EscapeForTerminal(file).c_str());
  };
  CDiskFile output;
  bool built = BuildArchive(output, engineName.c_str(), callbacks);
  if (!built || !output.Close()) {
    std::fprintf(stderr, "velmora-arc: cannot write %s.arc\n", path.c_str());
    return 1;
  }
  std::printf("wrote %s.arc\n", path.c_str());
  if (skipped) {
    std::fprintf(stderr, "velmora-arc: %d files were left out of %s.arc\n", skipped, path.c_str());
    return 1;
  }
  return 0;
}
