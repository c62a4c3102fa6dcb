/*
 * Writes output either to a temporary file that replaces the target on Commit, or straight into a
 * stream or device. Open resolves links, picks one of the two ways and records it in the object's
 * state, which Write, Commit and Discard then follow. Until Commit succeeds, a regular file at the
 * target keeps its old contents.
 */
#include "platform/OutputFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/FileSystem.h"

namespace {

constexpr int kNameAttempts = 100;

// "NAME.<process>-<n>.tmp": the form the leftover sweep recognises (resources/WriterLeftovers.h).
std::string TemporaryNameFor(const std::string& target) {
  // One counter serves all objects in the process, so each attempt gets a new name: "a.sav" in
  // process 4711 gives "a.sav.4711-0.tmp", then "a.sav.4711-1.tmp".
  static std::atomic<unsigned> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%lu-%u.tmp", CurrentProcessNumber(), counter++);
  return target + suffix;
}

}  // namespace

void COutputFile::Fail(int number) {
  // The first failure is kept, so later cleanup errors cannot hide the cause; a failure without a
  // number counts as EIO, since 0 means no error.
  if (error == 0) error = number != 0 ? number : EIO;
}

bool COutputFile::Open(const std::string& path, bool intoStreams) {
  Discard();
  error = 0;
  through = false;
  replacing = false;
  target.clear();
  if (path.empty()) {
    Fail(ENOENT);
    return false;
  }
  const std::string resolved = FollowLinks(path);
  if (resolved.empty()) {
    Fail(ELOOP);
    return false;
  }
  target = resolved;
  if (IsStandardStreamName(resolved)) {
    // A stream's name is a link of the system's: never replaced, whatever stands behind it.
    fd = intoStreams ? OpenStandardStream(resolved) : -1;
    if (fd < 0) {
      Fail(intoStreams ? errno : kNotRegularFile);
      return false;
    }
    through = true;
    return true;
  }
  switch (QueryPath(resolved)) {
    case PathDirectory:
      Fail(EISDIR);
      return false;
    case PathOtherKind:
      if (!intoStreams) {
        Fail(kNotRegularFile);
        return false;
      }
      fd = OpenInPlaceForWriting(resolved);
      if (fd < 0) {
        Fail(errno);
        return false;
      }
      through = true;
      return true;
    case PathRegularFile:
      replacing = true;
      break;
    case PathMissing:
      break;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryNameFor(resolved);
    bool taken = false;
    errno = 0;
    fd = CreateNewFile(name, &taken);
    if (fd >= 0) {
      temp = name;
      return true;
    }
    // Just a taken name is worth another try; a missing folder or a lack of permission would fail
    // the same way under the next name.
    if (!taken) break;
  }
  Fail(errno != 0 ? errno : EEXIST);
  return false;
}

size_t COutputFile::Write(const void* data, size_t length) {
  if (fd < 0 || !data) return 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < length) {
    // WriteFully takes a 32-bit length, so large data goes in pieces: 2.5 GiB is written as 1, 1
    // and 0.5 GiB.
    const uint32_t chunk = uint32_t(length - done > (1u << 30) ? (1u << 30) : length - done);
    errno = 0;
    const uint32_t n = through ? WriteToStream(fd, bytes + done, chunk) : WriteFully(fd, bytes + done, chunk);
    done += n;
    if (n < chunk) {
      // write() gives 0 without an error number only when nothing more fits.
      Fail(errno != 0 ? errno : ENOSPC);
      break;
    }
  }
  return done;
}

bool COutputFile::Commit() {
  if (fd < 0) {
    Fail(EBADF);
    return false;
  }
  const int descriptor = fd;
  // Given up before anything can fail, so that a later Discard does not close the descriptor
  // again.
  fd = -1;
  if (through) {
    CloseFile(descriptor);
    through = false;
    return true;
  }
  // The replaced file's permission bits carry over (a save kept private stays private).
  if (replacing) CopyPermissions(target, descriptor);
  errno = 0;
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (!SyncAndCloseFile(descriptor)) {
    Fail(errno);
    RemoveFile(temp);
    temp.clear();
    return false;
  }
  errno = 0;
  if (!ReplaceFileAtomically(temp, target)) {
    Fail(errno);
    RemoveFile(temp);
    temp.clear();
    return false;
  }
  temp.clear();
  return true;
}

void COutputFile::Discard() {
  if (fd >= 0) CloseFile(fd);
  fd = -1;
  if (!temp.empty()) RemoveFile(temp);
  temp.clear();
  through = false;
}

std::string COutputFile::ErrorText() const {
  return error == kNotRegularFile ? std::string("it is not a regular file") : SystemErrorText(error);
}

bool WriteWholeFile(const std::string& path, const void* data, size_t length, std::string* why) {
  COutputFile file;
  // A short write skips Commit, so an existing regular file stays as it was. Null data with length
  // 0 passes and gives an empty file.
  if (file.Open(path) && file.Write(data, length) == length && file.Commit()) return true;
  if (why) *why = file.ErrorText();
  file.Discard();
  return false;
}
