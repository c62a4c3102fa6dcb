/*
 * Implements the file layer on POSIX calls. Descriptors are plain ints that the caller closes; in
 * a browser build some stand for remote files, so the reading, seeking and closing calls test for
 * those before going to the kernel. The read and write loops resume after interrupted or partial
 * transfers and report how much was done. Output helpers resolve links and stream names first, so
 * that a caller can choose between replacing a file and writing to a stream.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __EMSCRIPTEN__
// In the browser, game files may still be on the server, and written files are stored by the page.
#include "platform/web/RemoteFiles.h"
#include "platform/web/WebPage.h"
#endif

// Follows links, so a link whose target is gone counts as missing, while PathExists, which looks
// at the link itself, still finds it.
EPathKind QueryPath(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return PathMissing;
  if (S_ISREG(st.st_mode)) return PathRegularFile;
  if (S_ISDIR(st.st_mode)) return PathDirectory;
  return PathOtherKind;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Every part of the path must exist; otherwise the result is empty. realpath allocates the buffer
// when given null, hence the free.
std::string CanonicalPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return {};
  std::string out = resolved;
  std::free(resolved);
  return out;
}

// An empty file and a missing one both give 0.
uint64_t RegularFileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
}

int OpenFileForReading(const std::string& path, uint64_t* size) {
#ifdef __EMSCRIPTEN__
  // Any result but kNotRemote is final, a failure included; only kNotRemote goes on to the local
  // file.
  if (const int remote = OpenRemoteFile(path, size); remote != kNotRemote) return remote;
#endif
  // Non-blocking so that a FIFO cannot hang the open; only regular files are accepted.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  // Checking the open descriptor rather than the path ensures that the kind and size belong to the
  // file actually opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (size) *size = uint64_t(st.st_size);
  return fd;
}

// O_EXCL makes the existence test and the creation one step, so two processes cannot both create
// the file. A link at the path counts as existing, even a dangling one.
int CreateNewFile(const std::string& path, bool* alreadyExists) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (alreadyExists) *alreadyExists = fd < 0 && errno == EEXIST;
  return fd;
}

// Reaching the end early still returns true, so the caller must compare got with length; false
// means a read error, with got holding the bytes read before it.
bool ReadFully(int fd, uint8_t* buffer, uint32_t length, uint32_t* got) {
#ifdef __EMSCRIPTEN__
  if (IsRemoteFile(fd)) {
    *got = ReadRemoteFileOn(fd, buffer, length);
    return true;
  }
#endif
  uint32_t done = 0;
  while (done < length) {
    ssize_t n = ::read(fd, buffer + done, length - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *got = done;
      return false;
    }
    if (n == 0) break;
    done += uint32_t(n);
  }
  *got = done;
  return true;
}

// pread leaves the descriptor's own position alone. An error and the end of the file look the same
// here: a short count.
uint32_t ReadAt(int fd, uint8_t* buffer, uint32_t length, uint64_t offset) {
#ifdef __EMSCRIPTEN__
  if (IsRemoteFile(fd)) return ReadRemoteFile(fd, buffer, length, offset);
#endif
  uint32_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd, buffer + done, length - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += uint32_t(n);
  }
  return done;
}

// After a failed write, errno still holds the reason, which WriteToStream relies on.
uint32_t WriteFully(int fd, const uint8_t* data, uint32_t length) {
  uint32_t done = 0;
  while (done < length) {
    ssize_t n = ::write(fd, data + done, length - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    done += uint32_t(n);
  }
  return done;
}

// Gives -1 for a pipe or FIFO, which is how the wave writer learns that it cannot go back to its
// header.
int64_t SeekFile(int fd, int64_t offset, int whence) {
#ifdef __EMSCRIPTEN__
  if (IsRemoteFile(fd)) return SeekRemoteFile(fd, offset, whence);
#endif
  off_t result = ::lseek(fd, off_t(offset), whence);
  return result < 0 ? -1 : int64_t(result);
}

bool SyncAndCloseFile(int fd) {
  // The flush result is kept first so that the descriptor is closed even when fsync fails.
  bool flushed = ::fsync(fd) == 0;
  return ::close(fd) == 0 && flushed;
}

void CloseFile(int fd) {
#ifdef __EMSCRIPTEN__
  if (IsRemoteFile(fd)) return CloseRemoteFile(fd);
#endif
  ::close(fd);
}

// rename swaps the name in one step, so readers see the old file or the new one; it fails when the
// two paths are on different file systems.
bool ReplaceFileAtomically(const std::string& source, const std::string& target) {
  const bool replaced = ::rename(source.c_str(), target.c_str()) == 0;
#ifdef __EMSCRIPTEN__
  if (replaced) TellPageFileWritten(target);
#endif
  return replaced;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

namespace {

// The descriptor a standard stream's name stands for, or -1.
int StandardStreamNumber(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  std::string digits;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const size_t n = std::strlen(prefix);
    if (path.compare(0, n, prefix) == 0) digits = path.substr(n);
  }
  // Nine digits cannot overflow an int. "/dev/fd/3" gives 3, while "/dev/fd/" and "/dev/fd/3/x"
  // give -1.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(digits.c_str());
}

}  // namespace

// Returns the path at the end of a chain of links, which need not exist, so a new file can be
// created where a dangling link points. Empty means that the chain is too long or a link could not
// be read.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  // The kernel's own bound on a chain of links.
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st;
    // A stream's name is a link into /proc that names no file to replace.
    if (StandardStreamNumber(current) >= 0) return current;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    // Links under /proc can report size 0, hence PATH_MAX. The extra byte reveals truncation: a
    // result that fills the whole buffer may have been cut and is refused.
    std::vector<char> buffer(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || size_t(n) >= buffer.size()) return {};
    const std::string link(buffer.data(), size_t(n));
    if (link[0] == '/') {
      current = link;
    } else {
      // A relative target counts from the link's own folder: "/a/b" pointing to "c" becomes
      // "/a/c".
      const size_t slash = current.rfind('/');
      current = slash == std::string::npos ? link : current.substr(0, slash + 1) + link;
    }
  }
  return {};
}

bool IsStandardStreamName(const std::string& path) { return StandardStreamNumber(path) >= 0; }

int OpenStandardStream(const std::string& path) {
  const int number = StandardStreamNumber(path);
  if (number < 0) return -1;
  // The copy can be closed without closing the stream itself, and numbering from 3 keeps it out of
  // the standard slots. Both share one file position.
  return ::fcntl(number, F_DUPFD_CLOEXEC, 3);
}

// Neither creates nor truncates: the path must exist, and old content stays until overwritten.
int OpenInPlaceForWriting(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

bool CopyPermissions(const std::string& model, int fd) {
  struct stat st;
  // fchmod ignores the umask, so the mode is copied exactly, set-ID and sticky bits included.
  return ::stat(model.c_str(), &st) == 0 && ::fchmod(fd, st.st_mode & 07777) == 0;
}

uint32_t WriteToStream(int fd, const uint8_t* data, uint32_t length) {
  // SIGPIPE is held back while writing, and taken away again if this write raised it, so that a
  // reader that went away is a failed write that can be reported.
  sigset_t pipeOnly, previous, pending;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigpending(&pending);
  // A SIGPIPE pending from before this call is not ours to take away, so it is noted before any
  // writing.
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  const uint32_t done = WriteFully(fd, data, length);
  // The signal calls below can change errno, so the write's reason is saved here and restored at
  // the end.
  const int failure = errno;
  if (done < length && failure == EPIPE && !alreadyPending) {
    // The zero timeout only collects a signal that is already there. This must precede restoring
    // the mask, or the pending SIGPIPE would be delivered then and by default end the process.
    const timespec none = {0, 0};
    while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = failure;
  return done;
}

std::string SystemErrorText(int error) { return std::strerror(error); }

bool ListDirectory(const std::string& path, std::vector<SDirectoryEntry>* entries) {
  DIR* d = ::opendir(path.empty() ? "." : path.c_str());
  if (!d) return false;
  while (dirent* entry = ::readdir(d)) {
    SDirectoryEntry item;
    item.name = entry->d_name;
    if (item.name == "." || item.name == "..") continue;
    std::string full = path.empty() ? item.name : path.back() == '/' ? path + item.name : path + "/" + item.name;
    struct stat st;
    // stat follows links, so a link to a folder lists as a folder. An entry that cannot be
    // examined is still listed, with its other fields left as constructed.
    if (::stat(full.c_str(), &st) == 0) {
      item.directory = S_ISDIR(st.st_mode);
      time_t when = st.st_mtime;
      localtime_r(&when, &item.modified);
    }
    entries->push_back(std::move(item));
  }
  ::closedir(d);
  return true;
}

unsigned long CurrentProcessNumber() { return static_cast<unsigned long>(::getpid()); }

bool IsProcessAlive(unsigned long number) {
  // kill gives 0 and negative numbers a group meaning, and a number above INT_MAX could turn
  // negative in pid_t. Signal 0 below only tests and delivers nothing.
  if (number == 0 || number > static_cast<unsigned long>(INT_MAX)) return false;  // no such process number
  // EPERM: it exists but belongs to someone else.
  return ::kill(pid_t(number), 0) == 0 || errno == EPERM;
}

std::FILE* OpenStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::filesystem::path FsPath(const std::string& path) { return std::filesystem::path(path); }

std::string DiskPathOf(const std::filesystem::path& path) { return path.string(); }
