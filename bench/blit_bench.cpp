// Draws an 800 x 600 32-bit picture onto an 800 x 600 screen with DrawSurface, pixman and SDL.
// Cases are IMPL/OP/LAYOUT: OP alpha (opacity 255), alpha_scaled (opacity 128), opaque (no
// per-pixel alpha, opacity 128); LAYOUT noise (per-pixel alpha random over 0, 255 and partial
// values) or bands (thirds from top to bottom: transparent, opaque, partial). Every library
// draws the same pictures: pixman takes premultiplied pixels, so the source it gets is the
// premultiplied form of the straight-alpha source the others get (transparent pixels black).
// memcpy/copy/full copies the same buffer: the bandwidth floor. Items are pixels.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/DrawSurface.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int64_t kPixels = int64_t(kWidth) * kHeight;

enum class EOp { Alpha, AlphaScaled, Opaque };
enum class ELayout { Noise, Bands };

// The source pixels of a layout (0xAARRGGBB, memory order).
std::vector<uint32_t> MakePixels(ELayout layout) {
  std::vector<uint32_t> px(static_cast<size_t>(kPixels));
  std::mt19937 rng(42);
  for (int row = 0; row < kHeight; ++row) {
    for (int col = 0; col < kWidth; ++col) {
      uint32_t a;
      if (layout == ELayout::Noise) {
        const uint32_t pick = rng() % 3;
        a = pick == 0 ? 0 : pick == 1 ? 255 : 1 + rng() % 254;
      } else {
        const int band = row * 3 / kHeight;
        a = band == 0 ? 0 : band == 1 ? 255 : 1 + rng() % 254;
      }
      px[size_t(row) * kWidth + col] = (rng() & 0x00FFFFFFu) | a << 24;
    }
  }
  return px;
}

// The same pixels with their colour multiplied by their alpha, as pixman's a8r8g8b8 expects.
std::vector<uint32_t> Premultiplied(std::vector<uint32_t> px) {
  for (uint32_t& p : px) {
    const uint32_t a = p >> 24;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) out |= ((((p >> shift) & 0xFFu) * a + 127) / 255) << shift;
    p = out;
  }
  return px;
}

std::vector<uint32_t> ScreenPixels() {
  std::vector<uint32_t> px(static_cast<size_t>(kPixels));
  std::mt19937 rng(7);
  for (auto& p : px) p = rng() | 0xFF000000u;
  return px;
}

void Finish(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kPixels); }

void VelmoraCase(benchmark::State& state, EOp op, ELayout layout) {
  CSurface screen, pic;
  screen.Create(kWidth, kHeight);
  pic.Create(kWidth, kHeight);
  const auto src = MakePixels(layout);
  const auto dst = ScreenPixels();
  std::memcpy(pic.Pixels(), src.data(), src.size() * 4);
  std::memcpy(screen.Pixels(), dst.data(), dst.size() * 4);
  screen.SetAlphaChannel(false);
  screen.alpha = 255;
  pic.alpha = op == EOp::Alpha ? 255 : 128;
  pic.SetAlphaChannel(op != EOp::Opaque);
  for (auto _ : state) {
    DrawSurface(screen, pic, 0, 0);
    benchmark::DoNotOptimize(screen.Pixels());
    benchmark::ClobberMemory();
  }
  Finish(state);
}

void PixmanCase(benchmark::State& state, EOp op, ELayout layout) {
  // Without per-pixel alpha (x8r8g8b8) the colour is taken as it is.
  auto src = op == EOp::Opaque ? MakePixels(layout) : Premultiplied(MakePixels(layout));
  auto dst = ScreenPixels();
  const int stride = kWidth * 4;
  pixman_image_t* s = pixman_image_create_bits(
      op == EOp::Opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, kWidth, kHeight, src.data(), stride);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, dst.data(), stride);
  pixman_image_t* mask = nullptr;
  if (op != EOp::Alpha) {
    const pixman_color_t half = {0, 0, 0, 0x8080};
    mask = pixman_image_create_solid_fill(&half);
  }
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(s);
  pixman_image_unref(d);
  Finish(state);
}

void SdlCase(benchmark::State& state, EOp op, ELayout layout) {
  auto src = MakePixels(layout);
  auto dst = ScreenPixels();
  const int pitch = kWidth * 4;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      src.data(), kWidth, kHeight, 32, pitch,
      op == EOp::Opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* d = SDL_CreateRGBSurfaceWithFormatFrom(dst.data(), kWidth, kHeight, 32, pitch,
                                                      SDL_PIXELFORMAT_RGB888);
  if (!s || !d) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  if (op != EOp::Alpha) SDL_SetSurfaceAlphaMod(s, 128);
  for (auto _ : state) {
    SDL_Rect where = {0, 0, kWidth, kHeight};
    SDL_BlitSurface(s, nullptr, d, &where);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(d);
  Finish(state);
}

void MemcpyCase(benchmark::State& state) {
  const auto src = MakePixels(ELayout::Noise);
  std::vector<uint32_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  Finish(state);
}

int RegisterAll() {
  struct SOpName {
    EOp op;
    const char* name;
  };
  const SOpName ops[] = {{EOp::Alpha, "alpha"}, {EOp::AlphaScaled, "alpha_scaled"},
                         {EOp::Opaque, "opaque"}};
  const std::pair<ELayout, const char*> layouts[] = {{ELayout::Noise, "noise"},
                                                     {ELayout::Bands, "bands"}};
  for (const auto& o : ops) {
    for (const auto& l : layouts) {
      const std::string suffix = std::string("/") + o.name + "/" + l.second;
      benchmark::RegisterBenchmark(("velmora" + suffix).c_str(), VelmoraCase, o.op, l.first);
      benchmark::RegisterBenchmark(("pixman" + suffix).c_str(), PixmanCase, o.op, l.first);
      benchmark::RegisterBenchmark(("sdl" + suffix).c_str(), SdlCase, o.op, l.first);
    }
  }
  benchmark::RegisterBenchmark("memcpy/copy/full", MemcpyCase);
  return 0;
}

const int registered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
