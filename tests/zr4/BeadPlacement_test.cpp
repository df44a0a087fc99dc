/*
 * Checks how a beads element is turned into single bead placements. Row builds an element for a
 * line of points, Beads runs PerformOpForEachBead on it and records the placement, index and count
 * passed on each call, and the tests examine that list. Element angles are in tenths of a degree
 * and placement angles in whole degrees. Expected positions allow a tolerance where a row is
 * sampled along its line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "zr4/emb/BeadPlacement.h"

namespace bead_placement_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchCreation::Beads;
using KyvSoftware::Zr4::RecreationParams::BeadsElement;

namespace {

struct Call {
  PlacementAndAngle bead;
  unsigned index;
  unsigned count;
};

// Calls are kept in the order they arrive, so an element that yields no beads gives an empty list.
std::vector<Call> Beads(const BeadsElement& e) {
  std::vector<Call> calls;
  PerformOpForEachBead(e, [&](const PlacementAndAngle& p, unsigned i, unsigned n) {
    calls.push_back({p, i, n});
  });
  return calls;
}

// Each point gets the flag 0, which lets the row run as a smooth curve through it. Angle and
// followPath keep their defaults, 0 and true, unless a test changes them.
BeadsElement Row(std::vector<CommonTypes::PointF> points, std::uint16_t size,
                 std::uint16_t spacing) {
  BeadsElement e;
  e.type = 1;
  e.size = size;
  e.spacing = spacing;
  for (const auto& p : points) e.points.push_back({{p.x, p.y}, 0});
  return e;
}

float Gap(const Call& a, const Call& b) {
  return std::hypot(a.bead.position.x - b.bead.position.x, a.bead.position.y - b.bead.position.y);
}

}  // namespace

TEST(PerformOpForEachBead, SingleBeadAngleIsRoundedAndReduced) {
  const struct {
    std::uint16_t tenths;
    // Tenths are rounded to whole degrees first and reduced below 360 after that: 3605 is 360.5,
    // rounds to 361 and becomes 1. In the other order 3599 could still come out as 360. The value
    // 15 shows that a half goes up, 1.5 to 2.
    std::int32_t degrees;
  } cases[] = {{3600, 0}, {3605, 1}, {3594, 359}, {15, 2}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tenths);
    BeadsElement e;
    e.point = {12.5f, -3};
    e.size = 40;
    e.angle = c.tenths;
    const std::vector<Call> calls = Beads(e);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].bead.angle, c.degrees);
    EXPECT_EQ(calls[0].bead.position, e.point);
    EXPECT_EQ(calls[0].bead.size, 40);
    EXPECT_EQ(calls[0].index, 0u);
    EXPECT_EQ(calls[0].count, 1u);
  }
}

TEST(PerformOpForEachBead, OtherTypesAndShortRowsGiveNoBeadAndAnEmptyOperationThrows) {
  BeadsElement other;
  other.type = 2;
  EXPECT_TRUE(Beads(other).empty());
  EXPECT_TRUE(Beads(Row({{0, 0}}, 10, 20)).empty());
  // A default element has type 0 and so yields one bead, which means the empty operation really is
  // called.
  EXPECT_THROW(PerformOpForEachBead(BeadsElement{}, BeadOperation{}), std::bad_function_call);
}

TEST(PerformOpForEachBead, RowShorterThanTheSpacingGivesOneBeadAtItsTrimmedEnd) {
  // Size 20 trims 10 off each end: the beads would lie at 10 and 50, too close to keep both.
  const std::vector<Call> calls = Beads(Row({{0, 0}, {60, 0}}, 20, 105));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NEAR(calls[0].bead.position.x, 50, 1.0);
  EXPECT_NEAR(calls[0].bead.position.y, 0, 1e-3);
  EXPECT_EQ(calls[0].count, 1u);
}

// Half of size 100 is 50, more than the whole length of 10, so nothing is trimmed and the one bead
// sits at the untrimmed end, x = 10.
TEST(PerformOpForEachBead, RowShorterThanHalfABeadKeepsItsFullLength) {
  const std::vector<Call> calls = Beads(Row({{0, 0}, {10, 0}}, 100, 105));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NEAR(calls[0].bead.position.x, 10, 1e-3);
}

TEST(PerformOpForEachBead, RowBeadsFillTheTrimmedLineEvenly) {
  BeadsElement e = Row({{0, 0}, {1000, 0}}, 100, 105);
  const std::vector<Call> calls = Beads(e);
  // Trimming 50 off each end leaves 900 units. At spacing 105 that holds 8 whole gaps, which
  // stretched evenly would be 112.5 each; the bounds here leave room for sampling.
  ASSERT_GE(calls.size(), 7u);
  EXPECT_NEAR(calls.front().bead.position.x, 50, 1.0);
  EXPECT_NEAR(calls.back().bead.position.x, 950, 1.0);
  float widest = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].index, i);
    EXPECT_EQ(calls[i].count, calls.size());
    EXPECT_EQ(calls[i].bead.angle, 0);
    EXPECT_EQ(calls[i].bead.size, 100);
    if (i == 0) continue;
    const float gap = Gap(calls[i - 1], calls[i]);
    EXPECT_GE(gap, 105 - 0.5f);
    EXPECT_LE(gap, 1.5f * 105);
    widest = std::max(widest, gap);
  }
  // The spacing stretched so that no wide gap is left in the middle.
  for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_NEAR(Gap(calls[i - 1], calls[i]), widest, 1.5);
}

TEST(PerformOpForEachBead, RowAnglesFollowThePathOrTakeTheElementAngleUnreduced) {
  BeadsElement e = Row({{0, 0}, {0, 600}}, 50, 100);  // drawn towards +y: 90 degrees
  e.angle = 3700;
  e.followPath = true;
  for (const Call& c : Beads(e)) EXPECT_EQ(c.bead.angle, 100);  // 90 + 370 reduced
  // Without the path, 3700 tenths come out as 370: this branch does not reduce the angle to below
  // 360.
  e.followPath = false;
  for (const Call& c : Beads(e)) EXPECT_EQ(c.bead.angle, 370);
}

TEST(PerformOpForEachBead, RingHasNoDoubleBeadAtItsJointAndBeadsTurnWithIt) {
  constexpr double kPi = 3.141592653589793;
  std::vector<CommonTypes::PointF> circle;
  for (int k = 0; k <= 12; ++k) {
    // The remainder makes point 12 repeat point 0 exactly, which closes the ring.
    const double a = 2 * kPi * (k % 12) / 12;
    circle.push_back({static_cast<float>(500 * std::cos(a)), static_cast<float>(500 * std::sin(a))});
  }
  BeadsElement e = Row(circle, 60, 200);
  const std::vector<Call> calls = Beads(e);
  ASSERT_GE(calls.size(), 10u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    for (std::size_t j = i + 1; j < calls.size(); ++j) EXPECT_GT(Gap(calls[i], calls[j]), 100);
    // Counter-clockwise: the curve direction is the radius turned by 90 degrees.
    const PointF p = calls[i].bead.position;
    const double expected = std::atan2(p.y, p.x) * 180 / kPi + 90;
    // The remainder brings the difference into -180 to 180, so that 359 and 1 count as 2 degrees
    // apart.
    const double off = std::remainder(calls[i].bead.angle - expected, 360.0);
    EXPECT_LT(std::fabs(off), 3.0) << "bead " << i;
    // Neighbouring points are 30 degrees apart, so a straight chord would dip to about 483 at its
    // middle. Staying within 5 of 500 shows that beads lie on the curve and not on the polygon.
    EXPECT_NEAR(std::hypot(p.x, p.y), 500, 5);
  }
}

TEST(PerformOpForEachBead, RowsFromDamagedDataGiveNoBeadsInsteadOfEndlessSampling) {
  // At spacing 105 this length would ask for millions of beads. The next case has a NaN
  // coordinate, which makes the length NaN too, and comparisons with NaN are false.
  EXPECT_TRUE(Beads(Row({{0, 0}, {1e9f, 0}}, 100, 105)).empty());
  EXPECT_TRUE(Beads(Row({{0, 0}, {std::nanf(""), 0}, {5, 5}}, 100, 105)).empty());
}

}  // namespace bead_placement_test
