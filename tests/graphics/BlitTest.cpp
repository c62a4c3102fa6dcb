// The blend kernels: the worked examples, each row form (scalar, SSE2, AVX2) against a per-pixel
// restatement of the formulas over random pixels and every opacity, and the clipping of the
// rectangle loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "TestImages.h"
#include "graphics/Blit.h"
#include "graphics/DrawSurface.h"

namespace {

uint32_t B(uint32_t p, int i) { return (p >> (8 * i)) & 0xFF; }
uint32_t Pack(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  return b | g << 8 | r << 16 | a << 24;
}

// The formulas one pixel at a time, written apart from the library's code.
uint32_t RefOpaque(uint32_t s, uint32_t a, uint32_t col) {
  uint32_t c[3];
  // The shift divides by 256 although the weights add up to 255, so results come out slightly low:
  // a = 255 turns 0x13 into 0x12. The source's own alpha plays no part.
  for (int i = 0; i < 3; ++i) c[i] = (B(s, i) * a + B(col, i) * (255 - a)) >> 8;
  return Pack(c[0], c[1], c[2], 255);
}
uint32_t RefBlend(uint32_t s, uint32_t d, uint32_t k, uint32_t alphaOut) {
  uint32_t c[3];
  // White on white gives 65025 >> 8 = 254 for any k, so callers that need an exact copy must
  // return before they get here.
  for (int i = 0; i < 3; ++i) c[i] = (B(s, i) * k + B(d, i) * (255 - k)) >> 8;
  return Pack(c[0], c[1], c[2], alphaOut);
}
uint32_t RefAlpha(uint32_t s, uint32_t d) {
  const uint32_t k = B(s, 3);
  if (k == 0) return d;
  // At 255 the whole source pixel is taken, alpha included; below that the destination's alpha
  // stays.
  if (k == 255) return s;
  return RefBlend(s, d, k, B(d, 3));
}
uint32_t RefScaled(uint32_t s, uint32_t d, uint32_t t, bool accumulate) {
  const uint32_t m = B(s, 3) * t;
  if (B(s, 3) == 0 || m < 256) return d;
  // Rounds up, so m = 256, the smallest product let through, gives k = 1. k reaches 255 only when
  // both factors are 255: 254 * 255 still gives 254.
  const uint32_t k = (m + 255) >> 8;
  if (k == 255) return s;
  const uint32_t da = B(d, 3);
  // Accumulating adds a share of what da lacks to 255, so the sum can't pass 255: da = 127 and k =
  // 128 give 127 + 64 = 191.
  return RefBlend(s, d, k, accumulate ? da + (((255 - da) * k) >> 8) : da);
}
uint32_t RefSilhouette(uint32_t s, uint32_t d, uint32_t col, uint32_t t) {
  if (col == 0xFF000000u) {
    if (B(s, 3) == 0) return d;
    // Small products are not skipped on this path, so even t = 0 has an effect: f = 255 turns a
    // destination channel of 200 into 199.
    const uint32_t f = 255 - ((t * B(s, 3)) >> 8);
    return Pack(B(d, 0) * f >> 8, B(d, 1) * f >> 8, B(d, 2) * f >> 8, B(d, 3));
  }
  // The colour's alpha is merged with t first and with the pixel's alpha second, rounding up each
  // time: 128 at t = 128 gives k = 64, and an opaque pixel then gives f = 64. The order matters
  // because silhouetteColour is handed k ready-made.
  const uint32_t k = (B(col, 3) * t + 255) >> 8;
  const uint32_t m = B(s, 3) * k;
  if (m < 256) return d;
  const uint32_t f = (m + 255) >> 8;
  if (f == 255) return col;
  return RefBlend(col, d, f, B(d, 3));
}

std::vector<const SBlitRowKernels*> AllKernels() {
  std::vector<const SBlitRowKernels*> all{&ScalarBlitRows()};
  // The SSE2 and AVX2 getters may return null, and such a set is left out. The scalar rows are
  // always in the list, and first.
  if (const SBlitRowKernels* k = Sse2BlitRows()) all.push_back(k);
  if (const SBlitRowKernels* k = Avx2BlitRows()) all.push_back(k);
  return all;
}

// Pixels whose alpha is often 0 or 255 and otherwise anything, colours anything.
std::vector<uint32_t> RandomPixels(std::mt19937& rng, size_t n) {
  std::vector<uint32_t> v(n);
  for (auto& p : v) {
    uint32_t a;
    // Half of the pixels get alpha 0 or 255 by choice, so the skip and copy branches come up
    // often; plain random alpha would hit them once in 128 pixels.
    switch (rng() % 4) {
      case 0: a = 0; break;
      case 1: a = 255; break;
      default: a = rng() & 0xFF;
    }
    p = (rng() & 0x00FFFFFFu) | a << 24;
  }
  return v;
}

TEST(BlitTest, WorkedExamples) {
  // BlitAlpha with k = 128, s = 255, d = 0 gives 127.
  EXPECT_EQ(RefAlpha(0x80FFFFFF, 0xFF000000) & 0xFFFFFF, 0x7F7F7Fu);
  for (const SBlitRowKernels* k : AllKernels()) {
    SCOPED_TRACE(k->name);
    // Nine pixels leave one over after registers of four (SSE2) or eight (AVX2), so the vector
    // forms must get a tail right as well.
    std::vector<uint32_t> d(9, 0xFF000000u), s(9, 0x80FFFFFFu);
    k->alpha(d.data(), s.data(), 9);
    for (uint32_t p : d) EXPECT_EQ(p, 0xFF7F7F7Fu);
    // Scaled: s.A = 1 at t = 255 is skipped (m = 255 < 256); s.A = 128 at t = 128 gives k = 64.
    std::vector<uint32_t> d2(9, 0xFF000000u), s2(9, 0x01FFFFFFu);
    k->alphaScaled(d2.data(), s2.data(), 9, 255);
    for (uint32_t p : d2) EXPECT_EQ(p, 0xFF000000u);
    k->alphaScaled(d2.data(), s.data(), 9, 128);
    for (uint32_t p : d2) EXPECT_EQ(p, 0xFF3F3F3Fu);  // 255 * 64 >> 8 = 63
    // Accumulate on a transparent destination with k = 128 gives d.A = 127.
    std::vector<uint32_t> d3(9, 0u);
    k->alphaAccumulate(d3.data(), s.data(), 9, 255);
    for (uint32_t p : d3) EXPECT_EQ(p, 0x7F7F7F7Fu);
    // Opaque fade at 128 over a black colour: white becomes 127, alpha 255.
    std::vector<uint32_t> d4(9, 0u), s4(9, 0x00FFFFFFu);
    // The source's alpha is 0 and it is still drawn: opaqueFade goes by the opacity alone.
    k->opaqueFade(d4.data(), s4.data(), 9, 128, 0xFF000000u);
    for (uint32_t p : d4) EXPECT_EQ(p, 0xFF7F7F7Fu);
  }
}

TEST(BlitTest, ScalarRowsMatchTheFormulas) {
  std::mt19937 rng(1);
  const SBlitRowKernels& k = ScalarBlitRows();
  for (uint32_t t = 0; t < 256; ++t) {
    const auto s = RandomPixels(rng, 64);
    const auto d0 = RandomPixels(rng, 64);
    const uint32_t col = rng();
    auto d = d0;
    k.alpha(d.data(), s.data(), 64);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(d[i], RefAlpha(s[i], d0[i]));
    d = d0;
    k.alphaScaled(d.data(), s.data(), 64, t);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(d[i], RefScaled(s[i], d0[i], t, false)) << t;
    d = d0;
    k.alphaAccumulate(d.data(), s.data(), 64, t);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(d[i], RefScaled(s[i], d0[i], t, true)) << t;
    // The two ends are left out because BlitOpaque's results there don't follow this formula: at
    // 255 it copies exactly, and at 0 it writes the colour with its own alpha, as the rectangle
    // tests below show.
    if (t > 0 && t < 255) {
      d = d0;
      k.opaqueFade(d.data(), s.data(), 64, t, col);
      for (int i = 0; i < 64; ++i) ASSERT_EQ(d[i], RefOpaque(s[i], t, col)) << t;
    }
    d = d0;
    k.silhouetteDarken(d.data(), s.data(), 64, t);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(d[i], RefSilhouette(s[i], d0[i], 0xFF000000u, t));
    d = d0;
    // Must round as k does in RefSilhouette, or the comparison below would fail for some
    // opacities.
    const uint32_t sk = ((col >> 24) * t + 255) >> 8;
    k.silhouetteColour(d.data(), s.data(), 64, col, sk);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(d[i], RefSilhouette(s[i], d0[i], col, t)) << t;
  }
}

// Every vector form against the scalar rows: all opacities, lengths 0..40 (tails and
// one-pixel rows), unaligned starts, all-transparent and all-opaque runs.
TEST(BlitTest, VectorRowsAreBitIdenticalToScalar) {
  const SBlitRowKernels& ref = ScalarBlitRows();
  const auto all = AllKernels();
  ASSERT_GE(all.size(), 1u);
  std::mt19937 rng(2);
  for (const SBlitRowKernels* k : all) {
    SCOPED_TRACE(k->name);
    for (uint32_t t = 0; t < 256; ++t) {
      // Takes each length from 0 to 17, then 24, 31 and 38.
      for (int n = 0; n <= 40; n += (n < 17 ? 1 : 7)) {
        // Moves the start of the row by 0, 4 or 8 bytes within its buffer.
        const int off = int(rng() % 3);
        auto s = RandomPixels(rng, size_t(n + off));
        if (rng() % 4 == 0) {
          const uint32_t fixed = (rng() % 2) ? 0xFF000000u : 0u;
          for (auto& p : s) p = (p & 0xFFFFFFu) | fixed;
        }
        const auto d0 = RandomPixels(rng, size_t(n + off));
        const uint32_t col = (rng() % 5 == 0) ? 0xFF000000u : uint32_t(rng());
        const uint32_t sk = ((col >> 24) * t + 255) >> 8;
        // Both calls start from a fresh copy of d0. The whole vectors are compared, so a write
        // into the off pixels before the row is caught too. A failed ASSERT returns from the
        // lambda only, and the next kernel is still checked.
        auto check = [&](auto call, auto refCall, const char* what) {
          auto a = d0, b = d0;
          call(a.data() + off, s.data() + off);
          refCall(b.data() + off, s.data() + off);
          ASSERT_EQ(a, b) << what << " t=" << t << " n=" << n;
        };
        check([&](uint32_t* d, const uint32_t* p) { k->alpha(d, p, n); },
              [&](uint32_t* d, const uint32_t* p) { ref.alpha(d, p, n); }, "alpha");
        check([&](uint32_t* d, const uint32_t* p) { k->alphaScaled(d, p, n, t); },
              [&](uint32_t* d, const uint32_t* p) { ref.alphaScaled(d, p, n, t); }, "scaled");
        check([&](uint32_t* d, const uint32_t* p) { k->alphaAccumulate(d, p, n, t); },
              [&](uint32_t* d, const uint32_t* p) { ref.alphaAccumulate(d, p, n, t); },
              "accumulate");
        check([&](uint32_t* d, const uint32_t* p) { k->silhouetteDarken(d, p, n, t); },
              [&](uint32_t* d, const uint32_t* p) { ref.silhouetteDarken(d, p, n, t); },
              "darken");
        check([&](uint32_t* d, const uint32_t* p) { k->silhouetteColour(d, p, n, col, sk); },
              [&](uint32_t* d, const uint32_t* p) { ref.silhouetteColour(d, p, n, col, sk); },
              "colour");
        if (t > 0 && t < 255) {
          check([&](uint32_t* d, const uint32_t* p) { k->opaqueFade(d, p, n, t, col); },
                [&](uint32_t* d, const uint32_t* p) { ref.opaqueFade(d, p, n, t, col); },
                "opaque");
        }
      }
    }
  }
}

TEST(BlitTest, ActiveKernelsAreTheBestAvailable) {
  const SBlitRowKernels* best = Avx2BlitRows() ? Avx2BlitRows() : Sse2BlitRows();
  if (!best) best = &ScalarBlitRows();
  // Compares addresses and counts on the automatic choice being in force, so a test that sets
  // other rows has to put nullptr back.
  EXPECT_EQ(&ActiveBlitRows(), best);
  SetActiveBlitRows(&ScalarBlitRows());
  EXPECT_EQ(&ActiveBlitRows(), &ScalarBlitRows());
  SetActiveBlitRows(nullptr);
  EXPECT_EQ(&ActiveBlitRows(), best);
}

class BlitRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dst.Create(8, 6));
    dst.Fill(0xFF000000u);
    ASSERT_TRUE(src.Create(3, 2));
    // The low byte tells where a pixel came from: 01 02 03 in the top row, 11 12 13 in the bottom
    // one, and none equals the black background.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) src.SetPixel(0xFF000000u | uint32_t(0x10 * y + x + 1), x, y);
  }
  CSurface dst, src;
};

