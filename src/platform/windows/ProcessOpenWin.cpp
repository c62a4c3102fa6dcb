// SHELLEXEC on Windows: programs through CreateProcessW with a command line quoted so that the
// program's C runtime splits it back into exactly the arguments given; documents, folders and
// URLs through ShellExecuteW.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <mutex>

#include "platform/PlatformState.h"
#include "platform/Process.h"
#include "platform/windows/CommandLine.h"
#include "platform/windows/WideText.h"

namespace {

bool EndsWithIgnoringCase(const std::wstring& text, const wchar_t* suffix) {
  size_t n = wcslen(suffix);
  if (text.size() < n) return false;
  return _wcsicmp(text.c_str() + text.size() - n, suffix) == 0;
}

// The full path of a program file: the name itself (a bare name is looked for in the current,
// the game's, folder first, then along PATH), only .exe and .com. Empty when there is none.
std::wstring FindProgram(const std::wstring& name) {
  if (!EndsWithIgnoringCase(name, L".exe") && !EndsWithIgnoringCase(name, L".com")) return {};
  wchar_t full[MAX_PATH * 4];
  DWORD n = SearchPathW(nullptr, name.c_str(), nullptr, DWORD(std::size(full)), full, nullptr);
  if (n == 0 || n >= std::size(full)) return {};
  DWORD attributes = GetFileAttributesW(full);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return full;
}

bool StartProcess(const std::wstring& program, const std::vector<std::wstring>& args, bool wait) {
  std::wstring line = QuoteArgument(program);
  for (const std::wstring& a : args) line += L" " + QuoteArgument(a);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // The program's path is given on its own, so the command line never decides what runs.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return false;
  }
  CloseHandle(info.hThread);
  if (wait) WaitForSingleObject(info.hProcess, INFINITE);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace

std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

bool OpenTarget(const std::string& target, const std::vector<std::string>& args, bool wait) {
  if (target.empty()) return false;
  std::string opener;
  {
    // Empty: the desktop's own handler.
    CPlatform::SProcessState& process = CurrentPlatform().process;
    std::lock_guard<std::mutex> lock(process.lock);
    opener = process.opener;
  }
  std::wstring wideTarget = WidenPath(target);
  std::wstring program = FindProgram(wideTarget);
  if (!program.empty()) {
    std::vector<std::wstring> wideArgs;
    for (const std::string& a : args) wideArgs.push_back(WidenPath(a));
    return StartProcess(program, wideArgs, wait);
  }
  if (!opener.empty()) {
    std::wstring openerProgram = FindProgram(WidenPath(opener));
    return !openerProgram.empty() && StartProcess(openerProgram, {wideTarget}, wait);
  }
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | (wait ? SEE_MASK_NOCLOSEPROCESS : 0);
  info.lpVerb = L"open";
  info.lpFile = wideTarget.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return false;
  if (info.hProcess) {
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
  }
  return true;
}

void SetDocumentOpener(const std::string& program) {
  CPlatform::SProcessState& process = CurrentPlatform().process;
  std::lock_guard<std::mutex> lock(process.lock);
  process.opener = program;
}
