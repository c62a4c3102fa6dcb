/*
 * Plays one sound at a time through a looping device buffer that a thread keeps filled.
 * CreateBuffer comes first, then StartThread; PlayWave or PlayOgg fills the whole buffer and
 * starts it, and Service then refills each segment the play cursor has left. The recursive guard
 * protects the buffer, source and volumes, while wakeLock with wake only puts the thread to sleep
 * and rouses it. Thread start, thread end and the end of a sound are reported as messages.
 */
#include "sound/SoundChannel.h"

#include <chrono>
#include <cmath>

#include "platform/MessageQueue.h"
#include "platform/Messages.h"

namespace {

// Short against the two seconds the buffer holds, so segments are refilled well before the cursor
// comes round again.
constexpr auto kServicePeriod = std::chrono::milliseconds(20);

}  // namespace

CSoundChannel::CSoundChannel(CAudioDevice* owner) : device(owner) {}

CSoundChannel::~CSoundChannel() {
  // Joined before guard is taken: Service needs guard, so holding it here could block the join
  // forever. The flag is set under wakeLock so that a thread just about to sleep cannot miss it.
  if (thread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(wakeLock);
      stopRequest = true;
    }
    wake.notify_all();
    thread.join();  // the thread clears running as its last act
  }
  std::lock_guard<std::recursive_mutex> lock(guard);
  waveReader.Close();
  buffer.reset();
}

bool CSoundChannel::CreateBuffer(int rate, int channels, int bits) {
  std::lock_guard<std::recursive_mutex> lock(guard);
  buffer.reset();
  bufferSize = 0;
  if (!device) return false;
  const int blockAlign = channels * bits / 8;
  // Room for two seconds: 44100 Hz, 2 channels and 16 bits give 4 bytes a frame and 352800 bytes.
  const int size = 2 * rate * blockAlign;
  buffer = device->CreateBuffer(rate, channels, bits, static_cast<uint32_t>(size));
  if (!buffer) return false;
  bufferSize = size;
  format.rate = rate;
  format.channels = channels;
  format.sample = bits == 8 ? PcmSampleU8 : PcmSampleS16;
  return true;
}

void CSoundChannel::StartThread() {
  if (thread.joinable()) return;
  std::unique_lock<std::mutex> lock(wakeLock);
  thread = std::thread([this] { ThreadMain(); });
  // The start notification is queued before the engine goes on, so that it always comes first.
  wake.wait(lock, [this] { return running.load(); });
}

void CSoundChannel::ThreadMain() {
  {
    std::lock_guard<std::mutex> lock(wakeLock);
    stopRequest = false;
    running = true;
    PostMessage(MsgSoundState, reinterpret_cast<uintptr_t>(this), kSoundThreadStarted);
  }
  wake.notify_all();
  while (Service()) {
    std::unique_lock<std::mutex> lock(wakeLock);
    // A playing channel is refilled every 20 ms; an idle one sleeps until it is started.
    if (streaming) {
      wake.wait_for(lock, kServicePeriod, [this] { return stopRequest.load(); });
    } else {
      wake.wait(lock, [this] { return stopRequest.load() || streaming.load(); });
    }
  }
  // Posted before running is cleared: the channel still exists when it is queued.
  PostMessage(MsgSoundState, reinterpret_cast<uintptr_t>(this), kSoundThreadEnded);
  running = false;
}

// False only on a stop request; an idle channel returns true and the thread goes back to sleep.
bool CSoundChannel::Service() {
  if (stopRequest) return false;
  std::lock_guard<std::recursive_mutex> lock(guard);
  if (!playing || !buffer) return true;
  uint32_t cursor = 0;
  buffer->GetCurrentPosition(&cursor);
  const uint32_t segment = static_cast<uint32_t>(SegmentSize());
  const uint8_t current = static_cast<uint8_t>(std::min<uint32_t>(cursor / segment, kSoundSegments - 1));
  // The segment being played is left alone: with nextSegment 0 and the cursor in segment 1, only
  // segment 0 is refilled.
  while (nextSegment != current) {
    segmentFlags[nextSegment] = FillSegment(nextSegment);
    nextSegment = static_cast<uint8_t>((nextSegment + 1) % kSoundSegments);
  }
  bool any = false;
  for (bool flag : segmentFlags) any = any || flag;
  // One silent segment is not the end, since earlier ones may still hold sound. Only when every
  // flag is false has the last of it been played.
  if (!any) {
    PostMessage(MsgSoundState, reinterpret_cast<uintptr_t>(this), kSoundPlayedOut);
    Stop();
  }
  return true;
}

bool CSoundChannel::FillSegment(int segment) {
  std::lock_guard<std::recursive_mutex> lock(guard);
  if (!buffer || segment < 0 || segment >= kSoundSegments) return false;
  const uint32_t size = static_cast<uint32_t>(SegmentSize());
  uint8_t* part1 = nullptr;
  uint8_t* part2 = nullptr;
  uint32_t length1 = 0;
  uint32_t length2 = 0;
  // The locked range may come back in two parts, which are filled in playing order. Reading counts
  // loopCount down, so it carries over from segment to segment.
  if (!buffer->Lock(static_cast<uint32_t>(segment) * size, size, &part1, &length1, &part2, &length2)) {
    return false;
  }
  auto read = [&](uint8_t* p, uint32_t n) {
    switch (kind) {
      case kSourceWave: return waveReader.ReadWave(p, n, &loopCount);
      case kSourceOgg: return decoder ? decoder->ReadSegment(p, n, &loopCount) : false;
      default: return true;
    }
  };
  bool result = read(part1, length1);
  if (part2 && length2 && result) result = read(part2, length2);
  buffer->Unlock(part1, length1, part2, length2);
  return result;
}