TEST_F(BlitRectTest, OpaqueCopyLandsAtOffset) {
  src.alpha = 255;
  // Emptied first, so that a mark left over from the setup can't be taken for one made by
  // BlitOpaque.
  dst.dirty.Zero();
  BlitOpaque(dst, 2, 3, src, src.Bounds());
  EXPECT_EQ(PixelAt(dst, 2, 3), 0xFF000001u);
  EXPECT_EQ(PixelAt(dst, 4, 4), 0xFF000013u);
  EXPECT_EQ(PixelAt(dst, 5, 4), 0xFF000000u);
  EXPECT_TRUE(dst.dirty.IsEmpty());  // kernels leave dirty to DrawSurface
}

TEST_F(BlitRectTest, KernelsClipToBothPictures) {
  src.alpha = 255;
  // Off the top-left: only src pixel (2,1) lands at (0,0).
  BlitOpaque(dst, -2, -1, src, src.Bounds());
  EXPECT_EQ(PixelAt(dst, 0, 0), 0xFF000013u);
  EXPECT_EQ(PixelAt(dst, 1, 0), 0xFF000000u);
  // Off the bottom-right: src pixel (0,0) at (7,5).
  BlitAlpha(dst, 7, 5, src, src.Bounds());
  EXPECT_EQ(PixelAt(dst, 7, 5), 0xFF000001u);
  // A part that reaches beyond src is cut to src.
  BlitAlpha(dst, 4, 0, src, Rect{1, 1, 9, 9});
  // The part {1, 1, 9, 9} shrinks to {1, 1, 3, 2}, two pixels, and its first pixel still lands at
  // (4, 0).
  EXPECT_EQ(PixelAt(dst, 4, 0), 0xFF000012u);
  EXPECT_EQ(PixelAt(dst, 5, 0), 0xFF000013u);
  EXPECT_EQ(PixelAt(dst, 6, 0), 0xFF000000u);
  // Entirely outside: nothing.
  CSurface before;
  before.CopyFrom(&dst);
  // Both draws only just miss: x = 8 is the first column past the right edge, and from y = -2 the
  // two rows end at row -1.
  BlitAlpha(dst, 8, 0, src, src.Bounds());
  BlitAlpha(dst, 0, -2, src, src.Bounds());
  for (size_t i = 0; i < dst.PixelCount(); ++i) ASSERT_EQ(dst.Pixels()[i], before.Pixels()[i]);
}

