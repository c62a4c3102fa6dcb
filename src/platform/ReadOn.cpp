/*
 * Passes the story's advance to the web page under Emscripten; otherwise does nothing.
 */
#include "platform/ReadOn.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

void TellStoryReadOn() {
#ifdef __EMSCRIPTEN__
  TellPageReadOn();
#endif
}
