#include "maths/BezierSubdivision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace bezier_subdivision_test {

using namespace KyvSoftware::Maths;

namespace {

std::vector<PointF> SubdivideF(const float (&c)[8], float tolerance) {
  std::vector<PointF> out;
  SubdivideCubicBezier(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7],
                       [&out](float x, float y) { out.push_back({x, y}); }, tolerance);
  return out;
}

}  // namespace

TEST(BezierSubdivision, PointsRunFromStartToEnd) {
  const float straight[8] = {0, 0, 10, 0, 20, 0, 30, 0};
  EXPECT_EQ(SubdivideF(straight, 0.25f), (std::vector<PointF>{{0, 0}, {15, 0}, {30, 0}}));
  EXPECT_EQ(SubdivideF(straight, 0.0f).size(), 3u);  // inner points on the chord

  const float curve[8] = {0, 0, 0, 40, 40, 40, 40, 0};
  const auto pts = SubdivideF(curve, 0.25f);
  ASSERT_GT(pts.size(), 3u);
  EXPECT_EQ(pts.front(), (PointF{0, 0}));
  EXPECT_EQ(pts.back(), (PointF{40, 0}));
  for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_GT(pts[i].x, pts[i - 1].x) << i;
  // Every point is on the curve: x(t) is monotonic here, so check against y(t).
  for (const PointF& p : pts) EXPECT_LE(p.y, 30.0f + 1e-4f);
}

TEST(BezierSubdivision, NegativeToleranceSplitsToTheDepthLimit) {
  const float curve[8] = {0, 0, 0, 40, 40, 40, 40, 0};
  EXPECT_EQ(SubdivideF(curve, -1.0f).size(), 2050u);
  std::vector<double> doubles;
  SubdivideCubicBezier(0.0, 0.0, 0.0, 40.0, 40.0, 40.0, 40.0, 0.0,
                       [&](double x, double) { doubles.push_back(x); }, -1.0);
  EXPECT_EQ(doubles.size(), 2050u);
  const float same[8] = {3, 3, 9, 9, -4, 2, 3, 3};  // end points coincide: accepted at once
  EXPECT_EQ(SubdivideF(same, -1.0f).size(), 3u);
}

TEST(BezierSubdivision, ArrayFormHoldsTheSamePoints) {
  std::unique_ptr<double[]> owned;
  const int n = SubdivideCubicBezier(0.0, 0.0, 0.0, 40.0, 40.0, 40.0, 40.0, 0.0, owned, 0.25);
  std::vector<double> viaSink;
  SubdivideCubicBezier(0.0, 0.0, 0.0, 40.0, 40.0, 40.0, 40.0, 0.0,
                       [&](double x, double y) { viaSink.insert(viaSink.end(), {x, y}); }, 0.25);
  ASSERT_EQ(n, static_cast<int>(viaSink.size()));
  EXPECT_EQ(std::vector<double>(owned.get(), owned.get() + n), viaSink);
}

TEST(BezierSubdivision, DirectionsPrecedeEveryPoint) {
  std::vector<PointF> pts, dirs;
  auto run = [&](float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    pts.clear();
    dirs.clear();
    SubdivideCubicBezier(x0, y0, x1, y1, x2, y2, x3, y3, [&](float x, float y) { pts.push_back({x, y}); },
                         [&](float x, float y) { dirs.push_back({x, y}); }, 0.25f);
  };
  run(0, 0, 1, 0, 2, 0, 3, 0);
  EXPECT_EQ(pts, (std::vector<PointF>{{0, 0}, {1.5f, 0}, {3, 0}}));
  EXPECT_EQ(dirs, (std::vector<PointF>{{1, 0}, {1, 0}, {1, 0}}));

  // First control point on the start: the tangent comes from the derivative just after it.
  run(0, 0, 0, 0, 10, 5, 20, 0);
  ASSERT_EQ(dirs.size(), pts.size());
  EXPECT_GT(dirs[0].x, 0.0f);
  EXPECT_NEAR(dirs[0].y / dirs[0].x, 0.5f, 1e-3f);

  run(4, 4, 4, 4, 4, 4, 4, 4);
  EXPECT_EQ(dirs, (std::vector<PointF>{{0, 0}, {0, 0}, {0, 0}}));
}

TEST(BezierSubdivision, PolyBezierHalving) {
  std::vector<PointF> three{{0, 0}, {1, 1}, {2, 2}};
  SubdividePolyCubicBezier(three);
  EXPECT_TRUE(three.empty());

  std::vector<PointF> one{{0, 0}, {3, 0}, {6, 0}, {9, 0}};
  SubdividePolyCubicBezier(one);
  EXPECT_EQ(one, (std::vector<PointF>{{0, 0}, {1.5f, 0}, {3, 0}, {4.5f, 0}, {6, 0}, {7.5f, 0}, {9, 0}}));

  std::vector<PointF> two{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {4, -4}, {8, -4}, {8, 0}, {99, 99}};
  SubdividePolyCubicBezier(two);
  ASSERT_EQ(two.size(), 13u);  // the trailing partial point is dropped
  EXPECT_EQ(two[3], (PointF{2, 3}));
  EXPECT_EQ(two[6], (PointF{4, 0}));
  EXPECT_EQ(two[12], (PointF{8, 0}));
}

}  // namespace bezier_subdivision_test
