#pragma once
// The few POSIX calls the test programs use for their scaffolding (temporary folders,
// environment, paths), in their Windows form. Included ahead of every test source of the
// Windows build only; the engine itself never sees it.

// windows.h stays out: its names (GetTickCount, Sleep, MessageBox ...) are the engine's own.
#include <direct.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

extern "C" __declspec(dllimport) unsigned char __stdcall CreateSymbolicLinkA(const char* link, const char* target,
                                                                              unsigned long flags);

inline char* mkdtemp(char* pattern) {
  const std::string original = pattern;
  const size_t n = original.size();
  size_t xs = 0;
  while (xs < n && original[n - 1 - xs] == 'X') ++xs;
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The X's become a fresh random part each time.
    unsigned value = unsigned(std::clock()) ^ unsigned(std::time(nullptr)) ^ (unsigned(_getpid()) << 12) ^
                     (counter++ * 2654435761u);
    std::memcpy(pattern, original.c_str(), n);
    for (size_t i = n - xs; i < n; ++i) {
      pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[value % 36];
      value = value / 36 + 7919u * unsigned(i);
    }
    if (_mkdir(pattern) == 0) return pattern;
    if (errno != EEXIST) break;
  }
  std::memcpy(pattern, original.c_str(), n);
  return nullptr;
}

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && std::getenv(name)) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

inline char* realpath(const char* path, char* resolved) {
  char* full = _fullpath(resolved, path, resolved ? _MAX_PATH : 0);
  if (!full) return nullptr;
  if (_access(full, 0) != 0) {
    if (!resolved) std::free(full);
    errno = ENOENT;
    return nullptr;
  }
  return full;
}

inline int mkdir(const char* path, int /*mode*/) { return _mkdir(path); }

inline int symlink(const char* target, const char* link) {
  const unsigned long kAllowUnprivileged = 0x2;
  return CreateSymbolicLinkA(link, target, kAllowUnprivileged) ? 0 : -1;
}

inline int lstat(const char* path, struct stat* st) { return stat(path, st); }
