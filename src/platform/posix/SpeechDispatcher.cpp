// The speech service on Linux: speech-dispatcher, through libspeechd (started by the library
// when it does not run yet). Texts go as UTF-8 in Japanese, the language of the games' text; an
// interrupting text first cancels what this client is saying and has queued.
#include "platform/Speech.h"

#include <cstdio>
#include <cstdlib>

#if defined(VELMORA_WITH_SPEECHD)
#include <libspeechd.h>

namespace {

SPDConnection* g_connection = nullptr;

bool Open() {
  char* error = nullptr;
  g_connection = spd_open2("velmora", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (!g_connection) {
    std::fprintf(stderr, "velmora: no speech service (speech-dispatcher): %s\n", error ? error : "it did not answer");
    std::free(error);
    return false;
  }
  spd_set_language(g_connection, "ja");
  return true;
}

void Close() {
  if (g_connection) spd_close(g_connection);
  g_connection = nullptr;
}

void Say(const std::string& utf8, bool interrupt) {
  if (!g_connection) return;
  if (interrupt) spd_cancel(g_connection);
  if (!utf8.empty()) spd_say(g_connection, SPD_TEXT, utf8.c_str());
}

}  // namespace

const SSpeechBackEnd kSystemSpeech = {Open, Close, Say};

#else

namespace {

bool Open() {
  std::fprintf(stderr, "velmora: this build has no speech service (it was built without libspeechd)\n");
  return false;
}

}  // namespace

const SSpeechBackEnd kSystemSpeech = {Open, nullptr, nullptr};

#endif
