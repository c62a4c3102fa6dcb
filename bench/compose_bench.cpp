// One timer tick of the frame: the layers' tick, the composition of the changed rectangle from
// all 50 layers into the screen, and the presentation copy of that rectangle into a window
// buffer, in microseconds per tick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/TextStyle.h"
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

// Background, two characters with per-pixel alpha, the message window with a line of text, the
// name plate and the pulsing wait icon; each tick one more character of the line is revealed.
void BM_TickTypical(benchmark::State& state) {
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
    benchmark::DoNotOptimize(UpdateScreen(&scene.screen, scene.layers));
  }
}

// All 50 layers hold full-screen pictures with partial alpha, and all of them changed.
void BM_TickWorst(benchmark::State& state) {
  SBenchScene scene;
  for (int i = 1; i <= kLayerCount; ++i)
    Picture(scene.layers[i]->surfaces[0], 800, 600, 0x010203u * uint32_t(i), true);
  for (auto _ : state) {
    TickAll(scene);
    for (int i = 1; i <= kLayerCount; ++i) scene.layers[i]->MarkAllDirty();
    benchmark::DoNotOptimize(UpdateScreen(&scene.screen, scene.layers));
  }
}

}  // namespace

BENCHMARK(BM_TickTypical)->Name("velmora/tick_typical")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickWorst)->Name("velmora/tick_worst")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
