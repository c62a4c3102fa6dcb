// One timer tick of the frame: the layers' tick, the composition of the changed rectangle from
// all 50 layers into the screen, and the presentation copy of that rectangle into a window
// buffer, in microseconds per tick. The worst tick runs on pools of 1 to 8 threads beside the
// bound memory sets it: a copy of the bytes it reads and writes, on the same threads, alone and
// taking turns with the tick (their ratio, both under the same load of the machine). The area
// cases show where drawing in bands starts to pay (the composition's threshold).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/TextStyle.h"
#include "layers/BandWorkers.h"
#include "layers/Compose.h"
#include "layers/Layer.h"
#include "platform/Window.h"

namespace {

// The window: a bottom-up copy of the presented rectangle.
std::vector<uint32_t> gWindow(800 * 600);

void CopyToWindow(const SScreenImage& s, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y) {
    const int row = s.bottomUp ? s.height - 1 - y : y;
    std::memcpy(&gWindow[size_t(row) * 800 + left], s.pixels + size_t(row) * s.pitch + left,
                size_t(right - left) * 4);
  }
}

// A picture with per-pixel alpha: an opaque body with a soft, half-transparent edge band.
void Picture(CSurface& s, int w, int h, uint32_t rgb, bool partialEverywhere) {
  s.Create(w, h);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = s.PixelRow(0, y, w);
    for (int x = 0; x < w; ++x) {
      uint32_t a = partialEverywhere ? uint32_t(32 + (x + y) % 192)
                                     : (x < 16 || x >= w - 16 || y < 16) ? 128u : 255u;
      row[x] = a << 24 | rgb;
    }
  }
  s.SetVisible(true);
  s.alpha = 255;
}

struct SBenchScene {
  SBenchScene() {
    static SWindowBackEnd backEnd;
    backEnd.present = CopyToWindow;
    SetWindowBackEnd(&backEnd);
    CreateMainWindow(800, 600, "velmora");
    screen.Create(800, 600);
    screen.alpha = 255;
    screen.SetAlphaChannel(false);
    for (int i = 1; i <= kLayerCount; ++i) {
      owned[i] = std::make_unique<CLayer>(i);
      layers[i] = owned[i].get();
    }
  }
  CSurface screen;
  std::unique_ptr<CLayer> owned[kLayerCount + 1];
  CLayer* layers[kLayerCount + 1] = {};
};

void TickAll(SBenchScene& scene) { benchmark::DoNotOptimize(TickLayers(scene.layers)); }

int ThreadsArg(const benchmark::State& state, int index) { return int(state.range(index)); }

// Background, two characters with per-pixel alpha, the message window with a line of text, the
// name plate and the pulsing wait icon; each tick one more character of the line is revealed.
void BM_TickTypical(benchmark::State& state) {
  CBandWorkers workers(ThreadsArg(state, 0));
  SBenchScene scene;
  Picture(scene.layers[1]->surfaces[0], 800, 600, 0x406080, false);
  Picture(scene.layers[2]->surfaces[0], 320, 560, 0xC08060, false);
  scene.layers[2]->x = 60;
  scene.layers[2]->y = 40;
  Picture(scene.layers[3]->surfaces[0], 320, 560, 0x6080C0, false);
  scene.layers[3]->x = 420;
  scene.layers[3]->y = 40;
  CLayer& mes = *scene.layers[9];
  Picture(mes.surfaces[0], 800, 180, 0x000020, true);
  mes.y = 420;
  mes.surfaces[3].Create(760, 140);
  mes.surfaces[3].Fill(0);
  mes.surfaces[3].SetVisible(true);
  mes.surfaces[3].alpha = 255;
  mes.surfaces[3].x = 20;
  mes.surfaces[3].y = 20;
  mes.style.SetText("The quick brown fox jumps over the lazy dog again.");
  int px = 0, py = 0;
  DrawText(mes.surfaces[3], mes.style, px, py, 0, 999);
  Picture(scene.layers[10]->surfaces[0], 200, 40, 0x202040, true);
  scene.layers[10]->x = 20;
  scene.layers[10]->y = 380;
  CLayer& icon = *scene.layers[12];
  Picture(icon.surfaces[0], 32, 32, 0xFFFFFF, false);
  icon.x = 740;
  icon.y = 560;
  icon.motionMode = MotionPulse;
  icon.motionSpeed = 16;
  TickAll(scene);
  UpdateScreen(&scene.screen, scene.layers);

  int revealed = 0;
  for (auto _ : state) {
    TickAll(scene);
    // The next character of the line: a one-cell strip of the text surface.
    mes.surfaces[3].MarkDirty(MakeRect(11 * (revealed++ % 60), 0, 24, 26));
    benchmark::DoNotOptimize(UpdateScreen(&scene.screen, scene.layers, false, &workers));
  }
}

// All 50 layers hold full-screen pictures with partial alpha, and all of them changed.
void WorstScene(SBenchScene& scene) {
  for (int i = 1; i <= kLayerCount; ++i)
    Picture(scene.layers[i]->surfaces[0], 800, 600, 0x010203u * uint32_t(i), true);
}