void CSoundChannel::FillAll() {
  for (int i = 0; i < kSoundSegments; ++i) segmentFlags[i] = FillSegment(i);
  // Matches Start, which puts the cursor at 0: nothing is refilled until segment 0 has been
  // played.
  nextSegment = 0;
}

bool CSoundChannel::PlayWave(const char* fileName, uint8_t loops) {
  std::lock_guard<std::recursive_mutex> lock(guard);
  if (!buffer) return false;
  kind = kSourceWave;
  loopCount = loops;
  buffer->Stop();
  if (!waveReader.OpenWave(fileName, format)) return false;
  waveReader.RewindWave(0);
  FillAll();
  Start();
  return true;
}

// The stream is kept as a bare pointer and not freed here, so it must outlive its use by the
// thread. Stop leaves the volume at 0; the caller has to set it again for the sound to be heard.
bool CSoundChannel::PlayOgg(COggStream* stream, uint8_t loops) {
  std::lock_guard<std::recursive_mutex> lock(guard);
  if (!buffer) return false;
  decoder = stream;
  kind = kSourceOgg;
  loopCount = loops;
  Stop();
  FillAll();
  Start();
  return true;
}

void CSoundChannel::Start() {
  std::lock_guard<std::recursive_mutex> lock(guard);
  if (!buffer) return;
  playing = true;
  paused = false;
  buffer->SetCurrentPosition(0);
  buffer->Play(true);
  {
    // Taken inside guard; the thread never holds the two the other way round, as Service has
    // released guard before the thread locks wakeLock. Without this lock an idle thread could miss
    // the start.
    std::lock_guard<std::mutex> wakeGuard(wakeLock);
    streaming = true;
  }
  wake.notify_all();
}

void CSoundChannel::Stop() {
  std::lock_guard<std::recursive_mutex> lock(guard);
  if (!buffer) return;
  // Silenced first; the lock keeps any refill out until the source is closed.
  SetVolume(0);
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  waveReader.Close();
  playing = false;
  paused = false;
  streaming = false;
}

// Playing and streaming stay set and the cursor is not moved, so the sound goes on where it was.
void CSoundChannel::Pause(bool pause) {
  std::lock_guard<std::recursive_mutex> lock(guard);
  if (!buffer) return;
  if (pause) {
    buffer->Stop();
  } else {
    buffer->Play(true);
  }
  paused = pause;
}

int32_t CSoundChannel::Attenuation(int master, int volume) {
  // In floating point from the start: a master volume from a hand-edited settings file may be
  // anywhere in the 32-bit range.
  const double x = double(master) * double(volume) * 0.01;
  if (master == 0 || x <= 0) return kAudioVolumeMin;
  if (x >= 100) return kAudioVolumeMax;
  // Hundredths of a decibel: master 100 with volume 50 gives x = 50 and -602, master 50 with
  // volume 50 gives x = 25 and -1204.
  return static_cast<int32_t>(2000.0 * std::log10(x / 100.0));  // truncated toward zero
}

bool CSoundChannel::SetVolume(int volume) {
  std::lock_guard<std::recursive_mutex> lock(guard);
  if (!buffer) return false;
  if (volume >= 100) volume = 100;
  // Remembered unscaled, so that SetChannelVolume can apply a new master to it.
  currentVolume = volume;
  return buffer->SetVolume(Attenuation(channelVolume, volume));
}

bool CSoundChannel::SetChannelVolume(int volume) {
  std::lock_guard<std::recursive_mutex> lock(guard);
  if (!buffer) return false;
  channelVolume = volume;
  return SetVolume(currentVolume);
}

// The thread can stop the channel by itself, so the getters lock too; they may wait while a refill
// is decoding.
bool CSoundChannel::IsPlaying() const {
  std::lock_guard<std::recursive_mutex> lock(guard);
  return playing;
}

bool CSoundChannel::IsPaused() const {
  std::lock_guard<std::recursive_mutex> lock(guard);
  return paused;
}

int CSoundChannel::CurrentVolume() const {
  std::lock_guard<std::recursive_mutex> lock(guard);
  return currentVolume;
}

int CSoundChannel::ChannelVolume() const {
  std::lock_guard<std::recursive_mutex> lock(guard);
  return channelVolume;
}

// The loops still left, not the number the sound was started with; 255 stays 255 for an endless
// Ogg sound.
uint8_t CSoundChannel::LoopCount() const {
  std::lock_guard<std::recursive_mutex> lock(guard);
  return loopCount;
}

uint8_t CSoundChannel::Kind() const {
  std::lock_guard<std::recursive_mutex> lock(guard);
  return kind;
}

