// The SDL driver table: SDL's window and events, its message boxes, its audio output pulling
// the mixer, the real clock and timer thread, and the single-instance lock.
#include <memory>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackEnd.h"
#include "platform/sdl/SdlState.h"

namespace {

// The open output lives from openAudio to closeAudio.
bool OpenAudio() {
  std::unique_ptr<CSdlAudio>& audio = Sdl().audio;
  if (!audio) audio = std::make_unique<CSdlAudio>();
  if (audio->Open()) return true;
  audio.reset();
  return false;
}

void CloseAudio() {
  Sdl().audio.reset();
  FinishAudioClose();
}

}  // namespace

const SPlatformDriver kSdlDriver = {
    "sdl", StartSdl, StopSdl, &kSdlWindowBackEnd, ShowSdlBox, OpenAudio, CloseAudio,
    /*manualTimer=*/false, AcquireInstanceLock, &kSystemSpeech,
};
