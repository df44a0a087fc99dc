/*
 * Checks a smooth curve through given points, both as evenly spaced float samples and as a
 * connected path of pixels, along with its approximate length and its bounding rectangle. The
 * number passed to MakeInterpolatedCurve sets the samples for each piece between two neighbouring
 * points. Callers ask for the size first, by GetPointCount for pixels or GetPointsF with a null
 * output for samples, then allocate and call again to fill the buffer. Fixed cases give exact
 * values, and seeded random points check connectedness and enclosure. Fewer than four points yield
 * no float samples, but two or three still yield pixels, a length and a bound.
 */
#include "maths/InterpolatedCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace interpolated_curve_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;

namespace {

using Points = std::vector<PointI>;

// Builds text such as "(0,0)(9,4)" so that a failing random case can be rebuilt from its message.
std::string Show(const Points& pts) {
  std::string s;
  for (const PointI& p : pts) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

// Entries 0 and 1 hold the first point; from entry 1 on, distinct 8-connected
// neighbours up to the last point; never more than the announced room.
void ExpectPixelPath(IInterpolatedCurve& curve, const Points& pts) {
  // The buffer has eight entries more than announced, filled with a marker far outside the
  // coordinates used, so a write past the end of the path can be seen. GetPoints returns the index
  // of the last entry, not a count, hence the strict comparison with the room. The ASSERT lines
  // leave only this helper; the calling test goes on with its next case.
  const int n = static_cast<int>(pts.size());
  const int room = curve.GetPointCount(pts.data(), n);
  std::vector<PointI> out(static_cast<std::size_t>(room) + 8, PointI{-999, -999});
  const int last = curve.GetPoints(pts.data(), n, out.data());
  ASSERT_GE(last, 1) << Show(pts);
  ASSERT_LT(last, room) << Show(pts);
  EXPECT_EQ(out[0], pts.front()) << Show(pts);
  EXPECT_EQ(out[1], pts.front()) << Show(pts);
  EXPECT_EQ(out[static_cast<std::size_t>(last)], pts.back()) << Show(pts);
  // The comparison starts at 2 because entries 0 and 1 are equal by design.
  for (int i = 2; i <= last; ++i) {
    const PointI a = out[static_cast<std::size_t>(i - 1)], b = out[static_cast<std::size_t>(i)];
    EXPECT_FALSE(a == b) << Show(pts) << " at " << i;
    EXPECT_LE(std::abs(a.x - b.x), 1) << Show(pts) << " at " << i;
    EXPECT_LE(std::abs(a.y - b.y), 1) << Show(pts) << " at " << i;
  }
  EXPECT_EQ(out[static_cast<std::size_t>(last) + 1], (PointI{-999, -999}));
}

}  // namespace

TEST(InterpolatedCurve, SamplesPassThroughThePoints) {
  const Points pts = {{0, 0}, {10, 10}, {20, 12}, {30, 0}};
  auto curve = MakeInterpolatedCurve(20);
  // Four points make three pieces of 20 samples. The final point is not sampled, so the count is
  // 60 and not 61.
  EXPECT_EQ(curve->GetPointsF(pts.data(), 4, nullptr), 60);
  std::vector<PointF> out(60);
  ASSERT_EQ(curve->GetPointsF(pts.data(), 4, out.data()), 60);
  EXPECT_EQ(out[0], (PointF{0, 0}));
  EXPECT_EQ(out[20], (PointF{10, 10}));
  EXPECT_EQ(out[40], (PointF{20, 12}));
  for (const PointF& p : out) EXPECT_FALSE(p == (PointF{30, 0}));
  // Halfway along the middle piece, u = 1/2.
  EXPECT_FLOAT_EQ(out[30].x, 15.0f);
  // At the middle of a piece the inner points weigh 9/16 and the outer ones -1/16: (9*10 + 9*12 -
  // 0 - 0) / 16 = 12.375.
  EXPECT_FLOAT_EQ(out[30].y, 12.375f);

  const Points five = {{0, 0}, {10, 10}, {20, 12}, {30, 0}, {40, -5}};
  std::vector<PointF> longer(80);
  ASSERT_EQ(curve->GetPointsF(five.data(), 5, longer.data()), 80);
  // Sample 20k is the start of piece k, so it must equal point k exactly.
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(longer[static_cast<std::size_t>(20 * k)],
              (PointF{float(five[static_cast<std::size_t>(k)].x),
                      float(five[static_cast<std::size_t>(k)].y)}))
        << k;

  PointF untouched[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
  // Three points are too few for samples: the count is 0 and the buffer stays as it was.
  EXPECT_EQ(curve->GetPointsF(pts.data(), 3, untouched), 0);
  EXPECT_EQ(untouched[0], (PointF{7, 7}));
  EXPECT_EQ(MakeInterpolatedCurve(0)->GetPointsF(pts.data(), 4, nullptr), 0);
}

TEST(InterpolatedCurve, StraightLineGivesEveryColumnOnce) {
  const Points pts = {{0, 5}, {10, 5}, {20, 5}, {30, 5}};
  auto curve = MakeInterpolatedCurve(20);
  std::vector<PointI> out(static_cast<std::size_t>(curve->GetPointCount(pts.data(), 4)));
  const int last = curve->GetPoints(pts.data(), 4, out.data());
  // The 31 columns from 0 to 30 fill entries 1 to 31, after the extra copy of the first point in
  // entry 0.
  ASSERT_EQ(last, 31);
  EXPECT_EQ(out[0], (PointI{0, 5}));
  for (int x = 0; x <= 30; ++x) EXPECT_EQ(out[static_cast<std::size_t>(x) + 1], (PointI{x, 5}));
}

TEST(InterpolatedCurve, PixelPathsAreConnectedAndFitTheirRoom) {
  std::vector<Points> cases = {
      {{0, 0}, {10, 10}, {20, 12}, {30, 0}},
      {{0, 0}, {0, 0}, {5, 5}, {5, 5}},
      {{-7, 3}, {40, -20}, {-3, 60}, {25, 25}, {0, 0}, {-50, -50}},
      // Fewer than four points: the straight pixel line.
      {{0, 0}, {9, 4}},
      {{0, 0}, {9, 4}, {2, 20}},
  };
  std::mt19937 rng(3);
  for (int it = 0; it < 30; ++it) {
    Points p(4 + rng() % 5);
    for (PointI& q : p) {
      // The remainder becomes an int before 100 is taken off, so a 5 turns into -95 and not into a
      // huge unsigned number.
      q.x = static_cast<int>(rng() % 200) - 100;
      q.y = static_cast<int>(rng() % 200) - 100;
    }
    cases.push_back(p);
  }
  // With 1 or even 0 samples per piece the pixel path must still be connected and end at the last
  // point.
  for (int n : {20, 1, 0})
    for (const Points& pts : cases) {
      auto curve = MakeInterpolatedCurve(n);
      ExpectPixelPath(*curve, pts);
    }

  auto curve = MakeInterpolatedCurve(20);
  const PointI one{4, 4};
  PointI out[2] = {{0, 0}, {0, 0}};
  EXPECT_EQ(curve->GetPointCount(&one, 1), 1);
  // A single point is written once, so its last index is 0; null input gives -1, which keeps the
  // two apart.
  EXPECT_EQ(curve->GetPoints(&one, 1, out), 0);
  EXPECT_EQ(out[0], one);
  EXPECT_EQ(curve->GetPointCount(nullptr, 4), 0);
  EXPECT_EQ(curve->GetPoints(nullptr, 4, out), -1);
}

TEST(InterpolatedCurve, RoomOfAVeryLongPathIsCappedNotWrapped) {
  // Every line fits an int, their sum does not.
  const Points far = {{0, 0}, {1000000000, 0}, {0, 0}, {1000000000, 0}};
  // Three lines of 1000000000 add up to 3000000000, which would wrap to -1294967296 in 32 bits and
  // be useless as a buffer size.
  EXPECT_EQ(MakeInterpolatedCurve(20)->GetPointCount(far.data(), 4), 2147483647);
}

TEST(InterpolatedCurve, ApproximateLength) {
  const Points line = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  EXPECT_NEAR(ApproximateInterpolatedCurveLength(line.data(), 4), 30.0, 1e-9);
  const Points diagonal = {{0, 0}, {3, 4}, {6, 8}, {9, 12}, {12, 16}};
  // Each of the four steps is a 3-4-5 triangle, so the length is 4 * 5 = 20.
  EXPECT_NEAR(ApproximateInterpolatedCurveLength(diagonal.data(), 5), 20.0, 1e-9);
  EXPECT_EQ(ApproximateInterpolatedCurveLength(nullptr, 4), 0.0);
  EXPECT_EQ(ApproximateInterpolatedCurveLength(line.data(), 1), 0.0);
  EXPECT_NEAR(ApproximateInterpolatedCurveLength(diagonal.data(), 2), 5.0, 1e-12);

  // Close to the length of the sampled polyline.
  const Points bend = {{0, 0}, {10, 10}, {20, 12}, {30, 0}};
  auto curve = MakeInterpolatedCurve(200);
  std::vector<PointF> s(static_cast<std::size_t>(curve->GetPointsF(bend.data(), 4, nullptr)));
  curve->GetPointsF(bend.data(), 4, s.data());
  double polyline = 0;
  for (std::size_t i = 1; i < s.size(); ++i)
    polyline += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
  // The samples stop short of the last point (30, 0), so the closing stretch is added by hand.
  polyline += std::hypot(30 - s.back().x, 0 - s.back().y);
  EXPECT_NEAR(ApproximateInterpolatedCurveLength(bend.data(), 4), polyline, 0.01 * polyline);
}

TEST(InterpolatedCurve, BoundEnclosesTheCurve) {
  struct Case {
    Points pts;
    RectI expect;
  } cases[] = {
      {{{0, 0}, {10, 10}, {20, 12}, {30, 0}}, {0, 0, 30, 13}},
      // Linear derivative in y: the peak 11.25 comes from its single root.
      {{{0, 0}, {10, 10}, {20, 10}, {30, 0}}, {0, 0, 30, 12}},
      {{{0, 0}, {-10, 10}, {-10, 20}, {0, 30}}, {-12, 0, 0, 30}},
      {{{4, 4}}, {536870911, 536870911, -536870912, -536870912}},
      {{{4, 4}, {-2, 9}}, {-2, 4, 4, 9}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetInterpolatedCurveBound(c.pts.data(), static_cast<int>(c.pts.size())), c.expect)
        << Show(c.pts);
  // The middle piece overshoots the largest int: the edge saturates.
  const Points extreme = {{0, 0}, {2000000000, 0}, {2000000000, 0}, {0, 0}};
  // The middle of that piece lies at (9 + 9) * 2000000000 / 16 = 2250000000, above 2147483647.
  EXPECT_EQ(GetInterpolatedCurveBound(extreme.data(), 4), (RectI{0, 0, 2147483647, 0}));
  EXPECT_EQ(GetInterpolatedCurveBound(nullptr, 4),
            (RectI{536870911, 536870911, -536870912, -536870912}));

  std::mt19937 rng(9);
  auto curve = MakeInterpolatedCurve(50);
  for (int it = 0; it < 200; ++it) {
    Points p(4 + rng() % 4);
    // Multiples of 5 from 0 to 100 leave 21 values per axis, so equal coordinates and equal steps
    // between points do turn up.
    for (PointI& q : p) q = {static_cast<int>(rng() % 21) * 5, static_cast<int>(rng() % 21) * 5};
    const int n = static_cast<int>(p.size());
    const RectI b = GetInterpolatedCurveBound(p.data(), n);
    std::vector<PointF> s(static_cast<std::size_t>(curve->GetPointsF(p.data(), n, nullptr)));
    curve->GetPointsF(p.data(), n, s.data());
    for (const PointF& q : s) {
      // This proves enclosure but not tightness, which the table above covers with exact
      // rectangles.
      ASSERT_TRUE(q.x >= b.left && q.x <= b.right && q.y >= b.top && q.y <= b.bottom)
          << Show(p) << " sample " << q.x << "," << q.y;
    }
  }
}

}  // namespace interpolated_curve_test
