/*
 * Fits control points to lines of pixels and compares the results exactly. Polyline and Circle
 * make input by drawing through KyvCurveToPixels, and FromPixels runs the fit and keeps its two
 * parallel outputs, points and types, where 1 marks a corner. Expected values are corners known in
 * advance, or the output of GetControlPointsFromPixelLineEx called with the tolerance of the
 * precision level. Input with a jump near its start is taken as a polyline and drawn as pixels
 * before it is fitted.
 */
#include "maths/ControlPointsFromPixelLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "maths/KyvCurveFlattening.h"

namespace control_points_from_pixel_line_test {

using KyvSoftware::CommonTypes::PointI;
using namespace KyvSoftware::Maths;

namespace {

struct Fit {
  std::vector<PointI> points;
  std::vector<int> types;
};

Fit FromPixels(const std::vector<PointI>& line, int precision,
               const std::vector<unsigned long>* forced = nullptr) {
  Fit fit;
  GetControlPointsFromPixelLine(line.data(), static_cast<int>(line.size()), fit.points, fit.types,
                                ReduceControlPointsPrecision{static_cast<std::uint8_t>(precision)}, forced);
  return fit;
}

std::vector<PointI> Polyline(const std::vector<PointI>& corners) {
  const std::vector<int> types(corners.size(), 1);
  return KyvCurveToPixels(corners.data(), types.data(), static_cast<int>(corners.size()), nullptr);
}

// The index is taken modulo 32 so that the 33rd point equals the first exactly and closes the
// ring. The two ends have type 1, and the points between have type 0, so they are drawn as a curve
// rather than as corners.
std::vector<PointI> Circle(int radius) {
  std::vector<PointI> ring;
  for (int i = 0; i <= 32; ++i) {
    const double a = 2.0 * std::numbers::pi * (i % 32) / 32.0;
    ring.push_back({static_cast<int>(std::lround(radius * std::cos(a))),
                    static_cast<int>(std::lround(radius * std::sin(a)))});
  }
  std::vector<int> types(ring.size(), 0);
  types.front() = types.back() = 1;
  return KyvCurveToPixels(ring.data(), types.data(), static_cast<int>(ring.size()), nullptr);
}

}  // namespace

// Levels 0 and 1, and the values 4 and 255 beyond the largest level here, share the tolerance 0.3.
// Comparing with a direct call also pins the other arguments the short form passes on: 3.0 and no
// forced corners.
TEST(ControlPointsFromPixelLine, PrecisionChoosesTheTolerance) {
  const struct {
    int precision;
    double tolerance;
  } cases[] = {{0, 0.3}, {1, 0.3}, {2, 0.75}, {3, 1.2}, {4, 0.3}, {255, 0.3}};
  const std::vector<PointI> circle = Circle(90);
  for (const auto& c : cases) {
    const auto precision = ReduceControlPointsPrecision{static_cast<std::uint8_t>(c.precision)};
    EXPECT_EQ(GetControlPointsTolerance(precision), c.tolerance) << c.precision;
    Fit ex;
    GetControlPointsFromPixelLineEx(circle.data(), static_cast<int>(circle.size()), ex.points, ex.types,
                                    c.tolerance, 3.0, nullptr);
    const Fit fit = FromPixels(circle, c.precision);
    EXPECT_EQ(fit.points, ex.points) << c.precision;
    EXPECT_EQ(fit.types, ex.types) << c.precision;
  }
  // A tighter tolerance never needs fewer points.
  EXPECT_GE(FromPixels(circle, 0).points.size(), FromPixels(circle, 2).points.size());
  EXPECT_GE(FromPixels(circle, 2).points.size(), FromPixels(circle, 3).points.size());
}

// Even the slanted (80, 27), whose pixels form uneven steps, must give just its two ends at each
// tolerance tried, the tightest of 0.3 included.
TEST(ControlPointsFromPixelLine, StraightLineGivesTwoCorners) {
  for (int precision : {0, 2, 3}) {
    for (const PointI end : {PointI{60, 0}, PointI{0, 45}, PointI{-30, 30}, PointI{80, 27}}) {
      const std::vector<PointI> line = Polyline({{3, 4}, {3 + end.x, 4 + end.y}});
      const Fit fit = FromPixels(line, precision);
      EXPECT_EQ(fit.points, (std::vector<PointI>{line.front(), line.back()})) << end.x << "," << end.y;
      EXPECT_EQ(fit.types, (std::vector<int>{1, 1}));
    }
  }
}

// The outputs start with marker values, since a count of zero or less must leave them as they were
// rather than clear them.
TEST(ControlPointsFromPixelLine, NothingForAnEmptyLine) {
  Fit fit{{{7, 7}}, {5}};
  GetControlPointsFromPixelLine(nullptr, 0, fit.points, fit.types, ReduceControlPointsPrecision::Medium,
                                nullptr);
  const PointI one{1, 1};
  GetControlPointsFromPixelLine(&one, -3, fit.points, fit.types, ReduceControlPointsPrecision::Medium,
                                nullptr);
  GetControlPointsFromPolyline(&one, 0, fit.points, fit.types, ReduceControlPointsPrecision::Medium);
  EXPECT_EQ(fit.points, (std::vector<PointI>{{7, 7}}));
  EXPECT_EQ(fit.types, (std::vector<int>{5}));
}

TEST(ControlPointsFromPixelLine, SquareOutlineKeepsItsCorners) {
  const std::vector<PointI> square{{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}};
  const std::vector<PointI> outline = Polyline(square);
  const Fit fromPixels = FromPixels(outline, 2);
  EXPECT_EQ(fromPixels.points, square);
  EXPECT_EQ(fromPixels.types, (std::vector<int>{1, 1, 1, 1, 1}));

  // The corners alone are a polyline: drawn as a pixel line first.
  Fit fromPolyline;
  GetControlPointsFromPolyline(square.data(), 5, fromPolyline.points, fromPolyline.types,
                               ReduceControlPointsPrecision::Medium);
  EXPECT_EQ(fromPolyline.points, square);
  EXPECT_EQ(FromPixels(square, 2).points, square);  // jumps among the first points
}

TEST(ControlPointsFromPixelLine, OnlyTheFirstElevenPointsAreCheckedForJumps) {
  // Forced corner 20 survives on a pixel line, but a polyline's pixel line has another
  // length and drops it.
  auto line = [](int jumpAfter) {
    std::vector<PointI> points;
    for (int x = 0; x <= jumpAfter; ++x) points.push_back({x, 0});
    for (int x = jumpAfter + 3; x <= 40; ++x) points.push_back({x, 0});
    return points;
  };
  // Both lines have 39 points. With the jump after 9, x = 12 is index 10, among the first eleven,
  // so the line is redrawn as 41 pixels and the forced corner is lost. With the jump after 10, x =
  // 13 is index 11, which is not checked, and index 20 stays a corner at x = 22. Index 1000 is
  // past the end and adds nothing.
  const std::vector<unsigned long> forced{20, 1000};
  const std::vector<PointI> early = line(9);
  const Fit polyline = FromPixels(early, 2, &forced);
  EXPECT_EQ(polyline.points, (std::vector<PointI>{{0, 0}, {40, 0}}));

  const std::vector<PointI> late = line(10);
  const Fit pixels = FromPixels(late, 2, &forced);
  EXPECT_EQ(pixels.points, (std::vector<PointI>{{0, 0}, late[20], {40, 0}}));
  EXPECT_EQ(pixels.types, (std::vector<int>{1, 1, 1}));
}

TEST(ControlPointsFromPixelLine, ForcedCornersOnACurve) {
  const std::vector<PointI> circle = Circle(50);
  const std::size_t quarter = circle.size() / 4;
  const std::vector<unsigned long> forced{quarter, 3 * quarter};
  const Fit fit = FromPixels(circle, 3, &forced);
  // Forced indices count input pixels, not fitted points, so the fit is searched for that pixel's
  // coordinates. It must be there with type 1 even at the loosest tolerance, 1.2.
  for (unsigned long index : forced) {
    bool found = false;
    for (std::size_t i = 0; i < fit.points.size(); ++i)
      if (fit.points[i] == circle[index]) found = fit.types[i] == 1;
    EXPECT_TRUE(found) << index;
  }
  EXPECT_EQ(fit.points.front(), circle.front());
  EXPECT_EQ(fit.points.back(), circle.back());
}

// The input pointer aims into the vector that receives the result, so the pixels must be read or
// copied before that vector is cleared or grown. The same fit from separate storage is the
// reference.
TEST(ControlPointsFromPixelLine, InputMayLiveInTheOutput) {
  const std::vector<PointI> circle = Circle(70);
  const Fit expected = FromPixels(circle, 3);
  Fit fit{circle, std::vector<int>(circle.size(), 0)};
  GetControlPointsFromPixelLine(fit.points.data(), static_cast<int>(fit.points.size()), fit.points, fit.types,
                                ReduceControlPointsPrecision::Coarse, nullptr);
  EXPECT_EQ(fit.points, expected.points);
  EXPECT_EQ(fit.types, expected.types);
}

TEST(ControlPointsFromPixelLine, PolylineFitsAsItsPixelLineDrawnAsStraightLines) {
  std::mt19937 random(16);
  std::vector<std::vector<PointI>> lines;
  for (int c = 0; c < 80; ++c) {
    // Walks of 8-neighbour steps, some closed, some with a point repeated or a longer step.
    std::vector<PointI> line{{static_cast<int>(random() % 400), static_cast<int>(random() % 400)}};
    const int n = 2 + static_cast<int>(random() % 600);
    int dx = 1, dy = 0;
    for (int i = 1; i < n; ++i) {
      if (random() % 9 == 0) {
        dx = static_cast<int>(random() % 3) - 1;
        dy = static_cast<int>(random() % 3) - 1;
        // A step of (0, 0) would repeat the last point, so it becomes (1, 0).
        if (dx == 0 && dy == 0) dx = 1;
      }
      line.push_back({line.back().x + dx, line.back().y + dy});
    }
    if (c % 4 == 1) line.push_back(line.front());
    // The inserted value refers into the vector itself, which std::vector::insert handles. The
    // next case moves the middle point by 2, so the steps beside it can reach 3 pixels.
    if (c % 8 == 2) line.insert(line.begin() + static_cast<long>(line.size() / 2), line[line.size() / 2]);
    if (c % 8 == 6) line[line.size() / 2].x += 2;
    lines.push_back(std::move(line));
  }
  lines.push_back({{5, 5}});
  lines.push_back({{5, 5}, {5, 5}});
  lines.push_back({{0, 0}, {1, 1}});
  lines.push_back(Circle(90));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<PointI>& line = lines[i];
    for (const int precision : {1, 3}) {
      const auto level = ReduceControlPointsPrecision{static_cast<std::uint8_t>(precision)};
      // The reference does both stages by hand, drawing the line to pixels and then fitting those,
      // so the polyline call must match it point for point.
      const std::vector<PointI> pixels = Polyline(line);
      Fit expected;
      GetControlPointsFromPixelLineEx(pixels.data(), static_cast<int>(pixels.size()), expected.points,
                                      expected.types, GetControlPointsTolerance(level), 3.0, nullptr);
      Fit fit;
      GetControlPointsFromPolyline(line.data(), static_cast<int>(line.size()), fit.points, fit.types, level);
      EXPECT_EQ(fit.points, expected.points) << "line " << i;
      EXPECT_EQ(fit.types, expected.types) << "line " << i;
    }
  }
}

}  // namespace control_points_from_pixel_line_test
