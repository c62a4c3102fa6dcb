// DrawText of a 40-character Japanese line at size 22 into a cleared 760 x 120 text surface,
// with the glyph cache cold and warm, and the per-tick cost of revealing three more characters.

#include <benchmark/benchmark.h>

#include "graphics/Surface.h"
#include "graphics/TextStyle.h"
#include "platform/Sjis.h"

namespace {

constexpr int kLineLength = 40;

CTextStyle& LineStyle() {
  static CTextStyle style = [] {
    CTextStyle s;
    s.SetText(Utf8ToSjis("春の夕暮れ、駅前の古い喫茶店で彼女は静かに本を読んでいた。窓の外では雨が降り続く"));
    return s;
  }();
  return style;
}

CSurface& TextSurface() {
  static CSurface surface;
  if (!surface.HasPixels()) surface.Create(760, 120);
  return surface;
}

void DrawLineCold(benchmark::State& state) {
  CSurface& surface = TextSurface();
  CTextStyle& style = LineStyle();
  for (auto _ : state) {
    state.PauseTiming();
    ClearGlyphCache();
    surface.Fill(0);
    state.ResumeTiming();
    int x = 0, y = 0;
    benchmark::DoNotOptimize(DrawText(surface, style, x, y, 0, 999));
  }
}

void DrawLineWarm(benchmark::State& state) {
  CSurface& surface = TextSurface();
  CTextStyle& style = LineStyle();
  int x = 0, y = 0;
  DrawText(surface, style, x, y, 0, 999);
  for (auto _ : state) {
    state.PauseTiming();
    surface.Fill(0);
    state.ResumeTiming();
    x = 0;
    y = 0;
    benchmark::DoNotOptimize(DrawText(surface, style, x, y, 0, 999));
  }
}

// One tick of the message window: the next three characters, with a fresh font as every call.
void RevealStep(benchmark::State& state) {
  CSurface& surface = TextSurface();
  CTextStyle& style = LineStyle();
  surface.Fill(0);
  int x = 0, y = 0;
  DrawText(surface, style, x, y, 0, 999);
  int drawn = 0;
  for (auto _ : state) {
    if (drawn >= kLineLength) {
      drawn = 0;
    }
    x = 0;
    y = 0;
    drawn = DrawText(surface, style, x, y, drawn, drawn + 3);
  }
}

}  // namespace

BENCHMARK(DrawLineCold)->Name("velmora/draw_line_cold")->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawLineWarm)->Name("velmora/draw_line_warm")->Unit(benchmark::kMicrosecond);
BENCHMARK(RevealStep)->Name("velmora/reveal_step")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
