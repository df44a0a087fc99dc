/*
 * Checks an editable curve made of anchors, each stored as a triple of incoming handle, point and
 * outgoing handle plus a type. Curves are built from typed points, from a flat list or directly
 * from triples, then edited by moving, inserting and retyping anchors, and read out as a cubic
 * Bezier point list or converted back to typed points. The type governs how the two handles
 * relate: independent for Corner, on one line for Smooth, exact mirror images for Symmetric.
 * Conversion back works on pixels, so further tests cover the step that coarsens very large curves
 * to keep the work within a budget.
 */
#include "maths/KyvBezierCurve.h"
#include "maths/PolyBezierFlattening.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kyv_bezier_curve_test {

using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using namespace KyvSoftware::Maths;

namespace {

using Type = EPointTripleType;
using Index = EPointTripleIndex;

// Exact comparison, for values that must be copied unchanged or computed by the same operations in
// the same order.
bool Same(PointF a, PointF b) { return a.x == b.x && a.y == b.y; }

// The point expression is evaluated once into a local, and the do-while wrapper lets the macro
// stand as one statement. EXPECT_FLOAT_EQ allows a few units in the last place, so results of
// float arithmetic need not match bit for bit.
#define EXPECT_POINT(actual, ex, ey)                      \
  do {                                                    \
    const PointF p_ = (actual);                           \
    EXPECT_FLOAT_EQ(p_.x, (ex)) << #actual;               \
    EXPECT_FLOAT_EQ(p_.y, (ey)) << #actual;               \
  } while (0)

// Stores the triples as given, so a test can start from handles that do not fit their type.
CKyvBezierCurve Curve(std::vector<PointTriple> triples) {
  CKyvBezierCurve curve;
  curve.pointTriples = std::move(triples);
  return curve;
}

// Returns the text of an out_of_range exception, or a fixed phrase when nothing is thrown. Any
// other exception type passes through and fails the test.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::out_of_range& e) {
    return e.what();
  }
  return "no exception";
}

// Two corner anchors from (0, 0) to (30, 0) with handles on the chord.
CKyvBezierCurve StraightPair() {
  const PointF points[] = {{0, 0}, {30, 0}};
  const int types[] = {1, 1};
  // The handles end up at x = 9.9 and x = 19.8, and the two outer ones sit on their anchors.
  return CKyvBezierCurve::MakeFromKyvCurve(points, types, 2);
}

}  // namespace

TEST(KyvBezierCurve, MakeFromCorners) {
  const PointF points[] = {{0, 0}, {30, 0}, {30, 30}};
  const int types[] = {1, 2, 1};  // any non-zero type is a corner
  const CKyvBezierCurve curve = CKyvBezierCurve::MakeFromKyvCurve(points, types, 3);
  ASSERT_EQ(curve.pointTriples.size(), 3u);
  // The handles stand at 0.33 and 0.66 of the chord, that is 9.9 and 19.8, not at exact thirds.
  const float third = static_cast<float>(30.0 * 0.33), twoThirds = static_cast<float>(30.0 * 0.66);
  for (const PointTriple& t : curve.pointTriples) EXPECT_EQ(t.type, Type::Corner);
  // An open corner end has no segment on its outer side, so that handle coincides with the anchor.
  EXPECT_POINT(curve.pointTriples[0].controlIn, 0, 0);
  EXPECT_POINT(curve.pointTriples[0].controlOut, third, 0);
  EXPECT_POINT(curve.pointTriples[1].controlIn, twoThirds, 0);
  EXPECT_POINT(curve.pointTriples[1].point, 30, 0);
  EXPECT_POINT(curve.pointTriples[1].controlOut, 30, third);
  EXPECT_POINT(curve.pointTriples[2].controlIn, 30, twoThirds);
  EXPECT_POINT(curve.pointTriples[2].controlOut, 30, 30);

  const PointI integers[] = {{0, 0}, {30, 0}, {30, 30}};
  EXPECT_TRUE(CKyvBezierCurve::MakeFromKyvCurve(integers, types, 3) == curve);
  // One point spans no segment, so the result is empty just as it is for none.
  EXPECT_TRUE(CKyvBezierCurve::MakeFromKyvCurve(points, types, 1).pointTriples.empty());
  EXPECT_TRUE(CKyvBezierCurve::MakeFromKyvCurve(points, types, 0).pointTriples.empty());
}

