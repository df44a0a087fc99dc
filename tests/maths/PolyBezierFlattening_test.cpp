#include "maths/PolyBezierFlattening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "maths/PixelLineCheck.h"

namespace poly_bezier_flattening_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;
using MathsTest::IsPixelLine;

namespace {

const std::vector<PointI> kStraight{{0, 0}, {1, 0}, {2, 0}, {3, 0}};

}  // namespace

TEST(PolyBezierFlattening, StraightSegmentAsPolylineAndPixelLine) {
  EXPECT_EQ(PolyBezierToPolyline(kStraight, false, false), (std::vector<PointI>{{0, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(PolyBezierToPolyline(kStraight, true, false), (std::vector<PointI>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  const std::vector<PointI> two{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
  EXPECT_EQ(PolyBezierToPolyline(two, false, false),
            (std::vector<PointI>{{0, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 2}, {3, 3}}));
  EXPECT_EQ(PolyBezierToPolyline(two, true, false),
            (std::vector<PointI>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}));
  EXPECT_TRUE(PolyBezierToPolyline(std::vector<PointI>{{0, 0}, {1, 1}, {2, 2}}, true, true).empty());
}

TEST(PolyBezierFlattening, ClosingAppendsTheFirstPointOnce) {
  const auto open = PolyBezierToPolyline(kStraight, false, false);
  auto closed = PolyBezierToPolyline(kStraight, false, true);
  ASSERT_EQ(closed.size(), open.size() + 1);
  EXPECT_EQ(closed.back(), (PointI{0, 0}));
  const std::vector<PointI> loop{{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  EXPECT_EQ(PolyBezierToPolyline(loop, false, true), PolyBezierToPolyline(loop, false, false));
  const auto pixels = PolyBezierToPolyline(kStraight, true, true);
  EXPECT_EQ(pixels, (std::vector<PointI>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}));
}

TEST(PolyBezierFlattening, CornerTracking) {
  const std::vector<std::size_t> input{0, 3};
  std::vector<std::size_t> output{42};
  const optional<InputOutputCornerIndices> corners(InputOutputCornerIndices{&input, &output});
  PolyBezierToPolyline(kStraight, false, false, {}, corners);
  EXPECT_EQ(output, (std::vector<std::size_t>{0, 2}));
  PolyBezierToPolyline(kStraight, true, false, {}, corners);
  EXPECT_EQ(output, (std::vector<std::size_t>{0, 3}));

  const std::vector<PointI> two{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
  const std::vector<std::size_t> joint{3, 6};
  const optional<InputOutputCornerIndices> atJoint(InputOutputCornerIndices{&joint, &output});
  auto pixels = PolyBezierToPolyline(two, true, true, {}, atJoint);
  ASSERT_EQ(output.size(), 2u);
  EXPECT_EQ(pixels[output[0]], (PointI{3, 0}));
  EXPECT_EQ(pixels[output[1]], (PointI{3, 3}));

  // Closing adds the start again when it is a corner.
  const std::vector<std::size_t> start{0};
  const optional<InputOutputCornerIndices> atStart(InputOutputCornerIndices{&start, &output});
  auto poly = PolyBezierToPolyline(two, false, true, {}, atStart);
  EXPECT_EQ(output, (std::vector<std::size_t>{0, poly.size() - 1}));

  // Nothing to point into: no positions.
  PolyBezierToPolyline(std::vector<PointI>{{0, 0}}, false, false, {}, atStart);
  EXPECT_TRUE(output.empty());
}

TEST(PolyBezierFlattening, CurvesBecomeConnectedPixelLines) {
  const std::vector<PointF> wave{{0, 0}, {10, 40}, {30, -40}, {40, 0}, {50, 40}, {70, 40}, {80, 0}};
  const auto pixels = PolyBezierToPolyline(wave, true, true);
  EXPECT_TRUE(IsPixelLine(pixels));
  EXPECT_EQ(pixels.front(), (PointI{0, 0}));
  EXPECT_EQ(pixels.back(), (PointI{0, 0}));
  std::vector<PointI> asInt;
  for (PointF p : wave) asInt.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
  EXPECT_EQ(PolyBezierToPolyline(asInt, true, true), pixels);
  // A finer tolerance gives more polyline points.
  EXPECT_GT(PolyBezierToPolyline(asInt, false, false, 0.01).size(), PolyBezierToPolyline(asInt, false, false).size());
}

TEST(PolyBezierFlattening, PointsAndVectors) {
  const std::vector<PointF> straight{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  auto [points, directions] = PolyBezierToPolylineAndVectors(straight);
  EXPECT_EQ(points, (std::vector<PointF>{{0, 0}, {1.5f, 0}, {3, 0}}));
  EXPECT_EQ(directions, (std::vector<PointF>{{1, 0}, {1, 0}, {1, 0}}));

  // A joint equal to the point before it is kept once with the mean unit direction.
  const std::vector<PointF> corner{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}, {3, 4}, {3, 6}};
  auto [p2, d2] = PolyBezierToPolylineAndVectors(corner);
  EXPECT_EQ(p2, (std::vector<PointF>{{0, 0}, {1.5f, 0}, {3, 0}, {3, 3}, {3, 6}}));
  ASSERT_EQ(d2.size(), 5u);
  EXPECT_EQ(d2[2], (PointF{0.5f, 0.5f}));
  EXPECT_EQ(d2[3], (PointF{0, 2}));  // raw vectors elsewhere

  auto [p0, d0] = PolyBezierToPolylineAndVectors({{0, 0}, {1, 1}});
  EXPECT_TRUE(p0.empty());
  EXPECT_TRUE(d0.empty());
}

TEST(PolyBezierFlattening, OneSegmentIntoAListIsThePixelLineOfItsFourPoints) {
  std::uint32_t seed = 2024;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range)) - range / 2;
  };
  std::vector<PointI> flat{{9, 9}};  // replaced, not appended to
  for (int c = 0; c < 3000; ++c) {
    const int range = c < 1000 ? 8 : c < 2000 ? 400 : 40000;
    const PointI segment[4] = {{next(range), next(range)}, {next(range), next(range)},
                               {next(range), next(range)}, {next(range), next(range)}};
    CubicSegmentToPixelLine(segment, flat);
    ASSERT_EQ(flat, PolyBezierToPolyline(std::vector<PointI>(segment, segment + 4), true, false)) << "case " << c;
  }
  const PointI point[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
  CubicSegmentToPixelLine(point, flat);
  EXPECT_EQ(flat, (std::vector<PointI>{{5, 5}}));
}

}  // namespace poly_bezier_flattening_test
