/*
 * Checks the functions that turn typed point lists straight into pixel lines, flattened curves and
 * polygons, without section objects in between. Runs of curve points are compared with the output
 * of CCardinalSpline and CardinalCurveToPixelLine, and corners and short runs with plain straight
 * lines. The functions differ in how they treat an output vector that already holds points: some
 * append, some join without repeating a point, and ConvertShapeToPolygon replaces the content.
 * Several tests therefore start with a filled vector. The closing test compares random splines
 * with a reference built in separate sizing and drawing passes.
 */
#include "maths/KyvCurveFlattening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "maths/CardinalSpline.h"
#include "maths/LinePoints.h"

namespace kyv_curve_flattening_test {

using namespace KyvSoftware::Maths;

namespace {

// True when each pixel touches the one before it, diagonally or side by side, and none repeats its
// predecessor. Lists of zero or one pixel count as a line.
bool IsPixelLine(const std::vector<PointI>& pts) {
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const int dx = std::abs(pts[i].x - pts[i - 1].x), dy = std::abs(pts[i].y - pts[i - 1].y);
    if (dx > 1 || dy > 1 || (dx == 0 && dy == 0)) return false;
  }
  return true;
}

// types must have an entry for each point, since the count comes from pts. With corners left null
// the indices are not asked for.
std::vector<PointI> Pixels(const std::vector<PointI>& pts, const std::vector<int>& types,
                           std::vector<int>* corners = nullptr) {
  return KyvCurveToPixels(pts.data(), types.data(), static_cast<int>(pts.size()), corners);
}

// Six points with sharp changes of height, so a spline through them differs visibly from the
// straight lines between them.
const std::vector<PointI> kWave{{0, 0}, {20, 15}, {40, -10}, {60, 20}, {80, 0}, {100, 10}};

}  // namespace

TEST(KyvCurveFlattening, CornersGiveStraightPixelLinesWithCornerIndices) {
  // The 99 must be gone after the call, which shows that old content is cleared and not appended
  // to.
  std::vector<int> corners{99};
  const auto pixels = Pixels({{0, 0}, {3, 0}, {3, 3}}, {1, 1, 1}, &corners);
  EXPECT_EQ(pixels, (std::vector<PointI>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}));
  // The start pixel at index 0 is not listed here, unlike in ToPixellineAndCornerIndices; an index
  // marks the pixel where a line or run ends.
  EXPECT_EQ(corners, (std::vector<int>{3, 6}));

  // A single curve point between corners is a corner in effect.
  EXPECT_EQ(Pixels({{0, 0}, {3, 0}, {3, 3}}, {1, 0, 1}), pixels);
  // corners still holds 3 and 6 from the first call, so an empty input must clear it as well.
  EXPECT_TRUE(Pixels({}, {}, &corners).empty());
  EXPECT_TRUE(corners.empty());
  // A lone point gives its pixel but no corner index, because no line ends there.
  EXPECT_EQ(Pixels({{4, 4}}, {0}, &corners), (std::vector<PointI>{{4, 4}}));
  EXPECT_TRUE(corners.empty());
}

TEST(KyvCurveFlattening, CurveRunsFollowTheSpline) {
  const std::vector<int> types{1, 0, 0, 0, 0, 1};
  std::vector<int> corners;
  const auto pixels = Pixels(kWave, types, &corners);
  EXPECT_TRUE(IsPixelLine(pixels));
  EXPECT_EQ(pixels.front(), kWave.front());
  EXPECT_EQ(pixels.back(), kWave.back());
  // Curve points inside a run get no index; only the end of the whole run does.
  EXPECT_EQ(corners, (std::vector<int>{static_cast<int>(pixels.size()) - 1}));
  std::vector<PointI> whole;
  CardinalCurveToPixelLine(whole, kWave.data(), 6, false);
  // The corners at both ends belong to the run, so the result is the spline through all six
  // points.
  EXPECT_EQ(pixels, whole);

  // A corner in the middle splits the run: a spline to the corner, then a run of two
  // intervals drawn as two straight lines, each end a corner index.
  const std::vector<int> split{1, 0, 0, 1, 0, 0};
  const auto twoRuns = Pixels(kWave, split, &corners);
  EXPECT_TRUE(IsPixelLine(twoRuns));
  ASSERT_EQ(corners.size(), 3u);
  // The indices must point at the pixels of points 3 and 4, although point 4 has type 0: its run
  // is too short to be curved.
  EXPECT_EQ(twoRuns[static_cast<std::size_t>(corners[0])], kWave[3]);
  EXPECT_EQ(twoRuns[static_cast<std::size_t>(corners[1])], kWave[4]);
  EXPECT_EQ(corners[2], static_cast<int>(twoRuns.size()) - 1);
  // The first run must come out as if it were drawn alone, so points behind a corner have no
  // influence before it. The + 1 takes in the corner pixel itself.
  EXPECT_EQ(std::vector<PointI>(twoRuns.begin(), twoRuns.begin() + corners[0] + 1),
            Pixels({kWave.begin(), kWave.begin() + 4}, {1, 0, 0, 1}));
}