TEST(KyvBezierCurve, MakeFromCurvePoints) {
  const PointF points[] = {{0, 0}, {40, 30}, {80, -20}, {120, 10}, {160, 0}};
  const int types[] = {0, 0, 0, 0, 0};
  const CKyvBezierCurve curve = CKyvBezierCurve::MakeFromKyvCurve(points, types, 5);
  ASSERT_EQ(curve.pointTriples.size(), 5u);
  // Open ends at curve points: the outer handle mirrors the inner one.
  const PointTriple& first = curve.pointTriples.front();
  EXPECT_EQ(first.type, Type::Smooth);
  // The expectation is written as a difference of differences on purpose of exactness: 2 * point -
  // controlOut could round differently and break the exact match.
  EXPECT_TRUE(Same(first.controlIn, first.point - (first.controlOut - first.point)));
  const PointTriple& last = curve.pointTriples.back();
  EXPECT_EQ(last.type, Type::Smooth);
  EXPECT_TRUE(Same(last.controlOut, last.point + (last.point - last.controlIn)));
  for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(Same(curve.pointTriples[i].point, points[i])) << i;
  for (std::size_t i = 1; i < 4; ++i) {
    const PointTriple& t = curve.pointTriples[i];
    // An inner anchor counts as Symmetric only when its handles average exactly to the point; any
    // difference in length makes it Smooth.
    const bool mirrored = 2.0f * t.point.x == t.controlIn.x + t.controlOut.x &&
                          2.0f * t.point.y == t.controlIn.y + t.controlOut.y;
    EXPECT_EQ(t.type, mirrored ? Type::Symmetric : Type::Smooth) << i;
    // The spline runs through the anchor: its handles lie on one line.
    const PointF in = t.point - t.controlIn, out = t.controlOut - t.point;
    // The cross product of the two handle vectors is zero when they are parallel; the tolerance
    // absorbs float rounding.
    EXPECT_NEAR(in.x * out.y - in.y * out.x, 0.0f, 1e-2f) << i;
  }
  // A corner in the middle makes that anchor a corner.
  const int cornered[] = {0, 0, 1, 0, 0};
  // Index 2 is the anchor whose type is 1, though its neighbours are curve points.
  EXPECT_EQ(CKyvBezierCurve::MakeFromKyvCurve(points, cornered, 5).pointTriples[2].type, Type::Corner);
}