TEST_F(BlitRectTest, OpaqueAtZeroFillsWithColour) {
  src.alpha = 0;
  src.colour = 0x80ABCDEF;
  BlitOpaque(dst, 1, 1, src, Rect{0, 0, 2, 2});
  // The colour is stored as it stands, alpha 0x80 included, with no blending into the black below
  // and no use of the source's pixels.
  EXPECT_EQ(PixelAt(dst, 1, 1), 0x80ABCDEFu);
  EXPECT_EQ(PixelAt(dst, 2, 2), 0x80ABCDEFu);
  EXPECT_EQ(PixelAt(dst, 3, 1), 0xFF000000u);
}

// A surface drawn onto itself one row lower: the rows are copied from the top down, each row
// reading the one above after that row has been written.
TEST(BlitTest, SelfDrawWalksTopDown) {
  CSurface s;
  ASSERT_TRUE(s.Create(5, 4));
  s.alpha = 255;
  std::vector<std::vector<uint32_t>> rows(4, std::vector<uint32_t>(5));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      rows[y][x] = 0xFF000000u | uint32_t(0x100 * y + x);
      s.SetPixel(rows[y][x], x, y);
    }
  }
  BlitOpaque(s, 0, 1, s, Rect{0, 0, 5, 3});
  // Runs in the same order as the blit, so row 0 ends up in all four rows. Copying from the bottom
  // up would leave rows 0, 0, 1, 2 instead.
  for (int y = 1; y < 4; ++y) rows[y] = rows[y - 1];
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(s, x, y), rows[y][x]) << x << "," << y;
  }
}

