#include "platform/sdl/SdlAudio.h"

#include "platform/sdl/SdlState.h"

#include <SDL.h>

#include <cstdio>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The sound libraries SDL loads print pages of errors on a machine without a sound card; the
// player gets one line instead ("the game plays silently"). Standard error is set aside while
// the output opens.
class CQuietStderr {
 public:
#ifndef _WIN32
  CQuietStderr() {
    std::fflush(stderr);
    saved = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~CQuietStderr() {
    if (saved < 0) return;
    ::dup2(saved, 2);
    ::close(saved);
  }

 private:
  int saved = -1;
#endif
};

// Closing SDL's audio waits for its device watcher (ALSA's looks every tenth of a second). After
// a failed open nothing of the audio is in use, so it closes on a thread of its own while the game
// starts; the thread is waited for before the audio opens again and before SDL stops.
void StartAudioClose() {
  FinishAudioClose();
  Sdl().audioCloser = std::thread([] { SDL_QuitSubSystem(SDL_INIT_AUDIO); });
}

}  // namespace

void FinishAudioClose() {
  std::thread& closer = Sdl().audioCloser;
  if (closer.joinable()) closer.join();
}

bool CSdlAudio::Open() {
  if (deviceId != 0) return true;
  FinishAudioClose();
  CQuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystemStarted = true;
  SDL_AudioSpec want{};
  want.freq = kAudioOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = kAudioOutputChannels;
  want.samples = 1024;
  want.callback = &CSdlAudio::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts if the hardware wants another format.
  deviceId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (deviceId == 0) {
    subsystemStarted = false;
    StartAudioClose();
    return false;
  }
  SetAudioDevice(&device);
  SDL_PauseAudioDevice(deviceId, 0);
  return true;
}

void CSdlAudio::Close() {
  if (deviceId != 0) {
    SDL_CloseAudioDevice(deviceId);  // waits for a running callback
    deviceId = 0;
  }
  if (GetAudioDevice() == &device) SetAudioDevice(nullptr);
  if (subsystemStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted = false;
  }
}

void CSdlAudio::Callback(void* user, uint8_t* stream, int length) {
  auto* self = static_cast<CSdlAudio*>(user);
  const int frames = length / (kAudioOutputChannels * 2);
  self->device.Mix(reinterpret_cast<int16_t*>(stream), frames);
}
