#pragma once
// A file that lives in memory (memfd) for fuzz targets whose code under test opens a path: each
// input is written into it without touching a disk, and the code opens it by its /proc path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

class CMemoryFile {
 public:
  CMemoryFile() : fd(memfd_create("velmora-fuzz", 0)) {
    if (fd < 0) std::abort();
    path = "/proc/self/fd/" + std::to_string(fd);
  }
  ~CMemoryFile() { ::close(fd); }
  CMemoryFile(const CMemoryFile&) = delete;
  CMemoryFile& operator=(const CMemoryFile&) = delete;

  // Replaces the content with the bytes.
  void Set(const uint8_t* data, size_t size) {
    if (::ftruncate(fd, 0) != 0) std::abort();
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(fd, data + done, size - done, off_t(done));
      if (n <= 0) std::abort();
      done += size_t(n);
    }
  }
  const std::string& Path() const { return path; }

 private:
  int fd;
  std::string path;
};
