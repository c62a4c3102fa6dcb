// Extraction on POSIX: every step below the root goes through directory descriptors opened
// without following symbolic links, so an entry can never be written outside the root.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/ExtractTarget.h"

namespace {

// Creates each prefix that ends before a slash, then the whole path: "/a/b" skips the empty
// prefix, then makes "/a" and "/a/b".
bool MakeDirectories(const std::string& path) {
  std::string current;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      // EEXIST also comes back when a plain file has the name, so the stat below has the last word
      // on whether path is a directory.
      if (!current.empty() && ::mkdir(current.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) current += path[i];
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes one file below root; false with a reason on failure.
bool WriteEntry(int root, const std::vector<std::string>& parts, const uint8_t* data, uint32_t length, time_t when,
                std::string* why) {
  // The walk closes each directory as it steps down, so it works on a duplicate and leaves root
  // open for the next entry. A failed dup skips the loop and is reported after it.
  int dir = ::dup(root);
  for (size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
    if (::mkdirat(dir, parts[i].c_str(), 0777) != 0 && errno != EEXIST) {
      *why = "cannot create directory " + parts[i] + ": " + std::strerror(errno);
      ::close(dir);
      return false;
    }
    // mkdirat accepts a name that already exists, whatever it is; this open rejects files and
    // links. It must come before dir is closed, as the name is looked up relative to dir.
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
  // The data goes to a temporary name in the same directory, so the final name appears only once
  // the file is complete. A leftover of an earlier run is removed first, or O_EXCL would fail on
  // it.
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
    // An interrupted write is repeated and a short one continues from done; any other failure
    // leaves done below length, which the check after the close reports.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += uint32_t(n);
  }
  // A negative time leaves the file's times alone. They are set after the last write, which would
  // otherwise change the modification time again.
  if (when >= 0) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ::futimens(fd, times);
  }
  // close stands first in the condition so that the descriptor is released even after a short
  // write.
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

CExtractTarget::~CExtractTarget() {
  if (root >= 0) ::close(root);
}

bool CExtractTarget::Open(const char* directory, std::string* why) {
  if (!MakeDirectories(directory)) {
    *why = std::string("cannot create the directory ") + directory;
    return false;
  }
  root = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    *why = std::string("cannot open the directory ") + directory + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool CExtractTarget::Write(const std::vector<std::string>& parts, const uint8_t* data, uint32_t length, time_t when,
                           std::string* why) {
  return WriteEntry(root, parts, data, length, when, why);
}
