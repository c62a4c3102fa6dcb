/*
 * Times the sound path piece by piece: mixing playing buffers for one tick, refilling a segment
 * from a wave or Ogg file, and opening a long low-rate wave. The cases that read files call
 * MakeSounds first, which writes the test sounds into a new temporary directory and makes that the
 * working directory, so the bare file names used later resolve there. They need sox and oggenc on
 * the path and are skipped with an error otherwise; the mixing case needs neither. The segment
 * cases keep one open reader through all iterations, while the long wave is opened anew in each.
 */
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioDevice.h"
#include "sound/MemorySource.h"
#include "sound/OggStream.h"
#include "sound/WaveReader.h"

namespace {

// Test sounds made once by sox and oggenc in a scratch directory.
bool MakeSounds() {
  // Only success is remembered: after a failure the next case tries again in another new
  // directory.
  static bool made = false;
  if (made) return true;
  char pattern[] = "/tmp/sound_bench.XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) return false;
  // The chain stops at the first command that fails, and oggenc comes last because it encodes the
  // st.wav made just before it.
  made = std::system("sox -D -n -r 44100 -c 1 -b 16 mono.wav synth 10 sine 440 2>/dev/null") == 0 &&
         std::system("sox -D -n -r 22050 -c 1 -b 8 -e unsigned-integer low.wav synth 10 sine 440 2>/dev/null") == 0 &&
         std::system("sox -D -n -r 44100 -c 2 -b 16 st.wav synth 10 sine 440 2>/dev/null") == 0 &&
         std::system("oggenc -Q -o music.ogg st.wav 2>/dev/null") == 0;
  return made;
}

void BM_MixFourChannelsOneTick(benchmark::State& state) {
  CAudioDevice device;
  std::vector<std::unique_ptr<CAudioBuffer>> buffers;
  for (int channels : {1, 2, 1, 1}) {
    // Room for two seconds of 16-bit sound: 176400 bytes for a mono buffer, 352800 for the stereo
    // one.
    buffers.push_back(device.CreateBuffer(44100, channels, 16, 2 * 44100 * 2 * channels));
    buffers.back()->SetVolume(-249);
    buffers.back()->Play(true);
  }
  // Two samples, left and right, for each output frame.
  std::vector<int16_t> out(2 * kAudioFramesPerTick);
  for (auto _ : state) {
    device.Mix(out.data(), kAudioFramesPerTick);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kAudioFramesPerTick);
}
BENCHMARK(BM_MixFourChannelsOneTick);

void WaveSegment(benchmark::State& state, const char* file) {
  if (!MakeSounds()) {
    state.SkipWithError("sox failed");
    return;
  }
  CWaveReader reader;
  if (!reader.OpenWave(file, {44100, 1, PcmSampleS16})) {
    state.SkipWithError("open failed");
    return;
  }
  reader.RewindWave(0);
  // A quarter of a second: 22050 bytes are 11025 mono 16-bit samples at 44100 Hz. The ten-second
  // file holds 40 such segments, so longer runs read past its end.
  std::vector<uint8_t> segment(22050);
  // Set once and passed by address to every read, so a change made by one read carries over to the
  // next.
  uint8_t loops = 255;
  for (auto _ : state) {
    reader.ReadWave(segment.data(), 22050, &loops);
    benchmark::DoNotOptimize(segment.data());
  }
  state.SetBytesProcessed(state.iterations() * 22050);
}
void BM_WaveSegmentFromDisk(benchmark::State& state) { WaveSegment(state, "mono.wav"); }
// mono.wav already has the requested format; low.wav has half the rate and 8-bit samples, so a
// segment of 11025 samples comes from about 5512 source bytes.
void BM_WaveSegmentConverted(benchmark::State& state) { WaveSegment(state, "low.wav"); }
BENCHMARK(BM_WaveSegmentFromDisk);
BENCHMARK(BM_WaveSegmentConverted);

void BM_OggMusicSegment(benchmark::State& state) {
  if (!MakeSounds()) {
    state.SkipWithError("sox failed");
    return;
  }
  COggStream stream({44100, 2, PcmSampleS16});
  if (!stream.OpenFile("music.ogg")) {
    state.SkipWithError("open failed");
    return;
  }
  // Again a quarter of a second, since a stereo 16-bit frame takes 4 bytes: 44100 / 4 = 11025
  // frames.
  std::vector<uint8_t> segment(44100);
  uint8_t loops = 255;
  for (auto _ : state) {
    stream.ReadSegment(segment.data(), 44100, &loops);
    benchmark::DoNotOptimize(segment.data());
  }
  state.SetBytesProcessed(state.iterations() * 44100);
}
BENCHMARK(BM_OggMusicSegment);

// A looped music file of a single sample: one segment refill repeats it 11025 times.
void BM_OggOneSampleLoopSegment(benchmark::State& state) {
  // MakeSounds must come first, as it sets the directory one.wav and one.ogg are written to. The
  // library may call this function several times to settle the iteration count, and the files are
  // then simply made again.
  if (!MakeSounds() || std::system("sox -R -D -n -r 44100 -c 2 -b 16 one.wav synth 1s square 440") != 0 ||
      std::system("oggenc -Q -o one.ogg one.wav") != 0) {
    state.SkipWithError("sox or oggenc failed");
    return;
  }
  COggStream stream({44100, 2, PcmSampleS16});
  if (!stream.OpenFile("one.ogg")) {
    state.SkipWithError("open failed");
    return;
  }
  std::vector<uint8_t> segment(44100);
  uint8_t loops = 255;
  for (auto _ : state) {
    stream.ReadSegment(segment.data(), 44100, &loops);
    benchmark::DoNotOptimize(segment.data());
  }
  state.SetBytesProcessed(state.iterations() * 44100);
}
BENCHMARK(BM_OggOneSampleLoopSegment);

// Half an hour of 8-bit 1 kHz mono (2 MB) opened on the music channel and its buffer filled, as
// a play does; peakRssMB is the process's largest resident size so far.
void BM_OpenLongConvertedWave(benchmark::State& state) {
  // One second plus 1999 repeats gives 2000 seconds. Converted whole to 44100 Hz stereo 16-bit
  // that would be 2000 x 176400 bytes, about 353 MB, which is what the memory counter would
  // reveal.
  if (!MakeSounds() ||
      std::system("sox -R -D -n -r 1000 -c 1 -b 8 -e unsigned-integer long.wav synth 1 sine 50 repeat 1999") != 0) {
    state.SkipWithError("sox failed");
    return;
  }
  // Two seconds in the requested format, allocated once so that the timing covers the reader and
  // not this buffer.
  std::vector<uint8_t> buffer(8 * 44100);
  for (auto _ : state) {
    CWaveReader reader;
    if (!reader.OpenWave("long.wav", {44100, 2, PcmSampleS16})) {
      state.SkipWithError("open failed");
      return;
    }
    reader.RewindWave(0);
    uint8_t loops = 255;
    reader.ReadWave(buffer.data(), uint32_t(buffer.size()), &loops);
    benchmark::DoNotOptimize(buffer.data());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in kilobytes, so 51200 becomes 50. The peak never falls, so cases run
  // earlier in the process count towards it.
  state.counters["peakRssMB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_OpenLongConvertedWave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
