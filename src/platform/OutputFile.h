#pragma once
// COutputFile: how every file the engine and its tools write is put in place (saves, the system
// data file, dumps, screenshots, the audio output, archives, reports).
//
// A new file, or a regular file to be replaced, is written to "NAME.<process>-<n>.tmp" in the
// target's folder, created exclusively (whatever is planted under that name, a symbolic link
// included, is neither followed nor truncated: another name is taken), and replaces NAME in one
// step only on Commit, keeping NAME's permission bits. A symbolic link is followed to the file it
// finally names: that file is replaced and the link stays. A device, a FIFO, a socket and the
// names of the standard streams (/dev/stdout, /dev/fd/N) are written straight through, since
// putting a regular file in their place would break them for every other program.

#include <cstddef>
#include <cstdint>
#include <string>

class COutputFile {
 public:
  COutputFile() = default;
  ~COutputFile() { Discard(); }
  COutputFile(const COutputFile&) = delete;
  COutputFile& operator=(const COutputFile&) = delete;

  // False, with Error() set, when nothing can be written there. Without intoStreams a device, a
  // FIFO or a stream is refused instead (the engine's own files: a FIFO would hang the game).
  bool Open(const std::string& path, bool intoStreams = true);
  bool IsOpen() const { return fd >= 0; }
  int Descriptor() const { return fd; }
  // True while writing goes straight to the target: there is nothing to commit, and a FIFO or a
  // pipe cannot seek.
  bool WritesThrough() const { return through; }
  // The bytes written (at the descriptor's position); short on a failure, which Error() keeps.
  size_t Write(const void* data, size_t length);
  // Puts what was written in place of the target (the caller discards instead after a failed
  // write it does not want kept); false, with Error() set, when it could not.
  bool Commit();
  // Closes without touching the target; a temporary file is removed.
  void Discard();

  // The system's error number of the first failure (errno; kNotRegularFile for a target refused
  // without intoStreams), 0 while there was none; and its words.
  static constexpr int kNotRegularFile = -1;
  int Error() const { return error; }
  std::string ErrorText() const;
  // Where the file goes: the final target of a symbolic link, else the path as given.
  const std::string& Target() const { return target; }

 private:
  void Fail(int number);

  int fd = -1;
  bool through = false;
  bool replacing = false;  // a regular file stands at the target
  int error = 0;
  std::string target;
  std::string temp;  // empty when writing straight through
};

// The whole of data written to path through a COutputFile; false with why (when given) set to
// the system's words for the failure.
bool WriteWholeFile(const std::string& path, const void* data, size_t length, std::string* why = nullptr);
