// velmora-arc pack: DIR.arc, exactly as the engine's ARCHIVE command writes it.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Sjis.h"
#include "tools/ArcTool.h"

namespace {

constexpr uint32_t kProgressFrom = 100;  // directories with at least this many files show progress

}  // namespace

int PackDirectory(const char* directory) {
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
    std::fprintf(stderr, "velmora-arc: skipped %s: %s\n", file.c_str(), reason);
    ++skipped;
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
