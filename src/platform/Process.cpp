#include "platform/Process.h"

#include "platform/ProcessStart.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/PlatformState.h"

std::vector<std::string> SplitParameters(const std::string& line) {
  std::vector<std::string> out;
  std::string current;
  bool inArg = false, quoted = false;
  for (size_t i = 0; i < line.size(); i++) {
    char c = line[i];
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
      current += '"';
      inArg = true;
      i++;
    } else if (c == '"') {
      quoted = !quoted;
      inArg = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArg) out.push_back(current);
      current.clear();
      inArg = false;
    } else {
      current += c;
      inArg = true;
    }
  }
  if (inArg) out.push_back(current);
  return out;
}

void ExitProcess(int code) {
  std::function<void(int&)> handler;
  {
    CPlatform::SProcessState& process = CurrentPlatform().process;
    std::lock_guard<std::mutex> lock(process.lock);
    handler = process.exitHandler;
  }
  if (handler) handler(code);
  // Ends at once, as the engine's fatal paths always did: other threads (sound streaming, the
  // timer) may still be running, so static objects are not destroyed under them.
  std::fflush(nullptr);
  FlushConsoleText();
  std::_Exit(code);
}

void SetExitHandler(std::function<void(int& code)> handler) {
  CPlatform::SProcessState& process = CurrentPlatform().process;
  std::lock_guard<std::mutex> lock(process.lock);
  process.exitHandler = std::move(handler);
}
