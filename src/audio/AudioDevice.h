#pragma once
// The audio device of the engine: looping sound buffers, each with its own PCM format, play
// cursor and attenuation, mixed into one 44100 Hz 16-bit stereo output stream. The output is the
// saturated sum of the playing buffers, each scaled by its attenuation; a mono buffer sounds at
// full level on both output channels (the centre position).
//
// The mixer is the same for both back ends: the window build pulls the mix from its audio
// callback (platform/sdl/SdlAudio.h), the headless build advances it explicitly with the virtual
// clock (platform/headless/AudioVirtualOutput.h). A back end installs its device with
// SetAudioDevice; the sound system finds it with GetAudioDevice.
//
// Thread use: buffers may be locked, filled and queried from any thread (the sound streaming
// threads do); the mixer runs on the back end's thread. All buffer state is guarded by the
// device's lock. The bytes handed out by Lock are written without the lock, so a caller only
// writes regions the play cursor is not in, as the streaming channels do.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

enum : int {
  kAudioOutputRate = 44100,
  kAudioOutputChannels = 2,
  kAudioFramesPerTick = 1764,  // 40 ms of output at 44100 Hz
  kAudioVolumeMin = -10000,    // hundredths of a decibel: silence
  kAudioVolumeMax = 0,         // full level
};

class CAudioDevice;

class CAudioBuffer {
 public:
  CAudioBuffer(const CAudioBuffer&) = delete;
  CAudioBuffer& operator=(const CAudioBuffer&) = delete;
  ~CAudioBuffer();  // leaves the mixer

  // Hands out the region [offset, offset + length) of the buffer, wrapping at its end: the first
  // part, and a second part from offset 0 when the region wraps (else null and 0). False for an
  // empty region, a region longer than the buffer or an offset outside it.
  bool Lock(uint32_t offset, uint32_t length, uint8_t** part1, uint32_t* length1, uint8_t** part2,
            uint32_t* length2);
  bool Unlock(uint8_t* part1, uint32_t length1, uint8_t* part2, uint32_t length2);

  // Starts mixing from the play cursor; a looping buffer wraps at its end, another one stops there.
  bool Play(bool looping);
  bool Stop();  // the cursor stays where it is
  bool IsPlaying() const;

  bool GetCurrentPosition(uint32_t* playCursor) const;  // in bytes, a whole frame
  bool SetCurrentPosition(uint32_t playCursor);         // false beyond the end

  // Attenuation in hundredths of a decibel, clamped to kAudioVolumeMin..kAudioVolumeMax.
  bool SetVolume(int32_t hundredthsDb);
  int32_t Volume() const;

  uint32_t Size() const { return size; }
  int Rate() const { return rate; }
  int Channels() const { return channels; }
  int Bits() const { return bits; }
  int BlockAlign() const { return blockAlign; }

 private:
  friend class CAudioDevice;
  CAudioBuffer(CAudioDevice* device, int rate, int channels, int bits, uint32_t size);

  CAudioDevice* device;
  int rate;
  int channels;
  int bits;
  int blockAlign;
  uint32_t size;
  uint32_t frameCount;
  std::vector<uint8_t> data;
  // Guarded by the device's lock:
  bool playing = false;
  bool looping = false;
  uint64_t position = 0;  // frames, 16.16 fixed point, so buffers of another rate step evenly
  uint32_t step = 0;      // 16.16 frames of this buffer per output frame
  int32_t volume = kAudioVolumeMax;
  int32_t gain = 65536;  // linear 16.16 factor of the attenuation
};

class CAudioDevice {
 public:
  CAudioDevice() = default;
  CAudioDevice(const CAudioDevice&) = delete;
  CAudioDevice& operator=(const CAudioDevice&) = delete;
  ~CAudioDevice();

  // A buffer of the given PCM format (1 or 2 channels, 8 or 16 bits, 8000..192000 Hz) and size in
  // bytes (at least one frame), silent, stopped, cursor 0, full level. Null for any other format.
  std::unique_ptr<CAudioBuffer> CreateBuffer(int rate, int channels, int bits, uint32_t size);

  // One user at a time, as the original device's exclusive level: false while another holds it.
  bool Acquire();
  void Release();

  // Mixes `frames` output frames (interleaved left, right) of every playing buffer and moves
  // their play cursors on. Called by the back end.
  void Mix(int16_t* out, int frames);

  // A function the headless output calls after each mix, on its own thread, so that the sound
  // sources refill their buffers in step with the virtual clock. Set and called on the engine
  // thread only.
  void SetServiceHook(std::function<void()> hook) { serviceHook = std::move(hook); }
  void RunServiceHook() {
    if (serviceHook) serviceHook();
  }

  // Attenuation in hundredths of a decibel to the 16.16 linear factor the mixer uses.
  static int32_t GainOf(int32_t hundredthsDb);

 private:
  friend class CAudioBuffer;
  mutable std::mutex lock;
  std::vector<CAudioBuffer*> buffers;
  std::vector<int32_t> accumulator;
  bool acquired = false;
  std::function<void()> serviceHook;
};

// The device the running back end has opened, or null (no audio output: sound is unavailable).
void SetAudioDevice(CAudioDevice* device);
CAudioDevice* GetAudioDevice();

// Whether a device that could not be opened is shown in a message box when the sound starts.
// The Windows build keeps the box of its sound service; on Linux and in the browser the front end
// says it in one terminal line and the game plays silently.
#ifdef _WIN32
inline constexpr bool kAudioFailureShowsBox = true;
#else
inline constexpr bool kAudioFailureShowsBox = false;
#endif
