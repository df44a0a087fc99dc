/*
 * Fits pairs of four-point sides with cardinal curve points and checks the result, then checks the
 * error measure by itself. One table of side pairs goes through the fit twice, so size limits,
 * kept ends and repeatability are judged on the same shapes. The error measure is tried on points
 * sampled from the candidate curve and on points a known distance beside it.
 */
#include "designobjects/lineobjects/Lagrange4ToCardinal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designobjects/PointPrinter.h"
#include "maths/KyvCurveFlattening.h"

namespace lagrange4_to_cardinal_test {

using namespace ShapeListObjects;

namespace {

using Points = std::vector<PointI>;

struct Sides {
  const char* name;
  PointI a[4];
  PointI b[4];
};

// The straight pair must stay first and horizontal, because a later test takes it by index and
// compares its y values. In the last pair each side lies on one spot, so the fit has no length to
// work with.
const std::vector<Sides> kSides{
    {"straight", {{0, 0}, {100, 0}, {200, 0}, {300, 0}}, {{0, 40}, {100, 40}, {200, 40}, {300, 40}}},
    {"arched", {{0, 0}, {100, 60}, {200, 60}, {300, 0}}, {{0, 40}, {100, 100}, {200, 100}, {300, 40}}},
    {"wavy", {{0, 0}, {80, 90}, {160, -90}, {240, 0}}, {{0, 50}, {80, 140}, {160, -40}, {240, 50}}},
    {"short", {{0, 0}, {3, 1}, {6, 1}, {9, 0}}, {{0, 5}, {3, 6}, {6, 6}, {9, 5}}},
    {"one spot", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, {{7, 7}, {7, 7}, {7, 7}, {7, 7}}},
};

}  // namespace

TEST(Lagrange4ToCardinal, SidesOfEqualLengthKeepingTheirEnds) {
  for (const Sides& s : kSides) {
    // A stray point is put in first: if the fit appended instead of replacing, the front would be
    // 1,1 and not the start of the side.
    Points a{{1, 1}};
    Points b;
    Lagrange4ToCardinal(s.a, s.b, a, b);
    EXPECT_EQ(a.size(), b.size()) << s.name;
    EXPECT_GE(a.size(), 4u) << s.name;
    EXPECT_LE(a.size(), 6u) << s.name;
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.front(), s.a[0]) << s.name;
    EXPECT_EQ(a.back(), s.a[3]) << s.name;
    EXPECT_EQ(b.front(), s.b[0]) << s.name;
    EXPECT_EQ(b.back(), s.b[3]) << s.name;

    // The search starts from the same state every time.
    Points again;
    Points againB;
    Lagrange4ToCardinal(s.a, s.b, again, againB);
    EXPECT_EQ(again, a) << s.name;
    EXPECT_EQ(againB, b) << s.name;
  }
}

TEST(Lagrange4ToCardinal, StraightSidesAreFittedByTheFirstEvenTrial) {
  const Sides& s = kSides[0];
  Points a;
  Points b;
  Lagrange4ToCardinal(s.a, s.b, a, b);
  ASSERT_EQ(a.size(), 4u);
  // The two inner points lie on the sampled straight line, in order.
  for (const Points* side : {&a, &b}) {
    const int y = (*side)[0].y;
    for (const PointI& p : *side) EXPECT_EQ(p.y, y);
    EXPECT_LT((*side)[0].x, (*side)[1].x);
    EXPECT_LT((*side)[1].x, (*side)[2].x);
    EXPECT_LT((*side)[2].x, (*side)[3].x);
  }
}

TEST(Lagrange4ToCardinal, ErrorIsZeroOnTheCurveItselfAndGrowsAwayFromIt) {
  const Points candidate{{0, 0}, {100, 50}, {200, 0}};
  Points curve;
  KyvSoftware::Maths::CardinalCurveToPixelLine(curve, candidate.data(), 3, false);
  ASSERT_FALSE(curve.empty());
  const auto [average, maximum] = CalculateError(curve.data(), static_cast<int>(curve.size()), candidate);
  EXPECT_EQ(average, 0.0);
  EXPECT_EQ(maximum, 0.0);

  // Ten units beside a straight candidate: |dx| + |dy| + max = 20, halved.
  const Points line{{0, 0}, {100, 0}};
  // Both points lie between the ends of the line, so the offset of 10 is their full distance, and
  // average and maximum agree.
  const Points beside{{50, 10}, {20, 10}};
  const auto [avg, max] = CalculateError(beside.data(), 2, line);
  EXPECT_DOUBLE_EQ(avg, 10.0);
  EXPECT_DOUBLE_EQ(max, 10.0);
}

}  // namespace lagrange4_to_cardinal_test
