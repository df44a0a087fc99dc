/*
 * Checks regions built from polygons and ellipses, both by points with a known answer and by
 * comparing the bisecting point test with a plain search through the region's spans. The
 * comparison covers every pixel of the bounds and a margin around them, so each shape needs only a
 * few points of its own. Failed creation is checked through the return value and the spans that
 * remain.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/Region.h"

namespace region_test {

using namespace KyvSoftware::Graphics;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;

namespace {

// Both ends of a span belong to it, while the bounds exclude their right and bottom edges. The
// search goes through all spans and relies on no order among them, unlike a bisection.
bool InSomeSpan(const CRgn& region, PointI p) {
  for (const auto& s : region.lines)
    if (s.y == p.y && s.x1 <= p.x && p.x <= s.x2) return true;
  return false;
}

// Bisection must agree with a plain walk over the spans wherever the bounds let it look.
void ExpectBisectionAgrees(const CRgn& region) {
  // Two pixels beyond each side include points just outside the spans, where a search that runs
  // past the first or last one would fail.
  const RectI b = region.bounds;
  for (int y = b.top - 2; y <= b.bottom + 2; ++y)
    for (int x = b.left - 2; x <= b.right + 2; ++x) {
      // A point outside the bounds counts as outside even if a span should reach it, so the bounds
      // have to be tested first.
      const bool inBounds = x >= b.left && y >= b.top && x < b.right && y < b.bottom;
      EXPECT_EQ(region.ContainsPoint({x, y}), inBounds && InSomeSpan(region, {x, y})) << x << "," << y;
    }
}

}  // namespace

TEST(Region, SquareOpenOrClosedIsTheSameRegion) {
  const std::vector<PointI> open{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  std::vector<PointI> closed = open;
  // Repeating the first point adds an edge without length, which must not alter the spans.
  closed.push_back(open.front());
  CRgn a, b;
  ASSERT_TRUE(a.CreatePolygonRgnWinding(open.data(), int(open.size())));
  ASSERT_TRUE(b.CreatePolygonRgnWinding(closed.data(), int(closed.size())));
  EXPECT_EQ(a.lines, b.lines);
  EXPECT_EQ(a.bounds, (RectI{0, 0, 10, 10}));
  EXPECT_EQ(b.bounds, a.bounds);

  // The region covers 0 to 9 in both directions: the left and top edges belong to it, and a point
  // at 10 is already outside.
  const struct {
    PointI p;
    bool inside;
  } cases[] = {{{5, 5}, true},   {{0, 0}, true},    {{9, 9}, true},   {{10, 5}, false},
               {{5, 10}, false}, {{-1, 5}, false}, {{5, -1}, false}, {{11, 11}, false}};
  for (const auto& c : cases) EXPECT_EQ(a.ContainsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
  ExpectBisectionAgrees(a);
}

TEST(Region, ConcavePolygonTestedByBisection) {
  // A U shape: the notch between the arms is outside.
  const std::vector<PointI> u{{0, 0}, {4, 0}, {4, 12}, {10, 12}, {10, 0}, {14, 0}, {14, 16}, {0, 16}};
  CRgn region;
  ASSERT_TRUE(region.CreatePolygonRgnWinding(u.data(), int(u.size())));
  // Row 5 crosses both arms, so it has two spans with a gap at 7, and the search has to choose
  // between them. Row 14 lies below the notch, where 7 is filled.
  EXPECT_TRUE(region.ContainsPoint({2, 5}));
  EXPECT_TRUE(region.ContainsPoint({12, 5}));
  EXPECT_FALSE(region.ContainsPoint({7, 5}));
  EXPECT_TRUE(region.ContainsPoint({7, 14}));
  ExpectBisectionAgrees(region);
}

TEST(Region, Ellipse) {
  CRgn region;
  ASSERT_TRUE(region.CreateEllipseRgnWinding(5, 5, 5, 5));
  EXPECT_EQ(region.bounds, (RectI{0, 0, 10, 10}));
  EXPECT_TRUE(region.ContainsPoint({5, 5}));
  EXPECT_TRUE(region.ContainsPoint({5, 0}));
  EXPECT_TRUE(region.ContainsPoint({0, 5}));
  // From the centre this is 4 across and 4 down, and 16 + 16 exceeds the squared radius of 25.
  EXPECT_FALSE(region.ContainsPoint({1, 1}));
  // The point lies on the outline but on the right bound, which is excluded, whereas its
  // counterpart at x = 0 is inside.
  EXPECT_FALSE(region.ContainsPoint({10, 5}));
  ExpectBisectionAgrees(region);
}

TEST(Region, NothingToFill) {
  CRgn region;
  EXPECT_FALSE(region.ContainsPoint({0, 0}));
  EXPECT_FALSE(region.CreateEllipseRgnWinding(5, 5, -1, 5));
  EXPECT_TRUE(region.lines.empty());
  EXPECT_FALSE(region.ContainsPoint({5, 5}));

  const std::vector<PointI> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  ASSERT_TRUE(region.CreatePolygonRgnWinding(square.data(), 4));
  // A copy is needed, as the calls below work on the same region and a reference would follow any
  // change.
  const auto lines = region.lines;
  // An empty list leaves the region as it was.
  EXPECT_FALSE(region.CreatePolygonRgnWinding(square.data(), 0));
  EXPECT_FALSE(region.CreatePolygonRgnWinding(nullptr, 3));
  EXPECT_FALSE(region.CreatePolygonRgnWinding(square.data(), -4));
  EXPECT_EQ(region.lines, lines);
  EXPECT_EQ(region.bounds, (RectI{0, 0, 10, 10}));
}

}  // namespace region_test
