// velmora-arc extract: every entry under DIR, never outside it. Names that are absolute or
// climb with ".." are refused, and no path is followed through a symbolic link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "resources/PathMap.h"
#include "tools/ArcTool.h"

namespace {

}  // namespace

const char* EntryDiskComponents(const char* name, std::vector<std::string>* out) {
  if (name[0] == '\\' || name[0] == '/') return "absolute name";
  std::vector<std::string> parts = SplitEngineName(name);
  if (!parts.empty() && parts[0].find(':') != std::string::npos) return "absolute name (drive)";
  for (const std::string& part : parts) {
    if (part == "..") return "name contains a \"..\" component";
    if (part == ".") continue;
    std::string utf8;
    out->push_back(TrySjisToUtf8(part, utf8) ? utf8 : part);
  }
  if (out->empty()) return "empty name";
  return nullptr;
}

namespace {

bool MakeDirectories(const std::string& path) {
  std::string current;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!current.empty() && ::mkdir(current.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) current += path[i];
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

time_t EntryTime(const SArcEntry& e) {
  if (e.year < 1970 || e.month < 1 || e.month > 12 || e.day < 1 || e.day > 31) return -1;
  std::tm tm = {};
  tm.tm_year = e.year - 1900;
  tm.tm_mon = e.month - 1;
  tm.tm_mday = e.day;
  tm.tm_hour = e.hour;
  tm.tm_min = e.minute;
  tm.tm_sec = e.second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// Writes one file below root; false with a reason on failure.
bool WriteEntry(int root, const std::vector<std::string>& parts, const uint8_t* data, uint32_t length, time_t when,
                std::string* why) {
  int dir = ::dup(root);
  for (size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
    if (::mkdirat(dir, parts[i].c_str(), 0777) != 0 && errno != EEXIST) {
      *why = "cannot create directory " + parts[i] + ": " + std::strerror(errno);
      ::close(dir);
      return false;
    }
    int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    if (next < 0) {
      *why = parts[i] + " is not a directory (or is a symbolic link)";
      return false;
    }
    dir = next;
  }
  if (dir < 0) {
    *why = std::strerror(errno);
    return false;
  }
  const std::string& last = parts.back();
  std::string temp = "." + last + ".velmora-arc.tmp";
  ::unlinkat(dir, temp.c_str(), 0);
  int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    *why = std::string("cannot create the file: ") + std::strerror(errno);
    ::close(dir);
    return false;
  }
  uint32_t done = 0;
  while (done < length) {
    ssize_t n = ::write(fd, data + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += uint32_t(n);
  }
  if (when >= 0) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ::futimens(fd, times);
  }
  bool ok = ::close(fd) == 0 && done == length;
  // renameat replaces a symbolic link at the target itself, never what it points to.
  if (!ok || ::renameat(dir, temp.c_str(), dir, last.c_str()) != 0) {
    *why = std::string("cannot write the file: ") + std::strerror(errno);
    ::unlinkat(dir, temp.c_str(), 0);
    ::close(dir);
    return false;
  }
  ::close(dir);
  return true;
}

}  // namespace

int ExtractArchive(const char* arcPath, const char* directory) {
  CArcFile archive;
  if (!OpenArchiveOrReport(archive, arcPath)) return 1;
  if (!MakeDirectories(directory)) {
    std::fprintf(stderr, "velmora-arc: cannot create the directory %s\n", directory);
    return 1;
  }
  int root = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    std::fprintf(stderr, "velmora-arc: cannot open the directory %s: %s\n", directory, std::strerror(errno));
    return 1;
  }
  std::set<std::string> written;
  int failures = 0;
  int extracted = 0;
  for (int32_t i = 0; i < archive.entryCount; ++i) {
    const SArcEntry& e = archive.Entry(i);
    std::string shown = EntryNameForDisplay(e.name);
    if (!e.usable) {
      std::fprintf(stderr, "velmora-arc: refused %s: %s\n", shown.c_str(), EntryStateText(ArcEntryRefused));
      ++failures;
      continue;
    }
    std::vector<std::string> parts;
    if (const char* why = EntryDiskComponents(e.name, &parts)) {
      std::fprintf(stderr, "velmora-arc: refused %s: %s\n", shown.c_str(), why);
      ++failures;
      continue;
    }
    std::string key;
    for (const std::string& part : parts) key += "/" + part;
    if (!written.insert(key).second) {
      std::fprintf(stderr, "velmora-arc: skipped %s: an earlier entry of the same name wins, as in the engine\n",
                   shown.c_str());
      continue;
    }
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[e.size ? e.size : 1]);
    if (!data) {
      std::fprintf(stderr, "velmora-arc: %s: out of memory\n", shown.c_str());
      ++failures;
      continue;
    }
    EArcEntryState state = archive.ExtractEntryChecked(i, data.get());
    if (state != ArcEntryIntact) {
      std::fprintf(stderr, "velmora-arc: damaged %s: %s; written with the fill byte where data are missing\n",
                   shown.c_str(), EntryStateText(state));
      ++failures;
    }
    std::string why;
    if (!WriteEntry(root, parts, data.get(), e.size, EntryTime(e), &why)) {
      std::fprintf(stderr, "velmora-arc: %s: %s\n", shown.c_str(), why.c_str());
      ++failures;
      continue;
    }
    ++extracted;
  }
  ::close(root);
  std::printf("%s: extracted %d of %d entries to %s\n", arcPath, extracted, archive.entryCount, directory);
  return failures ? 1 : 0;
}
