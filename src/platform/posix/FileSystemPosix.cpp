#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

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

int OpenFileForReading(const std::string& path, uint64_t* size) {
  // Non-blocking so that a FIFO cannot hang the open; only regular files are accepted.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (size) *size = uint64_t(st.st_size);
  return fd;
}

int CreateNewFile(const std::string& path, bool* alreadyExists) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (alreadyExists) *alreadyExists = fd < 0 && errno == EEXIST;
  return fd;
}

bool ReadFully(int fd, uint8_t* buffer, uint32_t length, uint32_t* got) {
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

uint32_t ReadAt(int fd, uint8_t* buffer, uint32_t length, uint64_t offset) {
  uint32_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd, buffer + done, length - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += uint32_t(n);
  }
  return done;
}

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

int64_t SeekFile(int fd, int64_t offset, int whence) {
  off_t result = ::lseek(fd, off_t(offset), whence);
  return result < 0 ? -1 : int64_t(result);
}

bool SyncAndCloseFile(int fd) {
  bool flushed = ::fsync(fd) == 0;
  return ::close(fd) == 0 && flushed;
}

void CloseFile(int fd) { ::close(fd); }

bool ReplaceFileAtomically(const std::string& source, const std::string& target) {
  return ::rename(source.c_str(), target.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool ListDirectory(const std::string& path, std::vector<SDirectoryEntry>* entries) {
  DIR* d = ::opendir(path.empty() ? "." : path.c_str());
  if (!d) return false;
  while (dirent* entry = ::readdir(d)) {
    SDirectoryEntry item;
    item.name = entry->d_name;
    if (item.name == "." || item.name == "..") continue;
    std::string full = path.empty() ? item.name : path.back() == '/' ? path + item.name : path + "/" + item.name;
    struct stat st;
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
  if (number == 0 || number > static_cast<unsigned long>(INT_MAX)) return false;  // no such process number
  // EPERM: it exists but belongs to someone else.
  return ::kill(pid_t(number), 0) == 0 || errno == EPERM;
}

std::FILE* OpenStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::filesystem::path FsPath(const std::string& path) { return std::filesystem::path(path); }

std::string DiskPathOf(const std::filesystem::path& path) { return path.string(); }
