/*
 * Checks that corner finding writes a 0 or 1 for each input point, using two straight runs of ten
 * steps whose joint is known to be point 10.
 */
#include <gtest/gtest.h>

#include <vector>

#include "maths/PixelLineCorners.h"

namespace pixel_line_corners_test {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Maths::FindCornersOnPixelLine;

namespace {

// The second loop starts at 1, so the joint is pushed once and the result has 21 points with
// indices 0 to 20.
std::vector<PointI> Bend(PointI secondStep) {
  std::vector<PointI> points;
  for (int x = 0; x <= 10; ++x) points.push_back({x, 0});
  for (int i = 1; i <= 10; ++i) points.push_back({10 + i * secondStep.x, i * secondStep.y});
  return points;
}

std::vector<int> MarkedAt(std::initializer_list<int> corners, int count) {
  std::vector<int> marks(count, 0);
  for (int c : corners) marks[c] = 1;
  return marks;
}

}  // namespace

TEST(PixelLineCorners, OneMarkPerPoint) {
  const std::vector<PointI> bend = Bend({0, 1});
  std::vector<int> marks(21, 7);
  FindCornersOnPixelLine(bend.data(), 21, marks.data());
  EXPECT_EQ(marks, MarkedAt({0, 10, 20}, 21));

  // The y values repeat 0, 2, 1, yet nine points give no marks, not even at the ends.
  std::vector<PointI> shortLine;
  for (int x = 0; x < 9; ++x) shortLine.push_back({x, 2 * x % 3});
  std::vector<int> none(9, 7);
  FindCornersOnPixelLine(shortLine.data(), 9, none.data());
  EXPECT_EQ(none, std::vector<int>(9, 0));
}

TEST(PixelLineCorners, ParametersPassThrough) {
  const std::vector<PointI> diagonal = Bend({1, 1});
  std::vector<int> marks(21, 7);
  FindCornersOnPixelLine(diagonal.data(), 21, marks.data());
  EXPECT_EQ(marks, MarkedAt({0, 20}, 21));
  // The interior angle at the joint is 135 degrees, which the defaults above leave unmarked.
  FindCornersOnPixelLine(diagonal.data(), 21, marks.data(), 4, 60.0, 140.0);
  EXPECT_EQ(marks, MarkedAt({0, 10, 20}, 21));
}

}  // namespace pixel_line_corners_test
