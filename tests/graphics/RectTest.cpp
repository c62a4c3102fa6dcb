/*
 * Pins down the arithmetic of Rect, whose right and bottom edges lie just outside the area it
 * covers. MakeRect, Intersect and Inflate turn a result without area into all zeros, so these
 * cases can compare with kZero. Edges and sizes that would pass the int32_t limits stop there
 * instead of wrapping.
 */
#include <gtest/gtest.h>

#include "graphics/Rect.h"

namespace {

constexpr Rect kZero{0, 0, 0, 0};

TEST(RectTest, SetGivesZeroForEmptySizes) {
  EXPECT_EQ(MakeRect(10, 10, 0, 5), kZero);
  EXPECT_EQ(MakeRect(10, 10, 5, -1), kZero);
  EXPECT_EQ(MakeRect(3, 4, 5, 6), (Rect{3, 4, 8, 10}));
}

TEST(RectTest, UnionRules) {
  Rect r{1, 2, 5, 6};
  r.Union(kZero);
  EXPECT_EQ(r, (Rect{1, 2, 5, 6}));
  Rect e;
  e.Union(Rect{1, 2, 5, 6});
  EXPECT_EQ(e, (Rect{1, 2, 5, 6}));
  // Touching rectangles unite into their bounding box.
  Rect a{0, 0, 4, 4};
  a.Union(Rect{4, 0, 8, 4});
  EXPECT_EQ(a, (Rect{0, 0, 8, 4}));
  // An empty non-zero rectangle on either side counts as empty.
  Rect b{5, 5, 5, 9};
  b.Union(Rect{1, 1, 2, 2});
  EXPECT_EQ(b, (Rect{1, 1, 2, 2}));
}

TEST(RectTest, IntersectRules) {
  Rect a{0, 0, 4, 4};
  a.Intersect(Rect{4, 0, 8, 4});  // touching at an edge only
  EXPECT_EQ(a, kZero);
  Rect b{0, 0, 10, 10};
  // The larger left and top and the smaller right and bottom win: max(0, -5) = 0, max(0, 3) = 3,
  // min(10, 4) = 4, min(10, 20) = 10.
  b.Intersect(Rect{-5, 3, 4, 20});
  EXPECT_EQ(b, (Rect{0, 3, 4, 10}));
  Rect c{0, 0, 10, 10};
  c.Intersect(kZero);
  EXPECT_EQ(c, kZero);
}

TEST(RectTest, InflateRules) {
  Rect a{0, 0, 2, 2};
  // Each edge moves in by one, giving {1, 1, 1, 1}, which has no area and so becomes zero.
  a.Inflate(-1);
  EXPECT_EQ(a, kZero);
  Rect z;
  z.Inflate(3);
  EXPECT_EQ(z, kZero);
  Rect b{2, 2, 4, 4};
  b.Inflate(1);
  EXPECT_EQ(b, (Rect{1, 1, 5, 5}));
}

TEST(RectTest, ContainsIsHalfOpen) {
  const Rect r{1, 1, 3, 3};
  EXPECT_TRUE(r.Contains(1, 1));
  EXPECT_TRUE(r.Contains(2, 2));
  EXPECT_FALSE(r.Contains(3, 2));
  EXPECT_FALSE(r.Contains(2, 3));
  EXPECT_FALSE(r.Contains(0, 1));
  EXPECT_FALSE(kZero.Contains(0, 0));
}

TEST(RectTest, OffsetMovesAllEdges) {
  Rect r{1, 2, 3, 4};
  r.Offset(-1, 5);
  EXPECT_EQ(r, (Rect{0, 7, 2, 9}));
  EXPECT_EQ(r.Width(), 2);
  EXPECT_EQ(r.Height(), 2);
}

}  // namespace

namespace {

TEST(RectTest, HugeValuesSaturateInsteadOfOverflowing) {
  Rect r = MakeRect(INT32_MAX - 5, 0, 100, 10);
  EXPECT_EQ(r.right, INT32_MAX);
  EXPECT_EQ(r.Width(), 5);
  Rect far{0, 0, 10, 10};
  far.Offset(INT32_MAX, INT32_MIN);
  EXPECT_TRUE(far.IsEmpty());  // both edges pinned to the limit
  // The true width is 2^32 - 1, so Width reports the int32_t maximum; Intersect below still gets
  // the right answer.
  Rect wide{INT32_MIN, 0, INT32_MAX, 1};
  EXPECT_EQ(wide.Width(), INT32_MAX);
  EXPECT_FALSE(wide.IsEmpty());
  wide.Intersect(Rect{0, 0, 800, 600});
  EXPECT_EQ(wide, (Rect{0, 0, 800, 1}));
}

}  // namespace
