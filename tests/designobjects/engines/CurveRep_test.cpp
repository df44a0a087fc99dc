/*
 * Checks how a line given as points and point kinds becomes pixel polylines, evenly spaced
 * samples, a corner-and-curve form and a closed cubic Bezier path. Small builders wrap vectors in
 * one of two kind views and construct a CCurveRep, which the tests query for exact points and
 * corners. Corner lists hold indices into the point list returned beside them, so the two must be
 * read together. The closing tests convert a two-sided Bezier column and sample random lines in
 * two orders, to show that no line's samples depend on earlier work.
 */
#include "designobjects/engines/CurveRep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "designobjects/PointPrinter.h"

namespace curve_rep_test {

using namespace ShapeListObjects;
using KyvSoftware::CommonTypes::PointI;

namespace {

// The view stores a bare pointer into the vector, so the vector has to outlive the view's use.
// Filling intKinds selects the corner-and-curve form, filling curveKinds the Bezier form.
PointTypeView Ints(const std::vector<int>& kinds) {
  PointTypeView view;
  view.intKinds = kinds.data();
  return view;
}

PointTypeView Curves(const std::vector<ECurvePointType>& kinds) {
  PointTypeView view;
  view.curveKinds = kinds.data();
  return view;
}

// Some tests pass temporary vectors and query the returned line after that statement, so they rely
// on the line needing nothing from the arrays once constructed.
CCurveRep CurveForm(const std::vector<PointI>& points, const std::vector<int>& kinds, bool closed) {
  return CCurveRep(points.data(), Ints(kinds), points.size(), closed);
}

CCurveRep BezierForm(const std::vector<PointI>& points, const std::vector<ECurvePointType>& kinds,
                     bool closed) {
  return CCurveRep(points.data(), Curves(kinds), points.size(), closed);
}

// Short names keep kind lists readable beside their points: {C, K, C, C, K, C} is two triples,
// each an anchor between its incoming and outgoing control.
constexpr ECurvePointType C = eBezierControl;
constexpr ECurvePointType K = eBezierCorner;
constexpr ECurvePointType S = eBezierSmooth;

// A refused line also gives (0, 0) as its true first point, even when its input starts elsewhere,
// such as the (5, 5) used below.
void ExpectEmpty(const CCurveRep& rep) {
  EXPECT_TRUE(rep.PolylineN(15).first.empty());
  EXPECT_TRUE(rep.PolylineN(15).second.empty());
  EXPECT_TRUE(rep.Polyline(true).first.empty());
  EXPECT_TRUE(rep.Polyline(false).first.empty());
  EXPECT_TRUE(rep.AsKyvCurve().first.empty());
  EXPECT_TRUE(rep.AsKyvCurve().second.empty());
  EXPECT_FALSE(rep.AsClosedPolyCubicBezier().has_value());
  EXPECT_EQ(rep.GetTruePoint0(), (PointI{0, 0}));
}

// Diagonal steps count as connected: (4, 4) to (5, 5) passes, (4, 4) to (6, 4) does not. A
// repeated point passes too, as does a line of zero or one point.
bool IsConnected(const std::vector<PointI>& line) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (std::abs(line[i].x - line[i - 1].x) > 1 || std::abs(line[i].y - line[i - 1].y) > 1)
      return false;
  }
  return true;
}

}  // namespace

// A first kind of -1 or 6 refuses the whole line although valid kinds follow it. The last case has
// points but a view with neither kind array set.
TEST(CurveRep, LinesWithoutAFormAnswerEmpty) {
  const std::vector<PointI> points = {{5, 5}, {50, 5}, {50, 60}};
  ExpectEmpty(CurveForm({}, {}, false));
  ExpectEmpty(CurveForm(points, {-1, 1, 1}, true));
  ExpectEmpty(CurveForm(points, {6, 1, 1}, false));
  ExpectEmpty(CCurveRep(points.data(), PointTypeView{}, points.size(), false));
}