void BM_TickWorst(benchmark::State& state) {
  CBandWorkers workers(ThreadsArg(state, 0));
  SBenchScene scene;
  WorstScene(scene);
  for (auto _ : state) {
    TickAll(scene);
    for (int i = 1; i <= kLayerCount; ++i) scene.layers[i]->MarkAllDirty();
    benchmark::DoNotOptimize(UpdateScreen(&scene.screen, scene.layers, false, &workers));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (kLayerCount + 1) * 800 * 600 * 4);
}

// What memory allows the worst tick: the 50 pictures read and the screen written, each band of
// rows copied from every picture in turn as the composition draws it, on the same threads.
class CBoundCopy {
 public:
  CBoundCopy(SBenchScene& scene, CBandWorkers& workers) : scene(scene), workers(workers) {
    const int wanted = workers.Threads() * 4;
    bandRows = std::max(8, (kRows + wanted - 1) / wanted);
    bands = (kRows + bandRows - 1) / bandRows;
  }
  void Run() {
    uint32_t* screen = scene.screen.Pixels();
    auto copyBand = [&](int band) {
      const size_t first = size_t(band) * bandRows * 800;
      const size_t count = size_t(std::min(bandRows, kRows - band * bandRows)) * 800;
      for (int i = 1; i <= kLayerCount; ++i)
        std::memcpy(screen + first, scene.layers[i]->surfaces[0].Pixels() + first, count * 4);
    };
    workers.Run(bands, copyBand);
    benchmark::DoNotOptimize(screen);
    benchmark::ClobberMemory();
  }

 private:
  static constexpr int kRows = 600;
  SBenchScene& scene;
  CBandWorkers& workers;
  int bandRows = 0;
  int bands = 0;
};

void BM_MemoryBound(benchmark::State& state) {
  CBandWorkers workers(ThreadsArg(state, 0));
  SBenchScene scene;
  WorstScene(scene);
  CBoundCopy copy(scene, workers);
  for (auto _ : state) copy.Run();
  state.SetBytesProcessed(int64_t(state.iterations()) * (kLayerCount + 1) * 800 * 600 * 4);
}

// The worst tick and the memory-bound copy taking turns, so that both meet the same load of a
// shared machine (a loaded machine's bandwidth changes from one second to the next): the time
// of each (worst_us, bound_us) and their ratio.
void BM_WorstOverBound(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  CBandWorkers workers(ThreadsArg(state, 0));
  SBenchScene scene;
  WorstScene(scene);
  CBoundCopy copy(scene, workers);
  Clock::duration worst{}, bound{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    TickAll(scene);
    for (int i = 1; i <= kLayerCount; ++i) scene.layers[i]->MarkAllDirty();
    benchmark::DoNotOptimize(UpdateScreen(&scene.screen, scene.layers, false, &workers));
    const Clock::time_point ticked = Clock::now();
    copy.Run();
    worst += ticked - start;
    bound += Clock::now() - ticked;
  }
  const double n = double(state.iterations());
  state.counters["worst_us"] = std::chrono::duration<double, std::micro>(worst).count() / n;
  state.counters["bound_us"] = std::chrono::duration<double, std::micro>(bound).count() / n;
  state.counters["ratio"] = double(worst.count()) / double(std::max<Clock::rep>(bound.count(), 1));
}

// A square area of the given side redrawn through four full-screen pictures with partial alpha:
// on one thread as the composition draws small areas, or in bands on the pool.
void BM_Area(benchmark::State& state) {
  const int side = int(state.range(0));
  CBandWorkers workers(ThreadsArg(state, 1));
  SBenchScene scene;
  for (int i = 1; i <= 4; ++i)
    Picture(scene.layers[i]->surfaces[0], 800, 600, 0x010203u * uint32_t(i), true);
  const Rect area = MakeRect(0, 0, side, side);
  for (auto _ : state) {
    if (workers.Threads() == 1)
      RenderArea(scene.screen, scene.layers, area, &workers);  // a pool of one draws on this thread
    else
      RenderAreaInBands(scene.screen, scene.layers, area, workers);
    benchmark::DoNotOptimize(scene.screen.Pixels());
  }
  state.counters["work"] = 4.0 * side * side;
}

void ThreadCounts(benchmark::internal::Benchmark* b) {
  for (int threads : {1, 2, 4, 8}) b->Arg(threads);
}

void AreaCases(benchmark::internal::Benchmark* b) {
  for (int side : {64, 128, 181, 256, 362, 512})
    for (int threads : {1, 2, 4}) b->Args({side, threads});
}

}  // namespace

BENCHMARK(BM_TickTypical)->Name("velmora/tick_typical")->ArgName("threads")->Arg(1)->Arg(8)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickWorst)->Name("velmora/tick_worst")->ArgName("threads")->Apply(ThreadCounts)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MemoryBound)->Name("velmora/memory_bound")->ArgName("threads")->Apply(ThreadCounts)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WorstOverBound)->Name("velmora/worst_over_bound")->ArgName("threads")->Apply(ThreadCounts)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Area)->Name("velmora/area")->ArgNames({"side", "threads"})->Apply(AreaCases)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
