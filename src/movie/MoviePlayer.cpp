#include "movie/MoviePlayer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "movie/MovieDecoder.h"
#include "movie/MovieSound.h"
#include "audio/AudioDevice.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "resources/PathMap.h"

CMoviePlayer::CMoviePlayer()
    : decoder(std::make_unique<CMovieDecoder>()), sound(std::make_unique<CMovieSound>()) {
  frame.assign(size_t(width) * size_t(height), 0xFF000000u);
  pending.assign(frame.size(), 0xFF000000u);
}

CMoviePlayer::~CMoviePlayer() { Close(); }

bool CMoviePlayer::Open(const char* fileName) {
  if (!fileName || !fileName[0]) return false;
  path = MapPathToDisk(fileName);
  return decoder->Open(path.c_str(), width, height);
}

void CMoviePlayer::SetNotify(uint32_t message) { notifyMessage = message; }

void CMoviePlayer::Start() {
  playing = true;
  positionMs = 0;
  endMs = 0;
  completed = false;
  completeQueued = false;
  havePending = false;
  sound->Stop();
  showing = decoder->IsOpen() && decoder->Rewind() && DecodeAhead();
  if (showing) {
    std::swap(frame, pending);
    Present();
    DecodeAhead();
    // Only the installed device: one that has gone away since it was given is not touched.
    if (soundDevice && soundDevice == GetAudioDevice()) sound->Start(soundDevice, path.c_str());
  }
  // Nothing to show: like a graph started without renderers, it runs showing nothing and never
  // completes; the player's key or click ends it.
}

void CMoviePlayer::Advance(int ms) {
  if (!playing || !showing || completed || ms <= 0) return;
  positionMs += ms;
  bool changed = false;
  while (havePending && pendingStartMs <= positionMs) {
    std::swap(frame, pending);
    changed = true;
    DecodeAhead();
  }
  if (changed) Present();
  sound->Advance(positionMs);
  // The last frame stays up for its whole length; a broken stream ends where it broke.
  if (!havePending && positionMs >= endMs) Complete();
}

bool CMoviePlayer::HandleEvents() {
  if (completeQueued) {
    completeQueued = false;
    return false;
  }
  return true;
}

void CMoviePlayer::Close() {
  playing = false;
  SetNotify(0);
  completeQueued = false;
  havePending = false;
  if (sound) sound->Stop();
  if (decoder) decoder->Close();
}

bool CMoviePlayer::SoundPlaying() const { return sound && sound->IsPlaying(); }

void CMoviePlayer::Complete() {
  if (completed) return;
  completed = true;
  completeQueued = true;
  sound->Stop();
  if (notifyMessage) PostMessage(notifyMessage, 0, 0);
}

bool CMoviePlayer::DecodeAhead() {
  int64_t startMs = 0, lengthMs = 0;
  havePending = decoder->NextFrame(pending.data(), startMs, lengthMs);
  if (havePending) {
    ++framesDecoded;
    pendingStartMs = startMs;
    endMs = std::max(endMs, startMs + lengthMs);
  }
  return havePending;
}

void CMoviePlayer::Present() {
  // Bottom-up rows: the screen's bottom row lies (height - 600 + top) rows into the frame.
  const int skipRows = height - kScreenHeight + top;
  SScreenImage image;
  image.pixels = frame.data() + size_t(skipRows) * size_t(width) + size_t(-std::min(left, 0));
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.pitch = width;
  image.bottomUp = true;
  PresentScreen(image, 0, 0, kScreenWidth, kScreenHeight);
  ++framesPresented;
}
