// A helper program run to its end (the explorer's Graphviz), with CreateProcessW and a quoted
// command line: the program's path is given on its own, so the line never decides what runs.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <iterator>

#include "platform/Process.h"
#include "platform/windows/CommandLine.h"
#include "platform/windows/WideText.h"

int RunProgramAndWait(const std::vector<std::string>& argv, bool* notFound) {
  if (notFound) *notFound = false;
  if (argv.empty()) return -1;
  const std::wstring name = WidenPath(argv[0]);
  wchar_t program[MAX_PATH * 4];
  const DWORD n = SearchPathW(nullptr, name.c_str(), L".exe", DWORD(std::size(program)), program, nullptr);
  if (n == 0 || n >= std::size(program)) {
    if (notFound) *notFound = true;
    return -1;
  }
  std::wstring line = QuoteArgument(program);
  for (size_t i = 1; i < argv.size(); ++i) line += L" " + QuoteArgument(WidenPath(argv[i]));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return -1;
  CloseHandle(info.hThread);
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 0;
  const bool got = GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  return got ? int(code) : -1;
}
