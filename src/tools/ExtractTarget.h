#pragma once
// The folder that velmora-arc extract writes into. Entries are written below it only: a
// directory on the way that is a symbolic link (or a junction) is refused, and each file goes to
// a temporary name first and replaces the target in one step.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CExtractTarget {
 public:
  CExtractTarget() = default;
  ~CExtractTarget();
  CExtractTarget(const CExtractTarget&) = delete;
  CExtractTarget& operator=(const CExtractTarget&) = delete;

  // Creates the folder (and its parents) where missing; false with the reason.
  bool Open(const char* directory, std::string* why);
  // Writes one file at the disk components below the folder, with its time (when >= 0).
  bool Write(const std::vector<std::string>& parts, const uint8_t* data, uint32_t length, time_t when,
             std::string* why);

 private:
  int root = -1;         // POSIX: the folder's descriptor
  std::string rootPath;  // Windows: the folder's path
};
