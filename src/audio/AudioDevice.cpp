// The mixer shared by the window and the headless back ends.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "audio/AudioDevice.h"
#include "platform/PlatformState.h"

namespace {

// Brings both formats to the signed 16-bit range: 8-bit 0 gives -32768, 128 gives 0 and 255 gives
// 32512. 16-bit samples are read low byte first.
int32_t ReadSample(const uint8_t* p, int bits) {
  if (bits == 8) {
    return (static_cast<int32_t>(p[0]) - 128) * 256;
  }
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// A gain of 65536 leaves the sample as it is; 32768 halves it.
int32_t Scale(int32_t sample, int32_t gain) {
  return static_cast<int32_t>((static_cast<int64_t>(sample) * gain) >> 16);
}

}  // namespace

// The device in use is the platform's: the back end that opened the output set it there.
void SetAudioDevice(CAudioDevice* device) { CurrentPlatform().audioDevice.store(device); }

CAudioDevice* GetAudioDevice() { return CurrentPlatform().audioDevice.load(); }

CAudioDevice::~CAudioDevice() {
  std::lock_guard<std::mutex> guard(lock);
  for (CAudioBuffer* buffer : buffers) {
    // Buffers may outlive the device; with a null device their calls fail instead of reaching it.
    buffer->device = nullptr;
  }
  buffers.clear();
  CAudioDevice* self = this;
  // Cleared only if this device is still the current one, so a successor stays in place.
  CurrentPlatform().audioDevice.compare_exchange_strong(self, nullptr);
}

int32_t CAudioDevice::GainOf(int32_t hundredthsDb) {
  if (hundredthsDb <= kAudioVolumeMin) return 0;
  if (hundredthsDb >= kAudioVolumeMax) return 65536;
  // 2000 hundredths of a decibel are a factor of ten: -2000 gives 6554 by this formula.
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, hundredthsDb / 2000.0)));
}

std::unique_ptr<CAudioBuffer> CAudioDevice::CreateBuffer(int rate, int channels, int bits,
                                                         uint32_t size) {
  if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 8000 || rate > 192000) {
    return nullptr;
  }
  const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
  // At least one whole frame is required, since Mix takes positions modulo the buffer's length.
  if (size < blockAlign || size > (1u << 28)) {
    return nullptr;
  }
  std::unique_ptr<CAudioBuffer> buffer(new CAudioBuffer(this, rate, channels, bits, size));
  std::lock_guard<std::mutex> guard(lock);
  // The list only borrows the pointer: the caller owns the buffer, whose destructor takes it off
  // again.
  buffers.push_back(buffer.get());
  return buffer;
}

bool CAudioDevice::Acquire() {
  std::lock_guard<std::mutex> guard(lock);
  // One holder at a time; a second caller is refused at once rather than made to wait.
  if (acquired) return false;
  acquired = true;
  return true;
}

void CAudioDevice::Release() {
  std::lock_guard<std::mutex> guard(lock);
  acquired = false;
}

// Writes frames stereo pairs, so out needs room for twice that many samples. Without playing
// buffers it writes silence.
void CAudioDevice::Mix(int16_t* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard<std::mutex> guard(lock);
  accumulator.assign(static_cast<size_t>(frames) * 2, 0);
  for (CAudioBuffer* b : buffers) {
    if (!b->playing) {
      continue;
    }
    const uint64_t end = static_cast<uint64_t>(b->frameCount) << 16;
    for (int i = 0; i < frames; ++i) {
      if (b->position >= end) {
        if (!b->looping) {
          b->playing = false;
          b->position = end;
          break;
        }
        // The remainder keeps the overshoot: in a 100-frame loop, position 100.5 goes on at 0.5,
        // so the loop does not drift.
        b->position %= end;
      }
      const uint8_t* p = b->data.data() + (b->position >> 16) * b->blockAlign;
      const int32_t left = ReadSample(p, b->bits);
      const int32_t right = b->channels == 2 ? ReadSample(p + b->bits / 8, b->bits) : left;
      accumulator[2 * i] += Scale(left, b->gain);
      accumulator[2 * i + 1] += Scale(right, b->gain);
      // There is no interpolation: a step of 32768 plays each frame twice.
      b->position += b->step;
    }
    if (b->looping && b->position >= end) {
      b->position %= end;
    }
  }
  for (size_t i = 0; i < accumulator.size(); ++i) {
    // Clamped only after summing, so loud sounds that cancel each other are not cut; a sum of
    // 40000 becomes 32767.
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(accumulator[i], -32768, 32767));
  }
}
