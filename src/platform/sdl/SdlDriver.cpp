// The SDL driver table: SDL's window and events, its message boxes, its audio output pulling
// the mixer, the real clock and timer thread, and the single-instance lock.
#include <memory>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackEnd.h"

namespace {

// The open output; it lives from openAudio to closeAudio.
std::unique_ptr<CSdlAudio> g_audio;

bool OpenAudio() {
  if (!g_audio) g_audio = std::make_unique<CSdlAudio>();
  if (g_audio->Open()) return true;
  g_audio.reset();
  return false;
}

void CloseAudio() {
  g_audio.reset();
  FinishAudioClose();
}

}  // namespace

const SPlatformDriver kSdlDriver = {
    "sdl", StartSdl, StopSdl, &kSdlWindowBackEnd, ShowSdlBox, OpenAudio, CloseAudio,
    /*manualTimer=*/false, AcquireInstanceLock, &kSystemSpeech,
};