TEST(KyvCurveFlattening, KyvCurveToPixels2AppendsAndCountsFromTheStartOfOut) {
  // Two pixels already in place shift the indices: the corner (2, 0) is the third new pixel, so
  // its index is 2 + 2 = 4, and (2, 2) gets 2 + 4 = 6. The gap from (-4, -4) to (0, 0) is not
  // filled.
  std::vector<PointI> out{{-5, -5}, {-4, -4}};
  int corners[3] = {0, 0, 0};
  const PointI pts[] = {{0, 0}, {2, 0}, {2, 2}};
  const int types[] = {1, 1, 1};
  // The return value is the number of indices written to corners, not the number of pixels added.
  EXPECT_EQ(KyvCurveToPixels2(out, pts, types, 3, corners), 2);
  EXPECT_EQ(out.size(), 7u);
  EXPECT_EQ(corners[0], 4);
  EXPECT_EQ(corners[1], 6);
  // With a count of 0 nothing is appended and no index is reported.
  EXPECT_EQ(GetPointsInPolygon_(out, pts, types, 0, corners), 0);
  EXPECT_EQ(out.size(), 7u);
}

TEST(KyvCurveFlattening, CardinalCurveToPixelLineEdgeCounts) {
  std::vector<PointI> out{{9, 9}};
  CardinalCurveToPixelLine(out, kWave.data(), 0, false);
  EXPECT_EQ(out.size(), 1u);
  // One point gives no spline, yet its pixel is still appended.
  CardinalCurveToPixelLine(out, kWave.data() + 2, 1, false);
  EXPECT_EQ(out, (std::vector<PointI>{{9, 9}, {40, -10}}));
  out.clear();
  const PointI arch[] = {{10, 0}, {5, 7}, {0, 0}};
  // The arch flag goes with exactly three points here, and the line must still start and end on
  // the outer two.
  CardinalCurveToPixelLine(out, arch, 3, true);
  EXPECT_TRUE(IsPixelLine(out));
  EXPECT_EQ(out.front(), arch[0]);
  EXPECT_EQ(out.back(), arch[2]);
}

TEST(KyvCurveFlattening, FlattenCurveKeepsJointsOnce) {
  const std::vector<int> types{0, 0, 0, 1, 1, 0};
  const auto flat = FlattenCurve(kWave.data(), types.data(), 6, -1.0f);
  // The spline run then two straight runs of one interval each.
  CCardinalSpline s;
  s.points = kWave.data();
  s.pointCount = 4;
  // Called with a null buffer, DrawCurveToBuffer only returns a size to allocate. The drawing call
  // returns the count to keep, so the vector is resized a second time.
  std::vector<PointI> spline(static_cast<std::size_t>(s.DrawCurveToBuffer(nullptr, 0.25f, false)));
  spline.resize(static_cast<std::size_t>(s.DrawCurveToBuffer(spline.data(), 0.25f, false)));
  // The spline already ends on kWave[3], so only the ends of the two straight runs are added.
  spline.push_back(kWave[4]);
  spline.push_back(kWave[5]);
  EXPECT_EQ(flat, spline);
  // Fewer than two points leave nothing to flatten, while FlattenCardinalCurve below does keep a
  // lone point.
  EXPECT_TRUE(FlattenCurve(kWave.data(), types.data(), 1, 0.25f).empty());
  EXPECT_TRUE(FlattenCurve(kWave.data(), types.data(), 0, 0.25f).empty());
}

