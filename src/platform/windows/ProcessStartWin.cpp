/*
 * Gives the program its console output, arguments and folders at start-up, mostly as UTF-8. Text
 * from the wide API goes through NarrowToUtf8, and a path on its way in goes through WidenPath.
 * The functions share no state of their own, so they need no fixed order, but CurrentDirectory
 * reflects an earlier ChangeDirectory.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/ProcessStart.h"
#include "platform/windows/WideText.h"

void AttachParentConsole() {
  // Handles that lead somewhere (a file, a pipe) stay as they are.
  auto missing = [](DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN;
  };
  const bool out = missing(STD_OUTPUT_HANDLE), err = missing(STD_ERROR_HANDLE);
  // Attaching fails when the parent has no console or this process already has one; the streams
  // then stay untouched.
  if (!(out || err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (out) std::freopen("CONOUT$", "w", stdout);
  if (err) std::freopen("CONOUT$", "w", stderr);
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // The fallback hands argv on unconverted.
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(NarrowToUtf8(wide[i]));
  LocalFree(wide);
  return out;
}

std::string CurrentDirectory() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return ".";
  // The first call counts the terminator, the second does not: "C:\Games" gives 9, then 8. A
  // result that still does not fit means the folder changed in between.
  std::wstring path(n, L'\0');
  n = GetCurrentDirectoryW(n, path.data());
  if (n == 0 || n >= path.size()) return ".";
  path.resize(n);
  return NarrowToUtf8(path);
}

std::string ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) return {};
    // A cut-off path returns the full buffer size, so only a smaller n is complete. The buffer
    // doubles from 260 up to 33280 before giving up.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::string() : NarrowToUtf8(path.substr(0, slash));
}

bool ChangeDirectory(const std::string& path) { return SetCurrentDirectoryW(WidenPath(path).c_str()) != 0; }

bool IsAbsolutePath(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  // "C:name" is relative to the drive's current folder, so the separator is required.
  return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}
