/*
 * Checks the pixel helpers for straight lines, ellipses and stitch points against short
 * hand-written pixel lists, and against general properties where such a list would be too long.
 * Line sizes its buffer with one function and fills it with another, so the tests that go through
 * it also check that the two agree. The stitch and line-append tests start from a vector that
 * already holds a point, so the result shows whether old content is kept or dropped.
 */
#include "maths/LinePoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <vector>

#include "maths/PixelLineCheck.h"

namespace line_points_test {

using namespace KyvSoftware::Maths;
using MathsTest::IsPixelLine;

namespace {

// GetPointsInLine is not told how much room it has, so the buffer must be sized by
// GetPointsInLineCount for the same two ends.
std::vector<PointI> Line(PointI a, PointI b) {
  std::vector<PointI> out(static_cast<std::size_t>(GetPointsInLineCount(a, b)));
  const int n = GetPointsInLine(a, b, out.data());
  EXPECT_EQ(n, static_cast<int>(out.size()));
  return out;
}

}  // namespace

TEST(LinePoints, PixelsOfStraightLines) {
  struct Case {
    PointI a, b;
    std::vector<PointI> expect;
  } cases[] = {
      {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{4, 7}, {4, 7}, {{4, 7}}},
      {{0, 0}, {-2, -5}, {{0, 0}, {0, -1}, {-1, -2}, {-1, -3}, {-2, -4}, {-2, -5}}},
      {{0, 0}, {0, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Line(c.a, c.b), c.expect) << c.b.x << "," << c.b.y;
}

TEST(LinePoints, LinesAreConnectedAndEndOnTheTarget) {
  for (int x = -7; x <= 7; ++x)
    for (int y = -7; y <= 7; ++y) {
      const auto pts = Line({1, 2}, {1 + x, 2 + y});
      EXPECT_TRUE(IsPixelLine(pts)) << x << "," << y;
      EXPECT_EQ(pts.back(), (PointI{1 + x, 2 + y}));
    }
}

TEST(LinePoints, LineToPointsArrayLeavesOutTheEnd) {
  std::vector<PointI> out{{9, 9}};
  LineToPointsArray(&out, {0, 0}, {3, 0});
  EXPECT_EQ(out, (std::vector<PointI>{{9, 9}, {0, 0}, {1, 0}, {2, 0}}));
  // A line without length has only its end, which is left out, so nothing is appended.
  LineToPointsArray(&out, {5, 5}, {5, 5});
  EXPECT_EQ(out.size(), 4u);
  // A null target is accepted and does nothing.
  LineToPointsArray(nullptr, {0, 0}, {3, 0});
  // Too long for an int count: refused instead of written past the room made.
  EXPECT_THROW(LineToPointsArray(&out, {INT_MIN, 0}, {INT_MAX, 5}), std::length_error);
  EXPECT_EQ(out.size(), 4u);
}

TEST(LinePoints, EllipseWalk) {
  std::vector<PointI> out;
  GetPointsOfEllipse(&out, 3, 4, 0, 0);
  EXPECT_EQ(out, (std::vector<PointI>{{3, 4}}));

  out.clear();
  // With no height the ellipse is a flat run, and each pixel must come once: the centre column
  // first, then right, then left.
  GetPointsOfEllipse(&out, 10, 20, 3, 0);
  EXPECT_EQ(out, (std::vector<PointI>{{10, 20}, {11, 20}, {12, 20}, {13, 20}, {9, 20}, {8, 20}, {7, 20}}));

  out.clear();
  GetPointsOfEllipse(&out, 0, 0, 1, 1);
  EXPECT_EQ(out, (std::vector<PointI>{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}));

  out.clear();
  GetPointsOfEllipse(&out, 0, 0, -1, 4);
  EXPECT_TRUE(out.empty());

  out.clear();
  GetPointsOfEllipse(&out, 100, 50, 12, 7);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.front(), (PointI{100, 57}));
  const std::set<PointI, KyvSoftware::CommonTypes::SLessXY> distinct(out.begin(), out.end());
  EXPECT_EQ(distinct.size(), out.size());
  EXPECT_TRUE(IsPixelLine(out));
  // The walk does not repeat its first pixel, so adding it here checks the step that closes the
  // ring.
  std::vector<PointI> closed = out;
  closed.push_back(out.front());
  EXPECT_TRUE(IsPixelLine(closed));
  for (PointI p : {PointI{112, 50}, PointI{100, 43}, PointI{88, 50}})
    EXPECT_NE(std::find(out.begin(), out.end(), p), out.end()) << p.x << "," << p.y;
  for (PointI p : out) {
    const double u = (p.x - 100) / 12.0, v = (p.y - 50) / 7.0;
    // On the ideal ellipse the sum is 1. Rounding to pixels shifts it: half a pixel outwards at
    // radius 7 gives (7.5 / 7)^2, about 1.15.
    EXPECT_NEAR(u * u + v * v, 1.0, 0.3) << p.x << "," << p.y;
  }
}

TEST(LinePoints, StitchPointsAlongLine) {
  struct Case {
    PointI a, b;
    double length;
    std::vector<PointI> expect;
  } cases[] = {
      {{0, 0}, {100, 0}, 30, {{30, 0}, {60, 0}, {90, 0}, {100, 0}}},
      {{0, 0}, {100, 0}, 32, {{32, 0}, {64, 0}, {100, 0}}},
      {{0, 0}, {100, 0}, 200, {{100, 0}}},
      {{0, 0}, {100, 0}, 100, {{100, 0}}},
      {{0, 0}, {100, 0}, 0, {{100, 0}}},
      {{0, 0}, {100, 0}, -5, {{100, 0}}},
      {{7, 7}, {7, 7}, 30, {}},
      {{0, 0}, {-30, -40}, 10, {{-6, -8}, {-12, -16}, {-18, -24}, {-24, -32}, {-30, -40}}},
  };
  for (const Case& c : cases) {
    // The old point must be gone afterwards, and the start a is not part of the result. A short
    // rest joins the last stitch: at length 32 the point 96 is dropped, as only 4 would remain to
    // 100.
    std::vector<PointI> out{{1, 1}};
    GetStitchPointsAlongLine(c.a, c.b, out, c.length);
    EXPECT_EQ(out, c.expect) << c.b.x << "," << c.b.y << " at " << c.length;
  }
}

}  // namespace line_points_test