TEST(KyvCurveFlattening, FlattenCardinalCurveJoinsOntoOut) {
  const std::vector<int> types{1, 0, 1, 1, 1, 1};
  std::vector<PointI> out;
  FlattenCardinalCurve(kWave.data(), types.data(), 6, out);
  EXPECT_EQ(out, kWave);  // all runs straight: every point once

  std::vector<PointI> single{{7, 7}};
  FlattenCardinalCurve(kWave.data(), types.data(), 1, single);
  // A different last point in out stays, and the new one follows it; nothing is cleared.
  EXPECT_EQ(single, (std::vector<PointI>{{7, 7}, {0, 0}}));
  FlattenCardinalCurve(kWave.data(), types.data(), 1, single);
  EXPECT_EQ(single.size(), 2u);  // out already ends with the point

  std::vector<PointI> curved{{0, 0}};
  const std::vector<int> allCurve(6, 0);
  FlattenCardinalCurve(kWave.data(), allCurve.data(), 6, curved);
  EXPECT_EQ(curved.front(), kWave.front());
  EXPECT_EQ(curved.back(), kWave.back());
  // out began with the curve's own first point, so a join that didn't compare the two would count
  // it twice.
  EXPECT_EQ(std::count(curved.begin(), curved.end(), kWave.front()), 1);
}

TEST(KyvCurveFlattening, MarkEffectiveCorners) {
  struct Case {
    std::vector<int> types;
    std::vector<int> expect;
    // True when the caller's own array must come back instead of a changed copy.
    bool unchanged;
  } cases[] = {
      {{0, 0, 0, 0}, {1, 0, 0, 1}, false},
      {{1, 0, 1}, {1, 1, 1}, false},
      {{1, 0, 0, 1}, {1, 0, 0, 1}, true},
      {{2, 2}, {2, 2}, true},
      {{1, 0, 1, 0, 0, 0, 1}, {1, 1, 1, 0, 0, 0, 1}, false},
      {{0, 0, 1, 0, 0}, {1, 1, 1, 1, 1}, false},
      {{-1, 0}, {1, 1}, false},
      {{-1, 5}, {-1, 5}, true},
  };
  for (const Case& c : cases) {
    std::vector<int> scratch;
    const int* first = c.types.data();
    // scratch is declared before result and must outlive it, because result need not point into
    // c.types.
    const int* result = MarkEffectiveCorners(first, first + c.types.size(), scratch);
    EXPECT_EQ(result == first, c.unchanged) << c.types.size();
    EXPECT_EQ(std::vector<int>(result, result + c.types.size()), c.expect) << c.types.size();
  }
  std::vector<int> scratch;
  const int none = 0;
  // For an empty range the first pointer comes back and must not be read.
  EXPECT_EQ(MarkEffectiveCorners(&none, &none, scratch), &none);
}

