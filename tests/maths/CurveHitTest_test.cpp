#include "maths/CurveHitTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "maths/CubicBezierClosestPoint.h"

namespace curve_hit_test_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;

namespace {

// A straight chain along x: segment s runs from 30s to 30(s + 1).
PointF Chain(unsigned i) { return {10.0f * i, 0}; }

}  // namespace

TEST(CurveHitTest, PolyBezierSegmentsTested) {
  struct Case {
    unsigned count;
    unsigned segments;
  } cases[] = {{4, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 3}};
  for (const Case& c : cases) {
    unsigned reads = 0;
    const auto hit = KyvPolyCubicBezierHitTest(
        [&reads](unsigned i) {
          ++reads;
          return Chain(i);
        },
        c.count, {1000, 0});
    ASSERT_TRUE(hit.has_value()) << c.count;
    EXPECT_EQ(reads, 4 * c.segments) << c.count;
    EXPECT_EQ(hit->segmentIndex, c.segments - 1) << c.count;
    EXPECT_FLOAT_EQ(hit->distance, 1000.0f - 30.0f * c.segments) << c.count;
    EXPECT_EQ(hit->t, 1.0f) << c.count;
  }
}

TEST(CurveHitTest, PolyBezierNearestSegmentAndParameter) {
  const auto hit = KyvPolyCubicBezierHitTest(Chain, 7, {45, 5});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->segmentIndex, 1u);
  EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
  EXPECT_NEAR(hit->t, 0.5f, 1e-4f);
  // At the joint both segments are as near: the earlier one wins.
  const auto joint = KyvPolyCubicBezierHitTest(Chain, 7, {30, 3});
  ASSERT_TRUE(joint.has_value());
  EXPECT_EQ(joint->segmentIndex, 0u);
  EXPECT_EQ(joint->t, 1.0f);
  EXPECT_FLOAT_EQ(joint->distance, 3.0f);
}

TEST(CurveHitTest, PolyBezierTooShortOrWithoutAccessor) {
  unsigned reads = 0;
  const std::function<PointF(unsigned)> counted = [&reads](unsigned i) {
    ++reads;
    return Chain(i);
  };
  EXPECT_FALSE(KyvPolyCubicBezierHitTest(counted, 3, {0, 0}).has_value());
  EXPECT_FALSE(KyvPolyCubicBezierHitTest(counted, 0, {0, 0}).has_value());
  EXPECT_EQ(reads, 0u);
  EXPECT_FALSE(KyvPolyCubicBezierHitTest({}, 3, {0, 0}).has_value());
  EXPECT_THROW(KyvPolyCubicBezierHitTest({}, 4, {0, 0}), std::bad_function_call);
}

TEST(CurveHitTest, CornerCurveListNearestSegment) {
  const std::vector<PointF> square = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  const std::vector<bool> corners(4, true);
  auto point = [&square](unsigned i) { return square.at(i); };
  auto corner = [&corners](unsigned i) { return bool(corners.at(i)); };
  struct Case {
    PointF p;
    unsigned segment;
    float distance;
  } cases[] = {{{20, -2}, 0, 2}, {{45, 20}, 1, 5}, {{20, 41}, 2, 1}};
  for (const Case& c : cases) {
    const auto hit = KyvCurveHitTest(point, corner, 4, c.p);
    ASSERT_TRUE(hit.has_value()) << c.segment;
    EXPECT_EQ(hit->segmentIndex, c.segment);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.segment;
    // Straight segments carry their control points at 0.33 and 0.66 of the chord.
    EXPECT_NEAR(hit->t, 0.5f, 0.02f) << c.segment;
  }
}

TEST(CurveHitTest, CornerCurveListThroughItsPoints) {
  const std::vector<PointF> zigzag = {{0, 0}, {30, 40}, {60, 0}, {90, 40}, {120, 0}};
  auto point = [&zigzag](unsigned i) { return zigzag.at(i); };
  auto curve = [](unsigned) { return false; };
  for (unsigned i = 0; i < zigzag.size(); ++i) {
    const auto hit = KyvCurveHitTest(point, curve, 5, zigzag[i]);
    ASSERT_TRUE(hit.has_value()) << i;
    EXPECT_NEAR(hit->distance, 0.0f, 1e-3f) << i;
    // Point i joins segments i - 1 and i.
    EXPECT_TRUE(hit->segmentIndex + 1 == i || hit->segmentIndex == i) << i;
  }
  // Two points make one segment; one point or none, nothing.
  const auto two = KyvCurveHitTest(point, curve, 2, {15, 20});
  ASSERT_TRUE(two.has_value());
  EXPECT_EQ(two->segmentIndex, 0u);
  EXPECT_NEAR(two->distance, 0.0f, 1e-3f);
  EXPECT_FALSE(KyvCurveHitTest(point, curve, 1, {0, 0}).has_value());
  EXPECT_FALSE(KyvCurveHitTest(point, curve, 0, {0, 0}).has_value());
}

TEST(CurveHitTest, PolyBezierAnswersAsEverySegmentSearched) {
  // A circle of four quarters, radius 10 about (3, -2), and points about it, on it, at its
  // anchors and at its centre, where every quarter is about as near: the segment, distance
  // and parameter of the nearest found by searching each, the earlier winning a tie.
  const float k = 5.522848f;
  const std::vector<PointF> circle{{13, -2}, {13, 3.522848f}, {3 + k, 8},  {3, 8},  {3 - k, 8},  {-7, 3.522848f}, {-7, -2},
                                   {-7, -2 - k}, {3 - k, -12}, {3, -12}, {3 + k, -12}, {13, -2 - k}, {13, -2}};
  std::vector<PointF> points{{3, -2}, {13, -2}, {3, 8}, {-7, -2}, {3, -12}};
  for (int i = 0; i < 72; ++i) {
    const double a = i * 3.14159265358979 / 36, r = 10 + (i % 5 - 2) * 1.5;
    points.push_back({static_cast<float>(3 + r * std::cos(a)), static_cast<float>(-2 + r * std::sin(a))});
  }
  for (const PointF& p : points) {
    CurveHit nearest{0, 0, 0};
    for (unsigned s = 0; s < 4; ++s) {
      const auto [distance, t] = ClosestApproachToCubicBezier(&circle[3 * s], p, 0, 1);
      if (s == 0 || distance < nearest.distance) nearest = {s, distance, t};
    }
    const auto hit = KyvPolyCubicBezierHitTest([&](unsigned i) { return circle[i]; }, 13, p);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->segmentIndex, nearest.segmentIndex) << p.x << ", " << p.y;
    EXPECT_EQ(hit->distance, nearest.distance) << p.x << ", " << p.y;
    EXPECT_EQ(hit->t, nearest.t) << p.x << ", " << p.y;
  }
}

}  // namespace curve_hit_test_test
