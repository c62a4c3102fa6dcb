// The file services on the wide-character Windows API and the C runtime's descriptors.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/windows/WideText.h"

// Takes UTF-8 paths, widens them for the Windows calls and hands back plain values: kinds, sizes,
// descriptors, byte counts. Open files are C runtime descriptors, which ReadAt turns back into
// Windows handles for its positioned reads. Failure shows in the result (-1, 0, false or an empty
// string), with errno as the place for the reason where a caller reports one. CreateNewFile,
// WriteFully, SyncAndCloseFile and ReplaceFileAtomically, called in that order, put a new file in
// place whole: its data is flushed before the rename makes it visible under the final name.
EPathKind QueryPath(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidenPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathMissing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathDirectory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathOtherKind;
  return PathRegularFile;
}

bool PathExists(const std::string& path) {
  return GetFileAttributesW(WidenPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Any reparse point counts, a junction as well as a symbolic link, since the tag is not read. The
// attributes are those of the link itself, not of its target.
bool IsSymbolicLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WidenPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::string CanonicalPath(const std::string& path) {
  // _wfullpath works on the text alone and succeeds for names that do not exist, so a missing path
  // is turned away first.
  if (!PathExists(path)) return {};
  wchar_t* full = _wfullpath(nullptr, WidenPath(path).c_str(), 0);
  if (!full) return {};
  std::string out = NarrowToUtf8(full);
  // Given no buffer, _wfullpath allocates one with malloc, which is ours to free.
  std::free(full);
  return out;
}

// An empty file, a folder and a missing path all give 0, so the result cannot tell them apart.
uint64_t RegularFileSize(const std::string& path) {
  struct _stat64 st;
  if (_wstat64(WidenPath(path).c_str(), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return 0;
  return uint64_t(st.st_size);
}

int OpenFileForReading(const std::string& path, uint64_t* size) {
  // Without _O_BINARY the runtime would turn CR LF into LF and take a Ctrl-Z byte for the end of
  // the file.
  int fd = _wopen(WidenPath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return -1;
  // Only regular files: a device name such as CON or NUL opens too.
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    _close(fd);
    return -1;
  }
  if (size) *size = uint64_t(st.st_size);
  return fd;
}

int CreateNewFile(const std::string& path, bool* alreadyExists) {
  // _O_EXCL makes the check for an existing file and the creation one step: of two programs
  // creating the same name, one succeeds and the other gets EEXIST.
  int fd = _wopen(WidenPath(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
  if (alreadyExists) *alreadyExists = fd < 0 && errno == EEXIST;
  return fd;
}

// True with *got below length means the file ended early; false means a read error, with *got
// counting the bytes that arrived before it.
bool ReadFully(int fd, uint8_t* buffer, uint32_t length, uint32_t* got) {
  uint32_t done = 0;
  while (done < length) {
    // The C runtime reads at most INT_MAX bytes at once.
    unsigned chunk = length - done > 0x40000000u ? 0x40000000u : length - done;
    int n = _read(fd, buffer + done, chunk);
    if (n < 0) {
      *got = done;
      return false;
    }
    if (n == 0) break;
    done += uint32_t(n);
  }
  *got = done;
  return true;
}

// The end of the file and a failed read look the same to the caller: a count below length.
uint32_t ReadAt(int fd, uint8_t* buffer, uint32_t length, uint64_t offset) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return 0;
  uint32_t done = 0;
  while (done < length) {
    // The offset travels with the request, so readers on other threads never disturb it.
    OVERLAPPED at = {};
    uint64_t where = offset + done;
    // The 64-bit offset travels as two halves: 0x100000010 becomes Offset 0x10 and OffsetHigh 1.
    at.Offset = DWORD(where & 0xFFFFFFFFu);
    at.OffsetHigh = DWORD(where >> 32);
    DWORD n = 0;
    if (!::ReadFile(handle, buffer + done, length - done, &n, &at) || n == 0) break;
    done += n;
  }
  return done;
}

// A count below length is the only sign of failure here.
uint32_t WriteFully(int fd, const uint8_t* data, uint32_t length) {
  uint32_t done = 0;
  while (done < length) {
    unsigned chunk = length - done > 0x40000000u ? 0x40000000u : length - done;
    int n = _write(fd, data + done, chunk);
    if (n <= 0) break;
    done += uint32_t(n);
  }
  return done;
}

int64_t SeekFile(int fd, int64_t offset, int whence) {
  __int64 result = _lseeki64(fd, offset, whence);
  return result < 0 ? -1 : int64_t(result);
}

bool SyncAndCloseFile(int fd) {
  bool flushed = _commit(fd) == 0;
  // _close stands first so that it runs even when the flush failed; the other way round, && would
  // skip it and leak the descriptor.
  return _close(fd) == 0 && flushed;
}

void CloseFile(int fd) { _close(fd); }

bool ReplaceFileAtomically(const std::string& source, const std::string& target) {
  // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails instead of becoming a
  // copy that others could see half done.
  if (MoveFileExW(WidenPath(source).c_str(), WidenPath(target).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
    return true;
  // The callers report errno's words.
  switch (GetLastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      errno = EACCES;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    default:
      errno = EIO;
      break;
  }
  return false;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(WidenPath(path).c_str()) != 0; }

// Links are replaced as they are: Windows programs rarely meet them.
std::string FollowLinks(const std::string& path) { return path; }

bool IsStandardStreamName(const std::string&) { return false; }

int OpenStandardStream(const std::string&) { return -1; }

// Neither _O_CREAT nor _O_TRUNC is given: a missing file is an error, and old bytes stay until
// they are written over.
int OpenInPlaceForWriting(const std::string& path) {
  return _wopen(WidenPath(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
}

// A file's one permission, read-only, keeps a replacement from being made at all.
bool CopyPermissions(const std::string&, int) { return true; }

uint32_t WriteToStream(int fd, const uint8_t* data, uint32_t length) { return WriteFully(fd, data, length); }

// Expects an errno value, not a GetLastError code, which is why ReplaceFileAtomically translates
// its errors.
std::string SystemErrorText(int error) { return std::strerror(error); }

// Adds to entries without clearing it, in the order the file system gives. An empty path lists the
// current folder.
bool ListDirectory(const std::string& path, std::vector<SDirectoryEntry>* entries) {
  std::wstring pattern = WidenPath(path.empty() ? "." : path);
  if (pattern.back() != L'/' && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  // No match at all counts as an empty folder, as in the root of an empty drive, which has no "."
  // entry; other errors are failures.
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    SDirectoryEntry item;
    item.name = NarrowToUtf8(found.cFileName);
    if (item.name.empty() || item.name == "." || item.name == "..") continue;
    item.directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // FILETIME counts 100 ns steps from 1601; the local time of that moment, with the daylight
    // rule of its own date, as on POSIX.
    uint64_t ticks = (uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    // Ticks become seconds, then move to the 1970 epoch: 116444736000000000 / 10000000 -
    // 11644473600 = 0, the first second of 1970.
    __time64_t when = __time64_t(ticks / 10000000u) - 11644473600LL;
    _localtime64_s(&item.modified, &when);
    entries->push_back(std::move(item));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

unsigned long CurrentProcessNumber() { return static_cast<unsigned long>(GetCurrentProcessId()); }

bool IsProcessAlive(unsigned long number) {
  if (number == 0) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(number));
  // Refused: it exists but belongs to someone else.
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  // Opening is not proof of life: a finished process stays openable while someone still holds a
  // handle to it, so the exit code decides.
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

std::FILE* OpenStream(const std::string& path, const char* mode) {
  // N: not inherited by the programs SHELLEXEC starts, as the other files.
  const std::wstring wideMode = std::wstring(mode, mode + std::char_traits<char>::length(mode)) + L"N";
  return _wfopen(WidenPath(path).c_str(), wideMode.c_str());
}

// Goes through wide text because a path built from a narrow string would be read in the system's
// code page, not as UTF-8.
std::filesystem::path FsPath(const std::string& path) { return std::filesystem::path(WidenPath(path)); }

std::string DiskPathOf(const std::filesystem::path& path) { return NarrowToUtf8(path.native()); }