TEST(KyvCurveFlattening, ConvertShapeToPolygon) {
  std::vector<PointI> out{{1, 2}};
  const std::vector<PointI> square{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<int> corners(5, 1);
  ConvertShapeToPolygon(out, square.data(), corners.data(), 5, 4);
  // The old point (1, 2) is dropped, the repeated (10, 0) is kept once, and the start is not added
  // again at the end.
  EXPECT_EQ(out, (std::vector<PointI>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));

  // A curved stretch from point 0 to point 5 becomes vertices along its pixel line.
  const std::vector<int> curve{1, 0, 0, 0, 0, 1};
  std::vector<PointI> pixels = KyvCurveToPixels(kWave.data(), curve.data(), 6, nullptr);
  ConvertShapeToPolygon(out, kWave.data(), curve.data(), 6, 10);
  const std::size_t s = pixels.size();
  // The s - 1 steps along the line are divided into pieces of at most 10, rounded up: 95 steps
  // would give 10 pieces, so 11 vertices, the first inner one at pixel 95 / 10 = 9.
  const std::size_t n = (s - 1 + 9) / 10;
  ASSERT_EQ(out.size(), n + 1);
  EXPECT_EQ(out.front(), kWave.front());
  EXPECT_EQ(out.back(), kWave.back());
  EXPECT_EQ(out[1], pixels[(s - 1) / n]);

  // A spacing of s exceeds the s - 1 steps, so one piece remains and only the ends are left.
  const int big = static_cast<int>(s);
  ConvertShapeToPolygon(out, kWave.data(), curve.data(), 6, big);
  EXPECT_EQ(out, (std::vector<PointI>{kWave.front(), kWave.back()}));

  // Without a positive spacing the stretch keeps its end vertex as a straight edge.
  for (int spacing : {0, -3}) {
    ConvertShapeToPolygon(out, kWave.data(), curve.data(), 6, spacing);
    EXPECT_EQ(out, (std::vector<PointI>{kWave.front(), kWave.back()})) << spacing;
  }
  ConvertShapeToPolygon(out, kWave.data(), curve.data(), 0, 4);
  EXPECT_TRUE(out.empty());
}

TEST(KyvCurveFlattening, SplinesDrawnInOnePassAreThoseOfTheSizingAndDrawingPasses) {
  // The plain form: the spline sized, drawn into a zero-filled buffer of that size, and
  // joined into a pixel line; lists of every length, repeated points, tiny and wide
  // curves, sharp turns, each at several tolerances.
  auto plainPoints = [](const std::vector<PointI>& points, float tolerance, bool arch) {
    CCardinalSpline spline;
    spline.points = points.data();
    spline.pointCount = static_cast<int>(points.size());
    std::vector<PointI> buffer(static_cast<std::size_t>(spline.DrawCurveToBuffer(nullptr, tolerance, arch)));
    buffer.resize(static_cast<std::size_t>(spline.DrawCurveToBuffer(buffer.data(), tolerance, arch)));
    return buffer;
  };
  // The fixed seed makes the rounds repeat, so the round number in a failure message is enough to
  // find the case again.
  std::mt19937 random(181);
  for (int round = 0; round < 1500; ++round) {
    const int count = 1 + static_cast<int>(random() % 24);
    const int reach = round % 3 == 0 ? 4 : round % 3 == 1 ? 60 : 800;
    std::vector<PointI> points;
    for (int k = 0; k < count; ++k) {
      // About one point in six repeats its predecessor, which gives the spline intervals of zero
      // length.
      if (!points.empty() && random() % 6 == 0) {
        points.push_back(points.back());
        continue;
      }
      // The cast to int comes before the subtraction, because the generator's result is unsigned
      // and would wrap below zero. With reach 4 the remainder is 0 to 8 and the coordinate -4 to
      // 4.
      points.push_back({static_cast<int>(random() % (2 * reach + 1)) - reach,
                        static_cast<int>(random() % (2 * reach + 1)) - reach});
    }
    const bool arch = count == 3 && random() % 2 == 0;
    const std::vector<PointI> q = plainPoints(points, 0.25f, arch);
    std::vector<PointI> expected{{7, 7}};
    // Each call leaves out the segment's last pixel, which the next segment starts with, so the
    // final point is added once after the loop. Writing j + 1 < q.size() avoids the wrap of
    // q.size() - 1 when q is empty.
    for (std::size_t j = 0; j + 1 < q.size(); ++j) LineToPointsArray(&expected, q[j], q[j + 1]);
    if (!q.empty()) expected.push_back(q.back());
    std::vector<PointI> line{{7, 7}};
    CardinalCurveToPixelLine(line, points.data(), count, arch);
    ASSERT_EQ(line, expected) << "round " << round;

    const std::vector<int> curve(points.size(), 0);
    for (const float tolerance : {0.25f, 1.0f, 0.05f, -1.0f}) {
      std::vector<PointI> flat;
      if (count >= 2) {
        // Two or three points are straight lines in FlattenCurve, so the expected result is the
        // points themselves without direct repeats. One point leaves flat empty.
        if (count <= 3) {
          for (const PointI& p : points)
            if (flat.empty() || !(flat.back() == p)) flat.push_back(p);
        } else {
          for (const PointI& p : plainPoints(points, tolerance < 0.0f ? 0.25f : tolerance, false))
            if (flat.empty() || !(flat.back() == p)) flat.push_back(p);
        }
      }
      ASSERT_EQ(FlattenCurve(points.data(), curve.data(), count, tolerance), flat)
          << "round " << round << " tolerance " << tolerance;
    }
  }
}

}  // namespace kyv_curve_flattening_test
