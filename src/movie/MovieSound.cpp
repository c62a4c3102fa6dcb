/*
 * Streams a movie's track into a looping device buffer used as a ring. Start writes the lead and
 * only then plays; Advance turns the video position into a frame count and has Fill write up to
 * that count plus the lead. framesWritten counts from the start of the track and, modulo the
 * buffer length, gives the next write offset, so the play cursor is not read here.
 */
#include "movie/MovieSound.h"

#include <algorithm>
#include <cstring>

#include "audio/AudioDevice.h"

namespace {

constexpr int kFrameBytes = kAudioOutputChannels * 2;

// Zero and negative positions give 0, so the cast cannot wrap to a huge count; at 44100 Hz, 40 ms
// gives 1764 frames.
uint64_t FramesAt(int64_t ms) {
  return ms <= 0 ? 0 : static_cast<uint64_t>(ms) * kAudioOutputRate / 1000;
}

}  // namespace

CMovieSound::~CMovieSound() { Stop(); }

bool CMovieSound::Start(CAudioDevice* device, const char* path) {
  Stop();
  if (!device || !path || !track.Open(path)) return false;
  buffer = device->CreateBuffer(kAudioOutputRate, kAudioOutputChannels, 16,
                                static_cast<uint32_t>(kBufferFrames * kFrameBytes));
  if (!buffer || !Fill(kLeadFrames) || !buffer->SetCurrentPosition(0) || !buffer->Play(true)) {
    Stop();
    return false;
  }
  return true;
}

void CMovieSound::Advance(int64_t positionMs) {
  // A repeated or earlier position writes nothing, because Fill only runs while framesWritten is
  // below its target.
  if (buffer) Fill(FramesAt(positionMs) + kLeadFrames);
}

void CMovieSound::Stop() {
  if (buffer) buffer->Stop();
  buffer.reset();
  track.Close();
  framesWritten = 0;
}

// Writes the track (silence after its end) from framesWritten up to `upTo`.
bool CMovieSound::Fill(uint64_t upTo) {
  while (framesWritten < upTo) {
    // Never more than the buffer's length minus the lead: the cursor's region stays untouched.
    const uint64_t wanted = std::min<uint64_t>(upTo - framesWritten, kBufferFrames - kLeadFrames);
    const int frames = static_cast<int>(wanted);
    scratch.resize(size_t(frames) * kAudioOutputChannels);
    const int got = track.Read(scratch.data(), frames);
    // Read comes up short at the end of the track; zeroing the rest overwrites old sound that the
    // loop would otherwise repeat.
    std::fill(scratch.begin() + ptrdiff_t(got) * kAudioOutputChannels, scratch.end(), int16_t(0));
    const uint32_t offset = static_cast<uint32_t>((framesWritten % kBufferFrames) * kFrameBytes);
    uint8_t* part1 = nullptr;
    uint8_t* part2 = nullptr;
    uint32_t length1 = 0, length2 = 0;
    const uint32_t bytes = static_cast<uint32_t>(frames * kFrameBytes);
    if (!buffer->Lock(offset, bytes, &part1, &length1, &part2, &length2)) return false;
    const uint8_t* source = reinterpret_cast<const uint8_t*>(scratch.data());
    std::memcpy(part1, source, length1);
    // A range that crosses the end of the ring comes back in two parts, the second continuing
    // where the first stopped in scratch.
    if (part2 && length2) std::memcpy(part2, source + length1, length2);
    buffer->Unlock(part1, length1, part2, length2);
    framesWritten += static_cast<uint64_t>(frames);
  }
  return true;
}
