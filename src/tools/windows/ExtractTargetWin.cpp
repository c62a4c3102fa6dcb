// Extraction on Windows, with the wide-character API. Components are checked for what Windows
// would read otherwise (a colon opens a data stream, device names such as CON); a folder on the
// way that is a reparse point (a symbolic link or a junction) is refused.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/windows/WideText.h"
#include "tools/ExtractTarget.h"

namespace {

// Compares only the part before the first dot, in upper case: "con.txt" gives "CON" and "com1.log"
// gives "COM1", both reserved. "COM10" has five characters and passes.
bool IsReservedName(const std::string& part) {
  std::string base = part.substr(0, part.find('.'));
  for (char& c : base) c = char(toupper(static_cast<unsigned char>(c)));
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '0' &&
         base[3] <= '9';
}

// Returns the reason for refusing a component, or null when it is acceptable. The component must
// not be empty, since its last character is read.
const char* ComponentProblem(const std::string& part) {
  for (unsigned char c : part) {
    if (c < 0x20 || std::string_view("<>:\"|?*").find(char(c)) != std::string_view::npos) {
      return "name contains a character Windows does not allow";
    }
  }
  if (part.back() == '.' || part.back() == ' ') return "name ends with a dot or a blank";
  if (IsReservedName(part)) return "name of a Windows device";
  return nullptr;
}

// Has to run directly after the failed call, because another API call in between can replace the
// thread's error code.
std::string LastError() {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // The text is copied into out before the system's buffer is released; that buffer comes from
  // FormatMessageW and must go back through LocalFree.
  std::string out = text ? NarrowToUtf8(text) : "error";
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) out.pop_back();
  return out;
}

// A plain folder: exists, is a directory and no reparse point.
bool IsPlainFolder(const std::wstring& path) {
  // The attributes are those of the link itself, not of its target, which is why a link to a
  // folder can be told from a folder.
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

CExtractTarget::~CExtractTarget() = default;

bool CExtractTarget::Open(const char* directory, std::string* why) {
  std::wstring path = WidenPath(directory);
  // Tries each prefix in turn: "C:\a\b" skips "C:", then makes "C:\a" and "C:\a\b". Starting at 1
  // keeps prefix from being empty, which back() needs.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == L'/' || path[i] == L'\\') {
      std::wstring prefix = path.substr(0, i);
      // The result is ignored because existing folders fail here too; the attribute check after
      // the loop decides whether the whole path is usable.
      if (prefix.back() != L':') CreateDirectoryW(prefix.c_str(), nullptr);
    }
  }
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *why = std::string("cannot create the directory ") + directory;
    return false;
  }
  rootPath = directory;
  return true;
}

bool CExtractTarget::Write(const std::vector<std::string>& parts, const uint8_t* data, uint32_t length, time_t when,
                           std::string* why) {
  // All components are checked before the first folder is made, so an entry refused for its name
  // leaves nothing behind on disk.
  for (const std::string& part : parts) {
    if (const char* problem = ComponentProblem(part)) {
      *why = "refused " + part + ": " + problem;
      return false;
    }
  }
  std::wstring dir = WidenPath(rootPath);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    dir += L"\\" + WidenPath(parts[i]);
    // ERROR_ALREADY_EXISTS is also given for a file or a link of that name; IsPlainFolder sorts
    // those out before the path goes one level deeper.
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      *why = "cannot create directory " + parts[i] + ": " + LastError();
      return false;
    }
    if (!IsPlainFolder(dir)) {
      *why = parts[i] + " is not a directory (or is a symbolic link)";
      return false;
    }
  }
  std::wstring target = dir + L"\\" + WidenPath(parts.back());
  // Written beside the target under another name, so that a failed write leaves an existing target
  // untouched and the final move stays within one folder.
  std::wstring temp = dir + L"\\." + WidenPath(parts.back()) + L".velmora-arc.tmp";
  DeleteFileW(temp.c_str());
  // CREATE_NEW fails if the name exists, hence the delete before it. A share mode of 0 keeps
  // others from opening the file while it is being written.
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *why = "cannot create the file: " + LastError();
    return false;
  }
  uint32_t done = 0;
  while (done < length) {
    DWORD n = 0;
    // A failed or empty write ends the loop with done below length, which counts as failure after
    // the close.
    if (!WriteFile(file, data + done, length - done, &n, nullptr) || n == 0) break;
    done += n;
  }
  // A negative time keeps the times Windows gave the file. As an example, a time of 0 becomes
  // 116444736000000000 ticks, split below into its low and high 32 bits.
  if (when >= 0) {
    // time_t seconds from 1970 to FILETIME's 100 ns steps from 1601.
    uint64_t ticks = (uint64_t(when) + 11644473600ULL) * 10000000ULL;
    FILETIME stamp = {DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
    SetFileTime(file, nullptr, &stamp, &stamp);
  }
  // The handle is closed first, whether or not all bytes were written: the file was opened without
  // sharing, so neither the move nor the delete below could work while it is open.
  bool ok = CloseHandle(file) && done == length;
  // MoveFileExW replaces a symbolic link at the target itself, never what it points to.
  if (!ok || !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *why = "cannot write the file: " + LastError();
    DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}
