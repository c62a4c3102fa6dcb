#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/threading.h>


extern "C" void velmora_keep_audio_helpers();  // web/library.js

void ProcessPageCalls() {
  // Never true: the call only keeps the audio output's JavaScript helpers in the program.
  static volatile bool never = false;
  if (never) velmora_keep_audio_helpers();
  emscripten_current_thread_process_queued_calls();
}

// Both wait for the page's thread to read the text: freeing a copy there would take the C
// library's allocator lock on the page's thread, which must never wait for the engine.
void TellPageFileWritten(const std::string& path) {
  MAIN_THREAD_EM_ASM({
    var path = UTF8ToString($0);
    if (Module.onFileWritten) Module.onFileWritten(path);
  }, path.c_str());
}

void TellPageReadOn() {
  MAIN_THREAD_ASYNC_EM_ASM({
    if (Module.onReadOn) Module.onReadOn();
  });
}

void TellPageFetchFailed(const std::string& url) {
  MAIN_THREAD_EM_ASM({
    var url = UTF8ToString($0);
    if (Module.onFetchFailed) Module.onFetchFailed(url);
  }, url.c_str());
}
