// The window build asks SDL for an audio output at start-up; on a machine without a sound device
// the open fails and the game plays silently. This is the time that costs the start, from SDL's
// audio starting to the engine going on (SDL's own driver choice, or SDL_AUDIODRIVER).
#include <benchmark/benchmark.h>

#include "platform/sdl/SdlAudio.h"

// Where the failed output is closed beside the game, the close is waited for outside the timing.
void FinishAudioClose() __attribute__((weak));

namespace {

void BM_OpenWithoutDevice(benchmark::State& state) {
  bool opened = false;
  for (auto _ : state) {
    CSdlAudio audio;
    opened = audio.Open();
    state.PauseTiming();
    audio.Close();
    if (FinishAudioClose) FinishAudioClose();
    state.ResumeTiming();
  }
  state.SetLabel(opened ? "an output opened: this machine has a sound device" : "no output");
}

}  // namespace

BENCHMARK(BM_OpenWithoutDevice)->Name("velmora/audio_open_without_device")->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
