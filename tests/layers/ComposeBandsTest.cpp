// A large area drawn in bands by several threads gives the screen one thread gives, to the bit:
// random scenes of pictures with and without alpha, outlines, shadows, opacities, pressed
// buttons and places partly or wholly off the screen, each composed both ways on pools of
// several sizes. A difference names the seed, the pool and the first differing pixel.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "LayerFixture.h"
#include "layers/BandWorkers.h"
#include "layers/Compose.h"
#include "platform/Processors.h"

namespace {

class CRandom {
 public:
  explicit CRandom(uint32_t seed) : engine(seed) {}
  int32_t Between(int32_t lo, int32_t hi) { return lo + int32_t(engine() % uint32_t(hi - lo + 1)); }
  bool Chance(int percent) { return Between(0, 99) < percent; }
  uint32_t Word() { return uint32_t(engine()); }

 private:
  std::mt19937 engine;
};

void RandomPicture(CRandom& random, CSurface& s) {
  const int32_t w = random.Between(1, 420);
  const int32_t h = random.Between(1, 320);
  ASSERT_TRUE(s.Create(w, h));
  const uint32_t base = random.Word();
  const int kind = random.Between(0, 2);
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = s.PixelRow(0, y, w);
    for (int32_t x = 0; x < w; ++x) {
      // Opaque, fully transparent and partial pixels side by side, as soft-edged pictures have.
      const uint32_t alpha = kind == 0 ? uint32_t((x * 7 + y * 3) % 256)
                             : kind == 1 ? ((x / 9 + y / 5) % 3 == 0 ? 0u : 255u)
                                         : random.Word() >> 24;
      row[x] = alpha << 24 | ((base + uint32_t(x) * 0x010307u + uint32_t(y) * 0x030101u) & 0xFFFFFF);
    }
  }
  s.x = random.Between(-80, 80);
  s.y = random.Between(-60, 60);
  s.alpha = uint8_t(random.Chance(40) ? 255 : random.Between(0, 255));
  s.SetVisible(random.Chance(85));
  s.SetAlphaChannel(random.Chance(75));
  s.SetEdge(random.Chance(20));
  s.SetShadow(random.Chance(20));
  s.colour = 0xFF000000 | (random.Word() & 0xFFFFFF);
}

void RandomScene(CRandom& random, SScene& scene) {
  for (int i = 1; i <= kLayerCount; ++i) {
    if (!random.Chance(i == 1 ? 100 : 25)) continue;
    CLayer& layer = scene[i];
    for (int k = 0; k < kLayerImageCount; ++k)
      if (random.Chance(k == 0 ? 90 : 30)) RandomPicture(random, layer.surfaces[k]);
    layer.x = random.Between(-200, 700);
    layer.y = random.Between(-150, 500);
    if (i == 1) layer.x = layer.y = 0;
    if (random.Chance(15)) layer.buttonState = kButtonPressed;
  }
  // Whatever the screen showed before stays where no layer draws.
  uint32_t* pixels = scene.screen.Pixels();
  for (size_t p = 0; p < scene.screen.PixelCount(); ++p) pixels[p] = random.Word();
  scene.screen.SetAlphaChannel(random.Chance(15));
}

Rect RandomArea(CRandom& random) {
  if (random.Chance(30)) return MakeRect(0, 0, 800, 600);
  // Areas reaching over the screen's edges are clipped like any other.
  return MakeRect(random.Between(-50, 700), random.Between(-50, 500), random.Between(1, 900),
                  random.Between(1, 700));
}

std::string FirstDifference(const CSurface& a, const CSurface& b) {
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (PixelAt(a, x, y) != PixelAt(b, x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%d, %d): %08X on one thread, %08X in bands", x, y,
                      PixelAt(a, x, y), PixelAt(b, x, y));
        return text;
      }
  return "";
}

TEST(ComposeBands, RandomScenesAreTheSameOnEveryPool) {
  CBandWorkers one(1), two(2), three(3), five(5), eight(8);
  CBandWorkers* const pools[] = {&one, &two, &three, &five, &eight};
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    CRandom random(seed);
    SScene scene;
    RandomScene(random, scene);
    const Rect area = RandomArea(random);
    // The background picture's alpha flag is the composition's to set: keep a copy to restart from.
    std::vector<uint32_t> before(scene.screen.Pixels(), scene.screen.Pixels() + scene.screen.PixelCount());

    RenderArea(scene.screen, scene.layers, area, &one);  // a pool of one: the engine thread's path
    CSurface expected;
    expected.CopyFrom(&scene.screen);
    const Rect expectedDirty = scene.screen.dirty;

    for (CBandWorkers* pool : pools) {
      std::memcpy(scene.screen.Pixels(), before.data(), before.size() * 4);
      scene.screen.dirty.Zero();
      RenderAreaInBands(scene.screen, scene.layers, area, *pool);
      ASSERT_EQ(FirstDifference(expected, scene.screen), "")
          << "seed " << seed << ", " << pool->Threads() << " threads";
      ASSERT_EQ(scene.screen.dirty, expectedDirty) << "seed " << seed;
    }
  }
}

// The composition's own path with a pool: a small change stays on the calling thread, a large
// one goes to the pool, and either way the screen is the one a single thread draws.
TEST(ComposeBands, SmallAndLargeAreasOnThePoolMatchOneThread) {
  CBandWorkers one(1), four(4);
  SScene banded, single;
  for (SScene* s : {&banded, &single}) {
    CRandom same(7);
    RandomScene(same, *s);
  }
  for (const Rect& area : {MakeRect(10, 10, 40, 30), MakeRect(0, 0, 800, 600)}) {
    RenderArea(single.screen, single.layers, area, &one);
    RenderArea(banded.screen, banded.layers, area, &four);
    EXPECT_EQ(FirstDifference(single.screen, banded.screen), "");
    EXPECT_EQ(single.screen.dirty, banded.screen.dirty);
  }
}

TEST(BandWorkers, EveryBandRunsOnceInEveryJob) {
  for (int threads : {1, 2, 3, 8}) {
    CBandWorkers workers(threads);
    EXPECT_EQ(workers.Threads(), threads);
    for (int bands : {1, 2, 7, 64, 301}) {
      for (int job = 0; job < 20; ++job) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(bands));
        auto count = [&](int band) { runs[size_t(band)].fetch_add(1); };
        workers.Run(bands, count);
        for (int b = 0; b < bands; ++b)
          ASSERT_EQ(runs[size_t(b)].load(), 1) << threads << " threads, " << bands << " bands, band " << b;
      }
    }
  }
}

TEST(BandWorkers, ThreadCountFromTheSetting) {
  const int machine = std::min(UsableProcessors(), CBandWorkers::kDefaultMaxThreads);
  ASSERT_GE(machine, 1);
  const struct {
    const char* setting;
    int threads;
  } cases[] = {
      {nullptr, machine}, {"", machine}, {"1", 1},         {"3", 3},         {"64", 64},
      {"0", machine},     {"65", machine}, {"-2", machine}, {"4x", machine},  {"many", machine},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ComposeThreadCount(c.setting), c.threads) << (c.setting ? c.setting : "(unset)");
}

}  // namespace