TEST(KyvBezierCurve, AssignFromFlatList) {
  const std::vector<PointI> flat{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
  // Types are read at the anchor positions 1 and 4: 3 becomes Corner and 5 becomes Symmetric. The
  // other entries hold 9, so reading at a wrong offset would show.
  const std::vector<int> types{9, 3, 9, 9, 5, 9, 9, 9};
  CKyvBezierCurve curve = StraightPair();
  // Eight entries make two full triples; the leftover entries 6 and 7 are dropped, and the curve's
  // previous content is replaced.
  curve.Assign(flat.size(), [&](std::size_t i) { return flat[i]; }, [&](std::size_t i) { return types[i]; });
  ASSERT_EQ(curve.pointTriples.size(), 2u);
  EXPECT_EQ(curve.pointTriples[0].type, Type::Corner);
  EXPECT_EQ(curve.pointTriples[1].type, Type::Symmetric);
  EXPECT_POINT(curve.pointTriples[1].controlIn, 3, 3);
  EXPECT_POINT(curve.pointTriples[1].point, 4, 4);
  EXPECT_POINT(curve.pointTriples[1].controlOut, 5, 5);
}

TEST(KyvBezierCurve, PolyCubicBezierReadout) {
  const CKyvBezierCurve curve = Curve({{Type::Corner, {0, 0}, {1, 1}, {2, 2}},
                                       {Type::Smooth, {3, 3}, {4, 4}, {5, 5}},
                                       {Type::Corner, {6, 6}, {7.5f, -2.5f}, {8, 8}}});
  std::vector<std::size_t> corners{99};
  // The list starts at the first anchor, not at its incoming handle. In a closed curve that handle
  // comes next to last, followed by the first anchor again: 3 * 3 + 1 = 10 points.
  const std::vector<PointF> closed = curve.GetPolyCubicBezierPointsF(true, &corners);
  ASSERT_EQ(closed.size(), 10u);  // 3n + 1
  const float expected[10][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7.5f, -2.5f}, {8, 8}, {0, 0}, {1, 1}};
  for (std::size_t i = 0; i < 10; ++i) EXPECT_POINT(closed[i], expected[i][0], expected[i][1]);
  // Anchor i stands at index 3i, so the corners 0 and 2 give 0 and 6. The old 99 is gone, and the
  // repeated first anchor at index 9 is not listed again.
  EXPECT_EQ(corners, (std::vector<std::size_t>{0, 6}));

  // An open curve stops at its last anchor, leaving out both outer handles: 3 * 3 - 2 = 7.
  EXPECT_EQ(curve.GetPolyCubicBezierPointsF(false, nullptr).size(), 7u);
  const std::vector<PointI> rounded = curve.GetPolyCubicBezierPointsI(false, nullptr);
  EXPECT_EQ(rounded[6], (PointI{8, -3}));  // halves away from zero

  std::vector<std::size_t> untouched{42};
  const CKyvBezierCurve lone = Curve({{Type::Corner, {0, 0}, {0, 0}, {0, 0}}});
  // One anchor has no segment even when closed. Both readouts return empty and leave the corner
  // list alone, so 42 survives.
  EXPECT_TRUE(lone.GetPolyCubicBezierPointsF(true, &untouched).empty());
  EXPECT_TRUE(lone.GetPolyCubicBezierPointsI(true, &untouched).empty());
  EXPECT_EQ(untouched, (std::vector<std::size_t>{42}));
}

