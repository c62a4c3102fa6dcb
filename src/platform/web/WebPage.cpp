#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <cstdlib>
#include <cstring>

extern "C" void velmora_keep_audio_helpers();  // web/library.js

void ProcessPageCalls() {
  // Never true: the call only keeps the audio output's JavaScript helpers in the program.
  static volatile bool never = false;
  if (never) velmora_keep_audio_helpers();
  emscripten_current_thread_process_queued_calls();
}

void TellPageFileWritten(const std::string& path) {
  // The page's copy of the text: the call runs after this one has returned.
  char* text = strdup(path.c_str());
  MAIN_THREAD_ASYNC_EM_ASM({
    var path = UTF8ToString($0);
    _free($0);
    if (Module.onFileWritten) Module.onFileWritten(path);
  }, text);
}

void TellPageFetchFailed(const std::string& url) {
  char* text = strdup(url.c_str());
  MAIN_THREAD_ASYNC_EM_ASM({
    var url = UTF8ToString($0);
    _free($0);
    if (Module.onFetchFailed) Module.onFetchFailed(url);
  }, text);
}