TEST_F(BlitRectTest, SilhouetteUsesGivenOpacity) {
  src.colour = 0xFFFFFFFF;
  src.alpha = 255;
  BlitSilhouette(dst, 0, 0, src, src.Bounds(), 128);
  // k = (255 * 128 + 255) >> 8 = 128; f = (255 * 128 + 255) >> 8 = 128; 255 * 128 >> 8 = 127
  EXPECT_EQ(PixelAt(dst, 0, 0), 0xFF7F7F7Fu);
  // Without the last argument the colour lands whole. src.alpha is 255 in both draws, so the 127
  // above comes from the opacity passed in.
  BlitSilhouette(dst, 4, 0, src, src.Bounds());
  EXPECT_EQ(PixelAt(dst, 4, 0), 0xFFFFFFFFu);
}

}  // namespace

namespace {

// DrawSurface through each vector form against the scalar rows: odd sizes, pictures partly off
// every edge, one-pixel clips, with outline and shadow, on opaque and alpha destinations.
TEST(BlitTest, DrawSurfaceIsIdenticalWithEveryKernelSet) {
  std::mt19937 rng(9);
  const int sizes[][2] = {{1, 1}, {7, 3}, {9, 5}, {17, 2}, {33, 11}, {64, 4}};
  // The destination is 48 x 24, so {45, 20} runs off the bottom right for all but the smallest
  // picture, and {3, 25} starts below the last row.
  const int places[][2] = {{0, 0}, {-5, 3}, {30, -2}, {45, 20}, {-40, -9}, {3, 25}};
  struct SKind {
    bool srcAlpha, dstAlpha, edge, shadow;
    uint32_t colour;
  };
  const SKind kinds[] = {
      {true, false, false, false, 0xFF000000u}, {true, true, false, false, 0xFF000000u},
      {false, false, false, false, 0xFF102030u}, {true, false, true, true, 0xFF000000u},
      {true, false, true, true, 0x80FFC040u},    {false, true, true, false, 0xFFFFFFFFu},
  };
  const uint8_t opacities[] = {255, 128, 1, 0, 77};
  for (const SBlitRowKernels* fast : AllKernels()) {
    SCOPED_TRACE(fast->name);
    for (const auto& size : sizes) {
      CSurface src;
      ASSERT_TRUE(src.Create(size[0], size[1]));
      const auto pixels = RandomPixels(rng, src.PixelCount());
      std::copy(pixels.begin(), pixels.end(), src.Pixels());
      for (const auto& at : places) {
        for (const SKind& kind : kinds) {
          for (uint8_t t : opacities) {
            src.SetAlphaChannel(kind.srcAlpha);
            src.SetEdge(kind.edge);
            src.SetShadow(kind.shadow);
            src.colour = kind.colour;
            src.alpha = t;
            // The second pixel of the picture's top row. For the 1 x 1 picture it lies just beside
            // the picture.
            const Rect oneByOne{at[0] + 1, at[1], at[0] + 2, at[1] + 1};
            // The cast gives both list entries the same type, which the loop's initializer list
            // needs.
            for (const Rect* clip : {static_cast<const Rect*>(nullptr), &oneByOne}) {
              CSurface a, b;
              ASSERT_TRUE(a.Create(48, 24));
              const auto base = RandomPixels(rng, a.PixelCount());
              std::copy(base.begin(), base.end(), a.Pixels());
              a.SetAlphaChannel(kind.dstAlpha);
              b.CopyFrom(&a);
              // The active set is shared state that DrawSurface draws through, so it is switched
              // between the two draws: a gets the scalar rows, b the set under test.
              SetActiveBlitRows(&ScalarBlitRows());
              DrawSurface(a, src, at[0], at[1], clip);
              SetActiveBlitRows(fast);
              DrawSurface(b, src, at[0], at[1], clip);
              // Restored before the asserts: a failing ASSERT leaves the test at once, and the
              // chosen set would otherwise stay active for later tests.
              SetActiveBlitRows(nullptr);
              ASSERT_TRUE(std::equal(a.Pixels(), a.Pixels() + a.PixelCount(), b.Pixels()))
                  << size[0] << "x" << size[1] << " at " << at[0] << "," << at[1]
                  << " t=" << int(t) << (clip ? " clipped" : "");
              // The dirty area is DrawSurface's work and not the kernels', so it must not depend
              // on which set is active.
              ASSERT_EQ(a.dirty, b.dirty);
            }
          }
        }
      }
    }
  }
}

}  // namespace
