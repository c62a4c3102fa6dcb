// Starting programs in the browser: there are none to start. A web address a script opens
// (SHELLEXEC of a game's home page) opens in a new tab; anything else cannot be started.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "platform/Process.h"

namespace {

bool IsWebAddress(const std::string& target) {
  return target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0;
}

}  // namespace

bool OpenTarget(const std::string& target, const std::vector<std::string>&, bool) {
  if (!IsWebAddress(target)) return false;
  char* text = strdup(target.c_str());
  MAIN_THREAD_ASYNC_EM_ASM({
    var url = UTF8ToString($0);
    _free($0);
    window.open(url, "_blank", "noopener");
  }, text);
  return true;
}

int RunProgramAndWait(const std::vector<std::string>&, bool* notFound) {
  if (notFound) *notFound = true;
  return -1;
}

void SetDocumentOpener(const std::string&) {}
