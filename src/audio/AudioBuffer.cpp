// One looping sound buffer of the audio device; its state is guarded by the device's lock.
#include <algorithm>

#include "audio/AudioDevice.h"

// Positions count frames in 16.16 fixed point, and step is the advance per output frame. Bytes at
// the end that fill no whole frame are never played. CreateBuffer checks the format first, which
// keeps the frame size from being zero.
CAudioBuffer::CAudioBuffer(CAudioDevice* owner, int rateIn, int channelsIn, int bitsIn,
                           uint32_t sizeIn)
    : device(owner),
      rate(rateIn),
      channels(channelsIn),
      bits(bitsIn),
      blockAlign(channelsIn * bitsIn / 8),
      size(sizeIn),
      frameCount(sizeIn / static_cast<uint32_t>(channelsIn * bitsIn / 8)),
      // 8-bit PCM is unsigned: its silence is 128.
      data(sizeIn, bitsIn == 8 ? 128 : 0),
      step(static_cast<uint32_t>((static_cast<uint64_t>(rateIn) << 16) / kAudioOutputRate)) {}

// A null device means the device went first and its list no longer exists. Otherwise the lock
// keeps Mix from reading a buffer that is being removed.
CAudioBuffer::~CAudioBuffer() {
  if (!device) return;
  std::lock_guard<std::mutex> guard(device->lock);
  auto& list = device->buffers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Hands out pointers into the data itself, in two parts when the range wraps. With size 1000,
// offset 800 and length 300, part one is 200 bytes at 800 and part two is 100 bytes at the start.
bool CAudioBuffer::Lock(uint32_t offset, uint32_t length, uint8_t** part1, uint32_t* length1,
                        uint8_t** part2, uint32_t* length2) {
  if (!device || !part1 || !length1 || length == 0 || length > size || offset >= size) {
    return false;
  }
  const uint32_t first = std::min(length, size - offset);
  *part1 = data.data() + offset;
  *length1 = first;
  const uint32_t rest = length - first;
  if (part2) *part2 = rest ? data.data() : nullptr;
  if (length2) *length2 = part2 ? rest : 0;
  return true;
}

// Nothing needs copying back; this only checks that the parts lie inside the buffer.
bool CAudioBuffer::Unlock(uint8_t* part1, uint32_t length1, uint8_t* part2, uint32_t length2) {
  const uint8_t* begin = data.data();
  const uint8_t* end = begin + size;
  const bool firstOk = part1 && part1 >= begin && part1 + length1 <= end;
  const bool secondOk = !part2 || (part2 >= begin && part2 + length2 <= end);
  return device && firstOk && secondOk;
}

bool CAudioBuffer::Play(bool loop) {
  if (!device) return false;
  std::lock_guard<std::mutex> guard(device->lock);
  // A sound that played out rests at its end and starts over; one stopped midway resumes there.
  if (!loop && position >= (static_cast<uint64_t>(frameCount) << 16)) {
    position = 0;
  }
  playing = true;
  looping = loop;
  return true;
}

bool CAudioBuffer::Stop() {
  if (!device) return false;
  std::lock_guard<std::mutex> guard(device->lock);
  playing = false;
  return true;
}

bool CAudioBuffer::IsPlaying() const {
  if (!device) return false;
  std::lock_guard<std::mutex> guard(device->lock);
  return playing;
}

bool CAudioBuffer::GetCurrentPosition(uint32_t* playCursor) const {
  if (!device || !playCursor) return false;
  std::lock_guard<std::mutex> guard(device->lock);
  // A position at the end is reported as 0, so the cursor is always a valid offset.
  const uint64_t frame = std::min<uint64_t>(position >> 16, frameCount);
  *playCursor = static_cast<uint32_t>(frame == frameCount ? 0 : frame * blockAlign);
  return true;
}

bool CAudioBuffer::SetCurrentPosition(uint32_t playCursor) {
  if (!device || playCursor >= size) return false;
  std::lock_guard<std::mutex> guard(device->lock);
  // Rounds down to a whole frame: with 4-byte frames, cursor 10 becomes frame 2, byte 8.
  position = static_cast<uint64_t>(playCursor / blockAlign) << 16;
  return true;
}

bool CAudioBuffer::SetVolume(int32_t hundredthsDb) {
  if (!device) return false;
  const int32_t v = std::clamp<int32_t>(hundredthsDb, kAudioVolumeMin, kAudioVolumeMax);
  // Computed before locking, so the mixer does not wait for it.
  const int32_t g = CAudioDevice::GainOf(v);
  std::lock_guard<std::mutex> guard(device->lock);
  volume = v;
  gain = g;
  return true;
}

int32_t CAudioBuffer::Volume() const {
  if (!device) return kAudioVolumeMin;
  std::lock_guard<std::mutex> guard(device->lock);
  return volume;
}
