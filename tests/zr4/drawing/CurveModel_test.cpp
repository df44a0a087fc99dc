/*
 * Traces cardinal splines into pixel lists and checks the thread profiles built from such curves.
 * Some tests run the spline directly through Trace and compare exact pixels, while the CCurveModel
 * tests go from a profile's five control points to the finished curve and its puffy foam variant.
 * ExpectConnected serves both groups, because a gap or a repeated pixel is wrong in either.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "zr4/drawing/CurveModel.h"

namespace curve_model_test {

using namespace KyvSoftware::Zr4::Drawing;

namespace {

std::vector<PointI> Trace(std::vector<PointI> control) {
  const CCardinalSplineDD3D<10> spline(0.6, control.data(), static_cast<int>(control.size()));
  // With a null buffer the call only counts. The second call must return the same number, or the
  // buffer sized from the first would be overrun or left partly unset.
  const int n = spline.DrawCurveToBuffer(nullptr);
  std::vector<PointI> out(static_cast<std::size_t>(n));
  EXPECT_EQ(spline.DrawCurveToBuffer(out.data()), n);
  return out;
}

// Neighbouring pixels touch, and none repeats its predecessor.
void ExpectConnected(const std::vector<PointI>& pixels) {
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const int dx = std::abs(pixels[i].x - pixels[i - 1].x), dy = std::abs(pixels[i].y - pixels[i - 1].y);
    EXPECT_LE(std::max(dx, dy), 1) << i;
    EXPECT_GT(dx + dy, 0) << i;
  }
}

}  // namespace

TEST(CardinalSplineDD3D, StraightPieces) {
  std::vector<PointI> diagonal;
  for (int i = 0; i <= 10; ++i) diagonal.push_back({i, i});
  EXPECT_EQ(Trace({{0, 0}, {10, 10}}), diagonal);

  std::vector<PointI> row;
  for (int i = 0; i <= 7; ++i) row.push_back({i, 0});
  EXPECT_EQ(Trace({{0, 0}, {7, 0}}), row);

  // Backwards, and with a minor axis.
  const auto back = Trace({{20, 4}, {0, 0}});
  // One pixel for each step along the longer axis plus the start, 20 + 1; the 4 steps in y add
  // none.
  ASSERT_EQ(back.size(), 21u);
  EXPECT_EQ(back.front(), (PointI{20, 4}));
  EXPECT_EQ(back.back(), (PointI{0, 0}));
  ExpectConnected(back);

  // A single point has no piece to draw and gives no pixels, while two equal points still give
  // one.
  EXPECT_TRUE(Trace({{5, 5}}).empty());
  EXPECT_EQ(Trace({{5, 5}, {5, 5}}), (std::vector<PointI>{{5, 5}}));
}

TEST(CardinalSplineDD3D, CurvesPassTheirControlPoints) {
  const std::vector<PointI> control{{0, 0}, {200, 160}, {1000, 220}, {1800, 150}, {2000, 0}};
  const auto pixels = Trace(control);
  ExpectConnected(pixels);
  EXPECT_EQ(pixels.front(), control.front());
  EXPECT_EQ(pixels.back(), control.back());
  for (const PointI& p : control)
    EXPECT_NE(std::find(pixels.begin(), pixels.end(), p), pixels.end()) << p.x;
}

TEST(CurveModel, ControlPointsOfAProfile) {
  PointI points[5];
  // The base is 200 x 10 = 2000 long, with inner points at a tenth, half and nine tenths of it;
  // their heights are 16, 22 and 15 times the scale.
  CCurveModel::GetControlPoints(points, 16, 15, 22, 10.0f);
  EXPECT_EQ(std::vector<PointI>(points, points + 5),
            (std::vector<PointI>{{0, 0}, {200, 160}, {1000, 220}, {1800, 150}, {2000, 0}}));
  // Heights are truncated, not rounded: 7 x 0.55 = 3.85 gives 3 and 9 x 0.55 = 4.95 gives 4.
  CCurveModel::GetControlPoints(points, 7, 7, 9, 0.55f);  // L = 110: 11, 55, 99
  EXPECT_EQ(std::vector<PointI>(points, points + 5),
            (std::vector<PointI>{{0, 0}, {11, 3}, {55, 4}, {99, 3}, {110, 0}}));
}

TEST(CurveModel, RayonProfile) {
  CCurveModel model;
  model.BuildCurvePoints(16, 15, 22, 10.0f);
  ASSERT_GT(model.count, 2000);
  EXPECT_EQ(model.points.size(), static_cast<std::size_t>(model.count));
  EXPECT_EQ(model.points.front(), (PointI{0, 0}));
  EXPECT_EQ(model.points.back(), (PointI{2000, 0}));
  ExpectConnected(model.points);
  int top = 0;
  for (const PointI& p : model.points) top = std::max(top, p.y);
  // The curve passes the crown at 220, and the spline may swell above it by no more than 20.
  EXPECT_GE(top, 220);
  EXPECT_LE(top, 240);
}

TEST(CurveModel, PuffyFoamRaisesTheMiddle) {
  const auto& bump = CCurveModel::PuffyFoamBump();
  ASSERT_EQ(bump.size(), 2001u);  // one pixel per x of 0 ... 2000
  for (std::size_t x = 0; x < bump.size(); ++x) ASSERT_EQ(bump[x].x, static_cast<int>(x));
  EXPECT_EQ(bump[0].y, 0);
  EXPECT_EQ(bump[1000].y, 1280);
  // The steep ends keep the first pixel of each column: the bump meets 0 only at x = 0.
  EXPECT_GT(bump[1].y, 0);
  EXPECT_GT(bump[2000].y, 0);
  EXPECT_LT(bump[2000].y, 10);

  CCurveModel plain, foam;
  plain.BuildCurvePoints(16, 15, 22, 10.0f);
  foam.BuildCurvePointsForPuffyFoam(16, 15, 22, 999, 10.0f);
  ASSERT_EQ(foam.count, plain.count);
  for (int i = 0; i < plain.count; ++i) {
    const PointI& p = plain.points[i];
    // The bump is looked up by the pixel's x, not by i, as a steep profile can put several pixels
    // in one column.
    ASSERT_EQ(foam.points[i], (PointI{p.x, p.y + bump[p.x].y})) << i;
  }
}

}  // namespace curve_model_test
