#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "maths/BorderTracer.h"

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Maths::CBorderTracer;

namespace {

// Pixel line from a start point through a list of (step, repeat) runs.
std::vector<PointI> Walk(PointI start, std::initializer_list<std::pair<PointI, int>> runs) {
  std::vector<PointI> points{start};
  for (const auto& [step, count] : runs)
    for (int i = 0; i < count; ++i)
      points.push_back({points.back().x + step.x, points.back().y + step.y});
  return points;
}

std::vector<int> Corners(const std::vector<PointI>& points) {
  std::vector<int> corners{-1};
  CBorderTracer::FindCorners(points.data(), static_cast<int>(points.size()), corners);
  return corners;
}

}  // namespace

TEST(CornerFinding, InsideAngle) {
  const std::vector<PointI> bend = Walk({0, 0}, {{{1, 0}, 10}, {{0, 1}, 10}});
  EXPECT_DOUBLE_EQ(CBorderTracer::GetInsideAngleOnContour(5, bend.data(), 21, 4), 180.0);
  EXPECT_DOUBLE_EQ(CBorderTracer::GetInsideAngleOnContour(10, bend.data(), 21, 4), 90.0);
  const std::vector<PointI> diagonal = Walk({0, 0}, {{{1, 0}, 10}, {{1, 1}, 10}});
  EXPECT_NEAR(CBorderTracer::GetInsideAngleOnContour(10, diagonal.data(), 21, 4), 135.0, 1e-9);
  const std::vector<PointI> back = Walk({0, 0}, {{{1, 0}, 10}, {{-1, 1}, 10}});
  EXPECT_NEAR(CBorderTracer::GetInsideAngleOnContour(10, back.data(), 21, 4), 45.0, 1e-9);

  // Backward vectors that cancel, and a window of nothing.
  const PointI cancel[] = {{1, 0}, {-1, 0}, {0, 0}, {5, 5}, {6, 6}};
  EXPECT_EQ(CBorderTracer::GetInsideAngleOnContour(2, cancel, 5, 2), 180.0);
  EXPECT_EQ(CBorderTracer::GetInsideAngleOnContour(10, bend.data(), 21, 0), 180.0);
  // Indices wrap around the line's ends: at the closed square's first point the window
  // behind reaches (0, 1) .. (0, 3), and a window of the whole line sees every point.
  const std::vector<PointI> square =
      Walk({0, 0}, {{{1, 0}, 10}, {{0, 1}, 10}, {{-1, 0}, 10}, {{0, -1}, 10}});
  EXPECT_DOUBLE_EQ(CBorderTracer::GetInsideAngleOnContour(0, square.data(), 41, 4), 90.0);
  EXPECT_EQ(CBorderTracer::GetInsideAngleOnContour(0, square.data(), 41, 41), 0.0);
  // One whole round (sum (200, 200)) plus the four-point sums (0, 6) and (10, 0).
  const double c =
      (200.0 * 210.0 + 206.0 * 200.0) / (std::sqrt(200.0 * 200.0 + 206.0 * 206.0) * 290.0);
  EXPECT_NEAR(CBorderTracer::GetInsideAngleOnContour(0, square.data(), 41, 45),
              std::acos(c) * 180.0 / std::numbers::pi, 1e-9);
  EXPECT_THROW(CBorderTracer::GetInsideAngleOnContour(21, bend.data(), 21, 4), std::out_of_range);
}

TEST(CornerFinding, KnownCorners) {
  struct Case {
    const char* name;
    std::vector<PointI> points;
    std::vector<int> corners;
  };
  const Case cases[] = {
      {"open 9 points", Walk({0, 0}, {{{1, 0}, 8}}), {}},
      {"open straight 10", Walk({0, 0}, {{{1, 0}, 9}}), {0, 9}},
      {"open straight 30", Walk({3, 3}, {{{1, 1}, 29}}), {0, 29}},
      {"L bend", Walk({0, 0}, {{{1, 0}, 10}, {{0, 1}, 10}}), {0, 10, 20}},
      {"closed square",
       Walk({0, 0}, {{{1, 0}, 10}, {{0, 1}, 10}, {{-1, 0}, 10}, {{0, -1}, 10}}),
       {0, 10, 20, 30, 40}},
      {"45 degree bend", Walk({0, 0}, {{{1, 0}, 10}, {{1, 1}, 10}}), {0, 20}},
      // Points 9 and 10 are both at or below 60 degrees; the earlier stays.
      {"hairpin", Walk({0, 0}, {{{1, 0}, 10}, {{-1, 1}, 1}, {{-1, 0}, 9}}), {0, 9, 20}},
      {"one point", {{4, 4}}, {}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Corners(c.points), c.corners) << c.name;
}

TEST(CornerFinding, ParametersPassThrough) {
  const std::vector<PointI> diagonal = Walk({0, 0}, {{{1, 0}, 10}, {{1, 1}, 10}});
  std::vector<int> corners;
  CBorderTracer::FindCorners(diagonal.data(), 21, corners, 4, 60.0, 140.0);
  EXPECT_EQ(corners, (std::vector<int>{0, 10, 20}));
  // A window too wide for an open line leaves no corners at all.
  CBorderTracer::FindCorners(diagonal.data(), 21, corners, 10, 60.0, 140.0);
  EXPECT_TRUE(corners.empty());
  EXPECT_THROW(CBorderTracer::FindCorners(diagonal.data(), 21, corners, -1, 60.0, 115.0),
               std::invalid_argument);
}

TEST(CornerFinding, RemoveAdjacentCorners) {
  struct Case {
    std::vector<int> in, out;
  };
  const Case cases[] = {
      {{3, 4}, {4}},               // the last pair keeps the later
      {{3, 4, 9}, {3, 9}},         // elsewhere the earlier stays
      {{0, 1, 2}, {0, 2}},         {{0, 1, 2, 3}, {0, 3}},
      {{5, 5, 9}, {5, 9}},         {{2, 4, 6}, {2, 4, 6}},
      {{7}, {7}},                  {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> v = c.in;
    CBorderTracer::RemoveAdjacentCorners(v);
    EXPECT_EQ(v, c.out) << ::testing::PrintToString(c.in);
  }
}