// An empty polyline does not imply a missing first point: a single corner yields no samples, not
// even itself, yet stays readable through GetTruePoint0.
TEST(CurveRep, OnePointHasNoSegment) {
  const CCurveRep rep = CurveForm({{7, 8}}, {1}, false);
  EXPECT_TRUE(rep.PolylineN(15).first.empty());
  EXPECT_EQ(rep.GetTruePoint0(), (PointI{7, 8}));
}

TEST(CurveRep, SmoothRunsKeepTheirEndsAndEvenSamples) {
  struct Case {
    int m;  // pixels of the run minus one
    std::vector<PointI> expected;
  };
  // A run of m pixel steps is cut into ceil(m / 15) parts, with sample positions rounded down. For
  // m = 16 that is 2 parts and a sample at 8; for m = 31 it is 3 parts, giving 31 / 3 = 10 and 62
  // / 3 = 20 before the end at 31.
  const std::vector<Case> cases = {
      {10, {{0, 0}, {10, 0}}},
      {15, {{0, 0}, {15, 0}}},
      {16, {{0, 0}, {8, 0}, {16, 0}}},
      {31, {{0, 0}, {10, 0}, {20, 0}, {31, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m);
    // Two curve points: no corner anywhere, one straight stretch of m + 1 pixels.
    const auto [points, corners] = CurveForm({{0, 0}, {c.m, 0}}, {0, 0}, false).PolylineN(15);
    EXPECT_EQ(points, c.expected);
    EXPECT_TRUE(corners.empty());
  }
}

// The step has no effect on a straight segment between two corners: even step 1 gives two points
// over a length of 100. A straight run between curve points is sampled, as the cases above show.
TEST(CurveRep, StraightSegmentBetweenCornersKeepsOnlyItsEnds) {
  for (int step : {1, 15, 1000}) {
    SCOPED_TRACE(step);
    const auto [points, corners] = CurveForm({{0, 0}, {100, 40}}, {1, 1}, false).PolylineN(step);
    EXPECT_EQ(points, (std::vector<PointI>{{0, 0}, {100, 40}}));
    EXPECT_EQ(corners, (std::vector<int>{0, 1}));
  }
  // Controls off the chord by up to 1.0 still count as straight.
  const auto [points, corners] =
      BezierForm({{0, 0}, {0, 0}, {30, 1}, {70, -1}, {100, 0}, {100, 0}}, {C, K, C, C, K, C}, false)
          .PolylineN(15);
  EXPECT_EQ(points, (std::vector<PointI>{{0, 0}, {100, 0}}));
  EXPECT_EQ(corners, (std::vector<int>{0, 1}));
}

TEST(CurveRep, ResamplingKeepsEveryCornerOfACurvedLine) {
  const std::vector<PointI> points = {{0, 0}, {60, 80}, {150, 90}, {240, 20}, {300, 0}, {300, 200}};
  const std::vector<int> kinds = {1, 0, 0, 0, 1, 1};
  const CCurveRep rep = CurveForm(points, kinds, false);
  const auto [samples, corners] = rep.PolylineN(15);
  ASSERT_EQ(corners.size(), 3u);
  EXPECT_EQ(samples[static_cast<std::size_t>(corners[0])], points[0]);
  EXPECT_EQ(samples[static_cast<std::size_t>(corners[1])], points[4]);
  EXPECT_EQ(samples[static_cast<std::size_t>(corners[2])], points[5]);
  EXPECT_EQ(corners[2] + 1, static_cast<int>(samples.size()));
  // The curved stretch keeps about one point in 15 of its pixels.
  const std::vector<PointI>& pixels = rep.Polyline(true).first;
  const auto& pixelCorners = rep.Polyline(true).second;
  // Corner indices count pixels, so their difference is the number of pixel steps m in the curved
  // run, and the sample count follows the same ceil(m / 15) rule. Dividing by 15.0 matters, since
  // 15 would round down before ceil sees the value.
  const int curvedPixels = pixelCorners[1] - pixelCorners[0];
  const int curvedSamples = corners[1] - corners[0];
  EXPECT_EQ(curvedSamples, static_cast<int>(std::ceil(curvedPixels / 15.0)));
  EXPECT_TRUE(IsConnected(pixels));
}

TEST(CurveRep, StepBelowOneCountsAsOne) {
  const CCurveRep rep = CurveForm({{0, 0}, {40, 30}, {80, 0}, {120, 30}}, {1, 0, 0, 1}, false);
  const auto one = rep.PolylineN(1);
  EXPECT_EQ(rep.PolylineN(0), one);
  EXPECT_EQ(rep.PolylineN(-5), one);
  // The line spans 120 in x, so one sample per pixel has to give more than 100 points.
  EXPECT_GT(one.first.size(), 100u);
}

// Closing appends the first point as a corner, so the square gets a fifth point at index 4. With
// four curve points the start is no corner, and the sole corner index is that of the appended end,
// size - 1.
TEST(CurveRep, ClosedCurveFormClosesOnAStraightSegmentEndingInACorner) {
  const std::vector<PointI> open = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const auto [points, corners] = CurveForm(open, {1, 1, 1, 1}, true).PolylineN(15);
  EXPECT_EQ(points, (std::vector<PointI>{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}));
  EXPECT_EQ(corners, (std::vector<int>{0, 1, 2, 3, 4}));
  const CCurveRep smooth = CurveForm(open, {0, 0, 0, 0}, true);
  const auto& line = smooth.Polyline(false);
  EXPECT_EQ(line.first.back(), (PointI{0, 0}));
  EXPECT_EQ(line.second, std::vector<int>{static_cast<int>(line.first.size()) - 1});

  // Already closed: no second closing segment.
  const std::vector<PointI> closed = {{0, 0}, {100, 0}, {100, 100}, {0, 0}};
  const CCurveRep once = CurveForm(closed, {1, 1, 1, 1}, true);
  EXPECT_EQ(once.PolylineN(15).first, (std::vector<PointI>{{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
  // When the first and last points coincide, the closed flag must change nothing, so the pixels
  // equal those of the same line built open.
  EXPECT_EQ(once.Polyline(true).first, CurveForm(closed, {1, 1, 1, 1}, false).Polyline(true).first);
}

// Kinds 4 and 9 behind a leading 1 are accepted and come back as 1, so the original numbers cannot
// be recovered from AsKyvCurve.
TEST(CurveRep, AnyNonZeroKindOfTheCurveFormIsACorner) {
  const std::vector<PointI> points = {{0, 0}, {50, 50}, {100, 0}};
  const CCurveRep rep = CurveForm(points, {1, 4, 9}, false);
  EXPECT_EQ(rep.AsKyvCurve().first, points);
  EXPECT_EQ(rep.AsKyvCurve().second, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(rep.PolylineN(15).second, (std::vector<int>{0, 1, 2}));
}

TEST(CurveRep, PolylinesAreCachedAndConnectedWhenAsked) {
  const CCurveRep rep = CurveForm({{0, 0}, {30, 70}, {90, 40}, {130, 110}}, {1, 0, 0, 1}, false);
  const auto& connected = rep.Polyline(true);
  // Comparing addresses rather than contents proves that the repeated call returns the stored
  // object.
  EXPECT_EQ(&connected, &rep.Polyline(true));
  EXPECT_TRUE(IsConnected(connected.first));
  EXPECT_EQ(connected.second, (std::vector<int>{0, static_cast<int>(connected.first.size()) - 1}));
  // The two variants need separate storage: the reference to the connected line is still read
  // after this call.
  const auto& plain = rep.Polyline(false);
  EXPECT_EQ(&plain, &rep.Polyline(false));
  EXPECT_LT(plain.first.size(), connected.first.size());
  EXPECT_EQ(plain.first.front(), (PointI{0, 0}));
  EXPECT_EQ(plain.first.back(), (PointI{130, 110}));
}

// A line built directly from pixels has no point kinds to derive other forms from, so those stay
// empty, while the given pixels and corners come back unchanged for Polyline(true).
TEST(CurveRep, FinishedPolylineAnswersOnlyItself) {
  const std::vector<PointI> pixels = {{3, 4}, {4, 4}, {5, 5}};
  const CCurveRep rep(pixels, false, {0, 2});
  EXPECT_EQ(rep.Polyline(true).first, pixels);
  EXPECT_EQ(rep.Polyline(true).second, (std::vector<int>{0, 2}));
  EXPECT_EQ(rep.GetTruePoint0(), (PointI{3, 4}));
  EXPECT_TRUE(rep.Polyline(false).first.empty());
  EXPECT_TRUE(rep.PolylineN(15).first.empty());
  EXPECT_TRUE(rep.AsKyvCurve().first.empty());
  EXPECT_FALSE(rep.AsClosedPolyCubicBezier().has_value());
}

// The outer controls (-10, 0) and (210, 0) belong to no segment. Taking the first array element as
// the start would give (-10, 0) instead of the anchor (0, 0).
TEST(CurveRep, BezierLineStartsOnItsFirstAnchorAndFlattensWithItsCorners) {
  const std::vector<PointI> points = {{-10, 0},   {0, 0},     {20, 40}, {80, 40}, {100, 0},
                                      {120, -40}, {180, -40}, {200, 0}, {210, 0}};
  const CCurveRep rep = BezierForm(points, {C, K, C, C, S, C, C, K, C}, false);
  EXPECT_EQ(rep.GetTruePoint0(), (PointI{0, 0}));
  const auto& [pixels, corners] = rep.Polyline(true);
  EXPECT_TRUE(IsConnected(pixels));
  EXPECT_EQ(pixels.front(), (PointI{0, 0}));
  EXPECT_EQ(pixels.back(), (PointI{200, 0}));
  EXPECT_EQ(corners, (std::vector<int>{0, static_cast<int>(pixels.size()) - 1}));
  // The smooth anchor is sampled through: corners only at the ends.
  EXPECT_EQ(rep.PolylineN(15).second.size(), 2u);
}

TEST(CurveRep, BezierLineInTheCornerAndCurveForm) {
  // One straight section of 121 pixels: ten points, corners at its ends.
  const CCurveRep rep =
      BezierForm({{0, 0}, {0, 0}, {40, 0}, {80, 0}, {120, 0}, {120, 0}}, {C, K, C, C, K, C}, false);
  const auto& [points, kinds] = rep.AsKyvCurve();
  ASSERT_EQ(points.size(), 10u);
  // Ten points divide the 120 pixel steps into nine parts, rounded down: j = 1 gives 13, j = 4
  // gives 480 / 9 = 53 and j = 9 gives exactly 120.
  for (std::size_t j = 0; j < points.size(); ++j) {
    EXPECT_EQ(points[j], (PointI{static_cast<int>(j * 120 / 9), 0}));
  }
  EXPECT_EQ(kinds, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(&rep.AsKyvCurve(), &rep.AsKyvCurve());

  // A short section still gets five points; a closed line comes back to its start.
  const CCurveRep closed =
      BezierForm({{0, 0}, {0, 0}, {0, 0}, {24, 0}, {24, 0}, {24, 0}}, {C, K, C, C, K, C}, true);
  const auto& [closedPoints, closedKinds] = closed.AsKyvCurve();
  EXPECT_EQ(closedPoints.front(), (PointI{0, 0}));
  EXPECT_EQ(closedPoints.back(), (PointI{0, 0}));
  // The section out and the closing section back have five points each and share the far anchor: 5
  // + 5 - 1 = 9, with corners at 0, 4 and 8.
  EXPECT_EQ(closedPoints.size(), 9u);
  EXPECT_EQ(closedKinds, (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

// The result starts at the first anchor, and closing adds the last out-control, the first
// in-control and the first anchor again, so three anchors give 3 * 3 + 1 = 10 points. The last
// anchor goes in as smooth but comes back as a corner; its out-control lies on it and so gives no
// direction.
TEST(CurveRep, ClosedPolyCubicBezierSettlesAnchorKinds) {
  struct Case {
    double degrees;  // the out-control turned off the line through the in-control
    ECurvePointType expected;
  };
  const std::vector<Case> cases = {{0, S}, {5, S}, {10, K}, {90, K}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // The controls sit 1000 away from the anchor at (100, 0), which keeps the rounding of the
    // angle small. At 5 degrees the out-control is (1096, 87) and the anchor stays smooth; at 10
    // degrees it is (1085, 174) and the anchor becomes a corner.
    const double r = c.degrees * 3.14159265358979 / 180;
    const PointI out{100 + static_cast<int>(std::lround(1000 * std::cos(r))),
                     static_cast<int>(std::lround(1000 * std::sin(r)))};
    const std::vector<PointI> points = {{0, 0}, {0, 0},    {30, 30}, {-900, 0}, {100, 0},
                                        out,    {170, 30}, {200, 0}, {200, 0}};
    // Marked open, the line is closed all the same.
    const auto closed =
        BezierForm(points, {C, K, C, C, S, C, C, S, C}, false).AsClosedPolyCubicBezier();
    ASSERT_TRUE(closed.has_value());
    const auto& [b, k] = *closed;
    EXPECT_EQ(b, (std::vector<PointI>{{0, 0},
                                      {30, 30},
                                      {-900, 0},
                                      {100, 0},
                                      out,
                                      {170, 30},
                                      {200, 0},
                                      {200, 0},
                                      {0, 0},
                                      {0, 0}}));
    EXPECT_EQ(k, (std::vector<ECurvePointType>{K, C, C, c.expected, C, C, K, C, C, K}));
  }
  // A last anchor repeating the first is not closed again.
  const auto once =
      BezierForm({{0, 0}, {0, 0}, {50, 50}, {50, 0}, {0, 0}, {0, 0}}, {C, S, C, C, S, C}, true)
          .AsClosedPolyCubicBezier();
  ASSERT_TRUE(once.has_value());
  // Two anchors at (0, 0) form one segment of four points; a second closing segment would make it
  // seven. Both ends become corners although they were given as smooth.
  EXPECT_EQ(once->first, (std::vector<PointI>{{0, 0}, {50, 50}, {50, 0}, {0, 0}}));
  EXPECT_EQ(once->second, (std::vector<ECurvePointType>{K, C, C, K}));
  EXPECT_FALSE(CurveForm({{0, 0}, {5, 5}}, {1, 1}, true).AsClosedPolyCubicBezier().has_value());
}

// With count 2 the anchor at index 1 exists, so GetTruePoint0 gives (20, 20) although there is no
// segment to draw. With count 1 there is just a control, and the answer falls back to (0, 0).
TEST(CurveRep, BezierLineWithoutAWholeTripleIsEmpty) {
  for (std::size_t count : {1u, 2u}) {
    SCOPED_TRACE(count);
    const std::vector<PointI> points = {{10, 10}, {20, 20}};
    const std::vector<ECurvePointType> kinds = {C, K};
    for (bool closed : {false, true}) {
      const CCurveRep rep(points.data(), Curves(kinds), count, closed);
      EXPECT_TRUE(rep.AsKyvCurve().first.empty());
      EXPECT_FALSE(rep.AsClosedPolyCubicBezier().has_value());
      EXPECT_TRUE(rep.PolylineN(15).first.empty());
      EXPECT_TRUE(rep.Polyline(true).first.empty());
      EXPECT_EQ(rep.GetTruePoint0(), (count == 2 ? PointI{20, 20} : PointI{0, 0}));
    }
  }
}

TEST(CurveRep, BezierColumnBecomesACornerAndCurveColumn) {
  // Triples alternate between the sides: side one along y = 0, side two along y = 50.
  const std::vector<PointI> column = {{0, 0},  {0, 0},   {40, 0},  {0, 50},  {0, 50},   {40, 50},
                                      {80, 0}, {120, 0}, {120, 0}, {80, 50}, {120, 50}, {120, 50}};
  // Here 2 marks a control, 3 a corner and 4 a smooth anchor. In the result a corner becomes 1 and
  // a smooth anchor 0, and pair i sits at indices 2 * i and 2 * i + 1.
  const std::vector<int> kinds = {2, 3, 2, 2, 4, 2, 2, 3, 2, 2, 3, 2};
  const auto result =
      KyvBezierColumnPtsToKyvCurveColumnPts(column.data(), kinds.data(), column.size());
  ASSERT_TRUE(result.has_value());
  const auto& [points, outKinds] = *result;
  ASSERT_EQ(points.size(), 20u);  // 121 pixels a side: ten pairs
  for (std::size_t i = 0; i < 10; ++i) {
    const int x = static_cast<int>(120 * i / 9);
    EXPECT_EQ(points[2 * i], (PointI{x, 0}));
    EXPECT_EQ(points[2 * i + 1], (PointI{x, 50}));
  }
  // Side two starts on a smooth anchor.
  EXPECT_EQ(std::vector<int>(outKinds.begin(), outKinds.begin() + 2), (std::vector<int>{1, 0}));
  EXPECT_EQ(std::vector<int>(outKinds.end() - 2, outKinds.end()), (std::vector<int>{1, 1}));
  // The first and last pairs hold the corners and are checked above; the 16 kinds between them
  // must contain none.
  EXPECT_EQ(std::count(outKinds.begin() + 2, outKinds.end() - 2, 1), 0);

  // A column of the corner-and-curve form, and sides of different lengths, give nothing.
  const std::vector<PointI> plain = {{0, 0}, {0, 50}, {100, 0}, {100, 50}};
  const std::vector<int> plainKinds = {1, 1, 1, 1};
  EXPECT_FALSE(
      KyvBezierColumnPtsToKyvCurveColumnPts(plain.data(), plainKinds.data(), 4).has_value());
  std::vector<PointI> uneven = column;
  std::vector<int> unevenKinds = kinds;
  // The extra triple falls to side one, leaving it three anchors against two on side two.
  for (const PointI& p : {PointI{150, 0}, PointI{160, 0}, PointI{170, 0}}) uneven.push_back(p);
  for (int k : {2, 3, 2}) unevenKinds.push_back(k);
  EXPECT_FALSE(
      KyvBezierColumnPtsToKyvCurveColumnPts(uneven.data(), unevenKinds.data(), uneven.size())
          .has_value());
}

TEST(CurveRep, SamplesOfManyCurvesInAnyOrderAreThoseOfEachAlone) {
  // Curve forms of random corners and curve points, open and closed, long and short.
  std::srand(180);
  struct Curve {
    std::vector<PointI> points;
    std::vector<int> kinds;
    bool closed;
    int step;
  };
  std::vector<Curve> curves;
  for (int k = 0; k < 60; ++k) {
    Curve c;
    // The first curve has 400 points and the others 2 to 41. It is sampled first in one pass and
    // last in the other, so state left over from a longer or shorter line would show.
    const int n = k == 0 ? 400 : 2 + std::rand() % 40;
    for (int i = 0; i < n; ++i) {
      c.points.push_back({std::rand() % 3000 - 1500, std::rand() % 3000 - 1500});
      c.kinds.push_back(std::rand() % 3 == 0 ? 1 : 0);
    }
    c.closed = std::rand() % 2 == 0;
    // Steps run from -2 to 27, which includes values that count as 1.
    c.step = std::rand() % 30 - 2;
    curves.push_back(std::move(c));
  }
  std::vector<PointsAndInts> alone;
  for (const Curve& c : curves) alone.push_back(CurveForm(c.points, c.kinds, c.closed).PolylineN(c.step));
  ASSERT_GT(alone.front().first.size(), 100u);
  // The condition tests i before lowering it, so the body sees 59 down to 0. A plain i >= 0 would
  // always hold for an unsigned index.
  for (std::size_t i = curves.size(); i-- > 0;) {
    const Curve& c = curves[i];
    const PointsAndInts again = CurveForm(c.points, c.kinds, c.closed).PolylineN(c.step);
    EXPECT_EQ(again.first, alone[i].first) << "curve " << i;
    EXPECT_EQ(again.second, alone[i].second) << "curve " << i;
  }
}

}  // namespace curve_rep_test
