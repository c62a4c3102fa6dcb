/*
 * Streams PCM through the resampler's table and appends the 16-bit result to the caller's vector.
 * Open has to succeed first. Convert then cuts its input into pieces, widens packed 24-bit samples
 * and passes each piece to Run, which makes room in the output and trims it again. Drain sends a
 * null input through the same Run to fetch the held-back tail.
 */
#include "audio/PcmConverter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "audio/Resampler.h"

bool CPcmConverter::Open(const SPcmFormat& source, const SPcmFormat& target) {
  Close();
  if (source.channels < 1 || source.channels > 8 || source.rate < 1000 || source.rate > 384000 ||
      target.channels < 1 || target.channels > 2 || target.sample != PcmSampleS16) {
    return false;
  }
  resampler = Resampler();
  if (!resampler) return false;
  context = resampler->open(&source, &target);
  if (!context) return false;
  from = source;
  to = target;
  return true;
}

void CPcmConverter::Close() {
  // A context exists only after Open has found the table, so resampler is not null here, and a
  // converter that was never opened passes through.
  if (context) resampler->close(context);
  context = nullptr;
}

bool CPcmConverter::Convert(const uint8_t* in, uint32_t frames, std::vector<uint8_t>& out) {
  if (!context || (!in && frames)) return false;
  // Large inputs go in pieces so that no count overflows an int.
  constexpr uint32_t kPiece = 1u << 16;
  while (frames > 0) {
    const uint32_t n = frames < kPiece ? frames : kPiece;
    const uint8_t* piece = in;
    if (from.sample == PcmSampleS24) {
      const size_t samples = static_cast<size_t>(n) * from.channels;
      widened.resize(samples * 4);
      for (size_t i = 0; i < samples; ++i) {
        // The sample fills the upper three bytes of a little-endian 32-bit one, which keeps its
        // sign: 56 34 12 becomes 00 56 34 12, that is 0x12345600.
        widened[4 * i] = 0;
        widened[4 * i + 1] = in[3 * i];
        widened[4 * i + 2] = in[3 * i + 1];
        widened[4 * i + 3] = in[3 * i + 2];
      }
      piece = widened.data();
    }
    if (!Run(piece, static_cast<int>(n), out)) return false;
    in += static_cast<size_t>(n) * from.BlockAlign();
    frames -= n;
  }
  return true;
}

bool CPcmConverter::Drain(std::vector<uint8_t>& out) {
  if (!context) return false;
  const bool ok = Run(nullptr, 0, out);
  // After a flush the resampler starts a new stream.
  resampler->restart(context);
  return ok;
}

bool CPcmConverter::Run(const uint8_t* in, int frames, std::vector<uint8_t>& out) {
  const int capacity = resampler->outputRoom(context, frames);
  if (capacity < 0) return false;
  if (capacity == 0) return true;
  const size_t block = static_cast<size_t>(to.BlockAlign());
  const size_t old = out.size();
  out.resize(old + static_cast<size_t>(capacity) * block);
  const int produced = resampler->convert(context, out.data() + old, capacity, in, frames);
  if (produced < 0) {
    out.resize(old);
    return false;
  }
  // The capacity is only an upper bound, so the vector is cut back to the frames really written.
  out.resize(old + static_cast<size_t>(produced) * block);
  return true;
}

size_t SConvertedBytes::Take(uint8_t* out, size_t n) {
  n = std::min(n, bytes.size() - start);
  if (out) std::memcpy(out, bytes.data() + start, n);
  start += n;
  return n;
}