TEST(KyvBezierCurve, ConvertToKyvCurve) {
  const PointF square[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  const int corners[] = {1, 1, 1, 1};
  const auto [points, types] = CKyvBezierCurve::MakeFromKyvCurve(square, corners, 4).ConvertToKyvCurve(true);
  // Closing repeats the first point at the end, hence five points for four corners.
  EXPECT_EQ(points, (std::vector<PointI>{{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}}));
  EXPECT_EQ(types, (std::vector<int>{1, 1, 1, 1, 1}));

  // A smooth open curve comes back as a short list between its two ends.
  const PointF wave[] = {{0, 0}, {60, 50}, {120, -40}, {180, 45}, {240, 0}};
  const int curvePoints[] = {1, 0, 0, 0, 1};
  const auto [wavePoints, waveTypes] =
      CKyvBezierCurve::MakeFromKyvCurve(wave, curvePoints, 5).ConvertToKyvCurve(false);
  // The number of fitted points is not pinned exactly; these limits demand at least one point or
  // more between the ends without a return to pixel-sized lists.
  ASSERT_GE(wavePoints.size(), 4u);
  EXPECT_LT(wavePoints.size(), 40u);
  EXPECT_EQ(wavePoints.front(), (PointI{0, 0}));
  EXPECT_EQ(wavePoints.back(), (PointI{240, 0}));
  EXPECT_EQ(waveTypes.front(), 1);
  EXPECT_EQ(waveTypes.back(), 1);
  EXPECT_TRUE(CKyvBezierCurve().ConvertToKyvCurve(true).first.empty());
}

// A curve far beyond ordinary size is fitted on a coarser lattice: the same corners come
// back, on multiples of the step, in a fraction of the time its full-size pixels would take.
TEST(KyvBezierCurve, HugeCurvesAreFittedAtACoarserStep) {
  const auto start = std::chrono::steady_clock::now();
  const PointF square[] = {{0, 0}, {16000000, 0}, {16000000, 16000000}, {0, 16000000}};
  const int corners[] = {1, 1, 1, 1};
  const auto [points, types] = CKyvBezierCurve::MakeFromKyvCurve(square, corners, 4).ConvertToKyvCurve(true);
  // The coordinate 16000000 is divisible by 1024, so the corners lie on the lattice of any
  // power-of-two step up to 1024 and can come back unchanged.
  EXPECT_EQ(points, (std::vector<PointI>{{0, 0}, {16000000, 0}, {16000000, 16000000}, {0, 16000000}, {0, 0}}));
  EXPECT_EQ(types, (std::vector<int>{1, 1, 1, 1, 1}));
  // A generous limit that still fails if the fit walks the full outline of 64000000 pixels too
  // slowly.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
}

TEST(KyvBezierCurve, PixelBudgetSteps) {
  EXPECT_EQ(PixelLineStep(0), 1);
  EXPECT_EQ(PixelLineStep(kPixelLineBudget), 1);
  EXPECT_EQ(PixelLineStep(kPixelLineBudget + 1), 2);
  // The step doubles until the length fits: at 4 the line would still be 1.25 budgets long, so 8
  // is needed.
  EXPECT_EQ(PixelLineStep(5 * kPixelLineBudget), 8);
  // Infinite and NaN lengths have no usable step, and 0 says so.
  EXPECT_EQ(PixelLineStep(HUGE_VAL), 0);
  EXPECT_EQ(PixelLineStep(NAN), 0);
  // Chebyshev lengths of the control polygon plus one per point.
  EXPECT_EQ(PolyBezierPixelBound(std::vector<PointI>{{0, 0}, {10, 3}, {10, 10}, {-5, 10}}), 4 + 10 + 7 + 15);
  // A NaN coordinate turns into an infinite bound, which PixelLineStep in turn maps to 0.
  EXPECT_EQ(PolyBezierPixelBound(std::vector<PointF>{{0, 0}, {NAN, 0}}), HUGE_VAL);
}

TEST(KyvBezierCurve, FittingBudgetOfSeveralCurves) {
  EXPECT_EQ(FittingStep({}), 1);
  EXPECT_EQ(FittingStep({kFittingPixelBudget}), 1);
  EXPECT_EQ(FittingStep({kFittingPixelBudget + 1}), 2);
  // The squares add up: four curves of the budget need half their size.
  EXPECT_EQ(FittingStep(std::vector<double>(4, kFittingPixelBudget)), 2);
  // The root of five squares is about 2.24 budgets, so step 2 is just too small and the next power
  // of two is taken.
  EXPECT_EQ(FittingStep(std::vector<double>(5, kFittingPixelBudget)), 4);
  EXPECT_EQ(FittingStep({1, HUGE_VAL}), 0);

  // A least step puts the fitted points on its lattice.
  const PointF square[] = {{1, 1}, {4001, 1}, {4001, 4001}, {1, 4001}};
  const int corners[] = {1, 1, 1, 1};
  const CKyvBezierCurve curve = CKyvBezierCurve::MakeFromKyvCurve(square, corners, 4);
  // Every side measures 4000 along its control points, and the closed readout has 3 * 4 + 1 = 13
  // points.
  EXPECT_EQ(curve.PixelBound(true), 4 * 4000 + 13);
  // Without a given step this small curve is fitted at full resolution, so the odd corner (1, 1)
  // is kept.
  EXPECT_EQ(curve.ConvertToKyvCurve(true).first.front(), (PointI{1, 1}));
  const auto [points, types] = curve.ConvertToKyvCurve(true, 4);
  ASSERT_EQ(points.size(), 5u);
  for (const PointI& p : points) {
    EXPECT_EQ(p.x % 4, 0);
    EXPECT_EQ(p.y % 4, 0);
  }
  // A step of 0 means the curve cannot be fitted, and the conversion returns empty lists.
  EXPECT_TRUE(curve.ConvertToKyvCurve(true, 0).first.empty());
}

TEST(KyvBezierCurve, MovePoint) {
  // The handles have lengths 5 and 10, so the table shows which length is kept. Moving the anchor
  // by (5, 5) shifts both handles along. Moving the outgoing handle of a Smooth anchor to (0, 10)
  // turns the other to (0, -5), still 5 long, while a Symmetric one becomes (0, -10). A Corner
  // leaves the other handle alone.
  const PointTriple start{Type::Corner, {-3, -4}, {0, 0}, {10, 0}};
  struct Case {
    Type type;
    Index which;
    PointF to;
    PointTriple expected;
  };
  const Case cases[] = {
      {Type::Corner, Index::Anchor, {5, 5}, {Type::Corner, {2, 1}, {5, 5}, {15, 5}}},
      {Type::Smooth, Index::Anchor, {0, 0}, {Type::Smooth, {-3, -4}, {0, 0}, {10, 0}}},
      {Type::Corner, Index::ControlOut, {0, 10}, {Type::Corner, {-3, -4}, {0, 0}, {0, 10}}},
      {Type::Symmetric, Index::ControlOut, {0, 10}, {Type::Symmetric, {0, -10}, {0, 0}, {0, 10}}},
      {Type::Smooth, Index::ControlOut, {0, 10}, {Type::Smooth, {0, -5}, {0, 0}, {0, 10}}},
      {Type::Smooth, Index::ControlIn, {-6, 8}, {Type::Smooth, {-6, 8}, {0, 0}, {6, -8}}},
      {Type::Symmetric, Index::ControlIn, {2, 0}, {Type::Symmetric, {2, 0}, {0, 0}, {-2, 0}}},
  };
  for (const Case& c : cases) {
    PointTriple triple = start;
    triple.type = c.type;
    CKyvBezierCurve curve = Curve({triple, {Type::Corner, {50, 0}, {50, 0}, {50, 0}}});
    curve.MovePoint(0, c.which, c.to);
    const PointTriple& t = curve.pointTriples[0];
    const std::string what = std::to_string(int(c.type)) + "/" + std::to_string(int(c.which));
    EXPECT_EQ(t.type, c.expected.type) << what;
    EXPECT_POINT(t.controlIn, c.expected.controlIn.x, c.expected.controlIn.y);
    EXPECT_POINT(t.point, c.expected.point.x, c.expected.point.y);
    EXPECT_POINT(t.controlOut, c.expected.controlOut.x, c.expected.controlOut.y);
  }
  // A Smooth handle whose partner sits on the anchor leaves it there.
  CKyvBezierCurve onAnchor = Curve({{Type::Smooth, {0, 0}, {0, 0}, {4, 0}}});
  // A handle of length 0 has no length to keep while turning, so it stays on the anchor.
  onAnchor.MovePoint(0, Index::ControlOut, {0, 7});
  EXPECT_POINT(onAnchor.pointTriples[0].controlIn, 0, 0);
  // The outgoing handle was left at (0, 7) by the previous move, so these two calls depend on
  // their order.
  onAnchor.MovePoint(0, Index::ControlIn, {3, 0});
  EXPECT_POINT(onAnchor.pointTriples[0].controlOut, -7, 0);  // keeps its length 7
}

TEST(KyvBezierCurve, MovePointWithGivenTypeAndBadIndices) {
  CKyvBezierCurve curve = Curve({{Type::Corner, {-3, -4}, {0, 0}, {10, 0}}, {Type::Corner, {9, 9}, {20, 0}, {9, 9}}});
  // The given type steers this one move, mirroring (4, 4) to (-4, -4), while the stored type stays
  // Corner.
  curve.MovePointWithGivenType(0, Index::ControlOut, {4, 4}, Type::Symmetric);
  EXPECT_EQ(curve.pointTriples[0].type, Type::Corner);
  EXPECT_POINT(curve.pointTriples[0].controlIn, -4, -4);

  const CKyvBezierCurve before = curve;
  // Index 2 equals the number of anchors and is thus the first invalid one. The comparison below
  // confirms that failed calls change nothing.
  EXPECT_EQ(Message([&] { curve.MovePoint(2, Index::Anchor, {1, 1}); }),
            "attempt to update a not-exist bezier curve node");
  EXPECT_EQ(Message([&] { curve.MovePointWithGivenType(5, Index::ControlIn, {1, 1}, Type::Smooth); }),
            "attempt to update a not-exist bezier curve node");
  EXPECT_EQ(Message([&] { curve.ChangeType(2, Type::Smooth); }),
            "attempt to change type of a not-exist bezier curve node");
  EXPECT_TRUE(curve == before);

  CKyvBezierCurve empty;
  // On an empty curve the two move calls ignore any index, whereas ChangeType throws even there.
  empty.MovePoint(3, Index::Anchor, {1, 1});  // nothing, no throw
  empty.MovePointWithGivenType(0, Index::Anchor, {1, 1}, Type::Corner);
  EXPECT_TRUE(empty.pointTriples.empty());
  EXPECT_EQ(Message([&] { empty.ChangeType(0, Type::Smooth); }),
            "attempt to change type of a not-exist bezier curve node");
}

TEST(KyvBezierCurve, InsertPoint) {
  struct Case {
    PointF at;
    Type type;
    PointF in, out;
  };
  // New handles lie 5 units from the point along the segment's direction: 12 - 5 = 7 and 12 + 5 =
  // 17. The point is kept where it was given, even when it is off the curve as at (15, 3). A
  // Corner gets both handles on the point.
  const Case cases[] = {
      {{12, 0}, Type::Smooth, {7, 0}, {17, 0}},
      {{15, 3}, Type::Symmetric, {10, 3}, {20, 3}},
      {{12, 0}, Type::Corner, {12, 0}, {12, 0}},
  };
  for (const Case& c : cases) {
    CKyvBezierCurve curve = StraightPair();
    ASSERT_TRUE(curve.InsertPoint(c.at, c.type));
    ASSERT_EQ(curve.pointTriples.size(), 3u);
    const PointTriple& t = curve.pointTriples[1];
    EXPECT_EQ(t.type, c.type);
    EXPECT_POINT(t.point, c.at.x, c.at.y);
    EXPECT_POINT(t.controlIn, c.in.x, c.in.y);
    EXPECT_POINT(t.controlOut, c.out.x, c.out.y);
    EXPECT_TRUE(curve.pointTriples[0].point.x == 0 && curve.pointTriples[2].point.x == 30);
  }
  // The nearest of several segments takes it.
  CKyvBezierCurve corner = Curve({{Type::Corner, {0, 0}, {0, 0}, {0, 0}},
                                  {Type::Corner, {30, 0}, {30, 0}, {30, 0}},
                                  {Type::Corner, {30, 30}, {30, 30}, {30, 30}}});
  // The point is 2 away from the vertical segment and about 20.1 from the horizontal one, so it
  // goes in at index 2 and its handles run vertically.
  ASSERT_TRUE(corner.InsertPoint({32, 20}, Type::Smooth));
  EXPECT_POINT(corner.pointTriples[2].point, 32, 20);
  EXPECT_POINT(corner.pointTriples[2].controlOut, 32, 25);

  CKyvBezierCurve curve = StraightPair();
  // A point exactly on an existing anchor is refused and the curve keeps its size.
  EXPECT_FALSE(curve.InsertPoint({30, 0}, Type::Smooth));
  EXPECT_EQ(curve.pointTriples.size(), 2u);
  CKyvBezierCurve growing;
  EXPECT_TRUE(growing.InsertPoint({1, 2}, Type::Smooth));
  // With fewer than two anchors there is no segment to split, so points are appended with their
  // handles on the anchor, even for Smooth.
  EXPECT_TRUE(growing.InsertPoint({5, 2}, Type::Smooth));
  ASSERT_EQ(growing.pointTriples.size(), 2u);
  EXPECT_POINT(growing.pointTriples[1].point, 5, 2);
  EXPECT_POINT(growing.pointTriples[1].controlIn, 5, 2);
}

TEST(KyvBezierCurve, ChangeTypeOfALoneAnchor) {
  CKyvBezierCurve coincident = Curve({{Type::Corner, {4, 4}, {4, 4}, {4, 4}}});
  // With both handles on a lone anchor there is no direction to follow, so they are placed 10
  // units to either side horizontally.
  coincident.ChangeType(0, Type::Smooth);
  EXPECT_EQ(coincident.pointTriples[0].type, Type::Smooth);
  EXPECT_POINT(coincident.pointTriples[0].controlIn, -6, 4);
  EXPECT_POINT(coincident.pointTriples[0].controlOut, 14, 4);
  coincident.ChangeType(0, Type::Smooth);  // same type: nothing
  EXPECT_POINT(coincident.pointTriples[0].controlIn, -6, 4);

  CKyvBezierCurve inOnPoint = Curve({{Type::Corner, {4, 4}, {4, 4}, {8, 7}}});
  // The incoming handle has no direction of its own, so it mirrors the outgoing one: (4, 4) - (4,
  // 3) = (0, 1).
  inOnPoint.ChangeType(0, Type::Symmetric);
  EXPECT_POINT(inOnPoint.pointTriples[0].controlIn, 0, 1);
  CKyvBezierCurve bent = Curve({{Type::Corner, {4, 0}, {0, 0}, {0, 3}}});
  // The incoming handle sets the line, and the outgoing one turns to the opposite side with its
  // length of 3 kept.
  bent.ChangeType(0, Type::Smooth);
  EXPECT_POINT(bent.pointTriples[0].controlOut, -3, 0);
}

TEST(KyvBezierCurve, ChangeTypeAmongNeighbours) {
  const PointTriple previous{Type::Corner, {-20, 0}, {-20, 0}, {-10, 0}};
  const PointTriple next{Type::Corner, {10, 10}, {20, 0}, {20, 0}};
  struct Case {
    const char* name;
    PointTriple anchor;
    Type type;
    PointF in, out;
  };
  // For a bend the direction is (20, 10) divided by its length, about (0.894, 0.447). Smooth
  // lengths are half the distance from the anchor to each neighbouring handle: 10 / 2 = 5 and
  // 14.142 / 2 = 7.071. Symmetric uses a quarter of the distance between those handles on both
  // sides: 22.36 / 4 = 5.59. Handles already on one line keep that line; Symmetric then copies the
  // incoming length, and Smooth flips an outgoing handle that lies on the same side.
  const Case cases[] = {
      // Handles already on one line through the anchor.
      {"collinear symmetric", {Type::Corner, {-2, 0}, {0, 0}, {6, 0}}, Type::Symmetric, {-2, 0}, {2, 0}},
      {"collinear smooth", {Type::Corner, {-2, 0}, {0, 0}, {6, 0}}, Type::Smooth, {-2, 0}, {6, 0}},
      {"same side smooth", {Type::Corner, {3, 0}, {0, 0}, {5, 0}}, Type::Smooth, {3, 0}, {-5, 0}},
      // A bend: rebuilt along the line between the neighbouring handles (-10, 0) and (10, 10).
      {"bend smooth", {Type::Corner, {0, -5}, {0, 0}, {5, 0}}, Type::Smooth,
       {-0.8944272f * 5.0f, -0.4472136f * 5.0f}, {0.8944272f * 7.0710678f, 0.4472136f * 7.0710678f}},
      {"bend symmetric", {Type::Corner, {0, -5}, {0, 0}, {5, 0}}, Type::Symmetric,
       {-0.8944272f * 5.5901699f, -0.4472136f * 5.5901699f}, {0.8944272f * 5.5901699f, 0.4472136f * 5.5901699f}},
      {"handle on anchor", {Type::Corner, {0, 0}, {0, 0}, {0, 0}}, Type::Symmetric,
       {-0.8944272f * 5.5901699f, -0.4472136f * 5.5901699f}, {0.8944272f * 5.5901699f, 0.4472136f * 5.5901699f}},
  };
  for (const Case& c : cases) {
    CKyvBezierCurve curve = Curve({previous, c.anchor, next});
    curve.ChangeType(1, c.type);
    const PointTriple& t = curve.pointTriples[1];
    EXPECT_EQ(t.type, c.type) << c.name;
    EXPECT_NEAR(t.controlIn.x, c.in.x, 1e-4) << c.name;
    EXPECT_NEAR(t.controlIn.y, c.in.y, 1e-4) << c.name;
    EXPECT_NEAR(t.controlOut.x, c.out.x, 1e-4) << c.name;
    EXPECT_NEAR(t.controlOut.y, c.out.y, 1e-4) << c.name;
  }

  // Ends take the midpoint towards their neighbour's handle and mirror it.
  CKyvBezierCurve ends = Curve({{Type::Corner, {0, 0}, {0, 0}, {0, 0}}, {Type::Corner, {10, 4}, {20, 0}, {20, 0}}});
  ends.ChangeType(0, Type::Smooth);
  EXPECT_POINT(ends.pointTriples[0].controlOut, 5, 2);
  EXPECT_POINT(ends.pointTriples[0].controlIn, -5, -2);
  // This result builds on the previous call: the neighbour's handle is now (5, 2), so the midpoint
  // with (20, 0) is (12.5, 1).
  ends.ChangeType(1, Type::Symmetric);
  EXPECT_POINT(ends.pointTriples[1].controlIn, 12.5f, 1);
  EXPECT_POINT(ends.pointTriples[1].controlOut, 27.5f, -1);

  // Coincident neighbouring handles fall back to the anchors, and with those coincident
  // too the outgoing handle mirrors the incoming one.
  CKyvBezierCurve crowded = Curve({{Type::Corner, {3, 3}, {3, 3}, {3, 3}},
                                   {Type::Corner, {0, -2}, {0, 0}, {2, 0}},
                                   {Type::Corner, {3, 3}, {10, 0}, {11, 0}}});
  // Both neighbouring handles are at (3, 3), so the line runs between the anchors (3, 3) and (10,
  // 0). A quarter of (7, -3) is (1.75, -0.75).
  crowded.ChangeType(1, Type::Symmetric);
  EXPECT_POINT(crowded.pointTriples[1].controlIn, -1.75f, 0.75f);
  EXPECT_POINT(crowded.pointTriples[1].controlOut, 1.75f, -0.75f);
  // The first call rewrote this anchor, so its bent handles are restored before the second case.
  crowded.pointTriples[1] = {Type::Corner, {0, -2}, {0, 0}, {2, 0}};
  crowded.pointTriples[2].point = {3, 3};
  crowded.ChangeType(1, Type::Symmetric);
  EXPECT_POINT(crowded.pointTriples[1].controlIn, 0, -2);
  EXPECT_POINT(crowded.pointTriples[1].controlOut, 0, 2);
}

TEST(KyvBezierCurve, Equality) {
  const CKyvBezierCurve a = Curve({{Type::Smooth, {0, 0}, {1, 1}, {2, 2}}});
  // Coordinates may differ slightly: about 0.000005 still counts as equal and 0.0001 does not.
  // Type and number of anchors must match.
  EXPECT_TRUE(a == Curve({{Type::Smooth, {0, 0}, {1, 1.000005f}, {2, 2}}}));
  EXPECT_FALSE(a == Curve({{Type::Smooth, {0, 0}, {1, 1.0001f}, {2, 2}}}));
  EXPECT_FALSE(a == Curve({{Type::Symmetric, {0, 0}, {1, 1}, {2, 2}}}));
  EXPECT_FALSE(a == CKyvBezierCurve());
}

TEST(KyvBezierCurve, InsertPositions) {
  const PointTriple previous{Type::Corner, {0, 0}, {0, 0}, {0, 0}};
  const PointTriple next{Type::Corner, {20, 0}, {20, 0}, {20, 0}};
  const PointTriple far{Type::Corner, {-90, 0}, {-90, 0}, {-90, 0}};
  struct Case {
    const char* name;
    PointTriple before, after;
    Type type;
    PointF in, out;
  };
  // The neighbour 100 away gets a handle of 100 / 3, so the incoming one lands at about -23.33,
  // while the side 10 away gets 10. Symmetric uses the shorter 10 on both sides. Coincident
  // neighbours give no direction, and the handles then lie horizontally.
  const Case cases[] = {
      {"close smooth", previous, next, Type::Smooth, {0, 0}, {20, 0}},
      {"far smooth", far, next, Type::Smooth, {10 - 100.0f / 3.0f, 0}, {20, 0}},
      {"far symmetric", far, next, Type::Symmetric, {0, 0}, {20, 0}},
      {"coincident", next, next, Type::Smooth, {0, 0}, {20, 0}},
      {"corner", far, next, Type::Corner, {10, 0}, {10, 0}},
  };
  for (const Case& c : cases) {
    const auto [in, out] = DetermineKyvBezierCurveInsertPositions({10, 0}, c.before, c.after, c.type);
    EXPECT_NEAR(in.x, c.in.x, 1e-5) << c.name;
    EXPECT_NEAR(in.y, c.in.y, 1e-5) << c.name;
    EXPECT_NEAR(out.x, c.out.x, 1e-5) << c.name;
    EXPECT_NEAR(out.y, c.out.y, 1e-5) << c.name;
  }
}

}  // namespace kyv_bezier_curve_test
