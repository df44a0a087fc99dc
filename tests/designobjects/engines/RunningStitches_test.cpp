/*
 * Checks where running, zigzag, double, triple and tabbed stitch lines put their needle points,
 * using short lines whose steps can be followed by hand. Many operations are run twice, once as a
 * static function of CStitchManager and once as a method of the object from
 * MakeRunningStitchesObj, and both must give the same points. NeedlePointsOfPixels and
 * NeedlePointsOfLine compare two returned lists, while Sewn gives an operation a new context and
 * object and reads back the stitches that object has cached.
 */
#include "designobjects/engines/RunningStitches.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/PointPrinter.h"
#include "designobjects/StitchDescriptions.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/StitchManager.h"

namespace running_stitches_test {

using namespace DesignObjectTests;
using KyvSoftware::CommonTypes::PointI;
using Points = std::vector<PointI>;

namespace {

// The view keeps only a pointer into the vector, so the vector must outlive every use of the view.
// A temporary, as in Ints({1, 1}), lives until the end of the full expression and so covers the
// call it is passed to.
PointTypeView Ints(const std::vector<int>& kinds) {
  PointTypeView view;
  view.intKinds = kinds.data();
  return view;
}

Points PixelLine(PointI from, PointI step, int count) {
  Points line;
  for (int i = 0; i < count; ++i) line.push_back({from.x + i * step.x, from.y + i * step.y});
  return line;
}

Points AlongX(std::vector<int> xs) {
  Points points;
  for (int x : xs) points.push_back({x, 0});
  return points;
}

// Positions of the stitches op writes into a fresh context; all must be fresh normal stitches.
Points Sewn(const std::function<void(ICreateStitchesContext&)>& op) {
  // Each call makes its own object and context, so two calls within one test cannot see each
  // other's last stitch. What op adds between the push and the pop lands in this object's cache.
  TestObject object;
  const auto ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  ctx->PushCurrentObject(&object);
  op(*ctx);
  ctx->PopCurrentObject();
  Points positions;
  for (const auto& stitch : CachedStitches(object)) {
    // A StitchValue given only a position stands for a normal stitch with default flags. A
    // mismatch is reported without stopping, and the position is still collected.
    EXPECT_EQ(ValueOf(stitch), (StitchValue{stitch.position.x, stitch.position.y}));
    positions.push_back(stitch.position);
  }
  return positions;
}

// Both forms of the needle points of a pixel line must agree.
Points NeedlePointsOfPixels(const Points& pixels, int length, bool includeFirst) {
  Points viaStatic = {{-1, -1}};  // the static form appends
  CStitchManager::RunningStitchFromPixelLine(pixels.data(), static_cast<int>(pixels.size()), length,
                                             viaStatic, includeFirst);
  const Points viaService = MakeRunningStitchesObj()->RunningStitchFromPixelLine(
      pixels.data(), static_cast<int>(pixels.size()), length, includeFirst);
  // The comparison starts at the second entry because the first is the (-1, -1) put in beforehand,
  // which the static form must leave in place.
  EXPECT_EQ(Points(viaStatic.begin() + 1, viaStatic.end()), viaService);
  return viaService;
}

// The static form reads the kinds as a bare int array and the service form reads the same array
// through a PointTypeView. Both are told points.size(), so kinds needs an entry for each point.
Points NeedlePointsOfLine(const Points& points, const std::vector<int>& kinds, int length,
                          bool includeFirst, EKyvCurveHandling handling = eKyvCurveToPixels) {
  Points viaStatic;
  CStitchManager::RunningStitch(points.data(), kinds.data(), static_cast<int>(points.size()),
                                length, viaStatic, includeFirst, handling);
  const Points viaService = MakeRunningStitchesObj()->RunningStitch(
      points.data(), Ints(kinds), static_cast<int>(points.size()), length, includeFirst, handling);
  EXPECT_EQ(viaStatic, viaService);
  return viaService;
}

// Kinds for a line of two points, both corners: 1 is a corner and 0 a curve point, as the typed
// and plain lists in CurveHandlingsAndTheirKinds show.
const std::vector<int> kCorners = {1, 1};

}  // namespace

TEST(RunningStitches, PixelLineNeedlePointsOneLengthApart) {
  // The 101 pixels span 100 units, exactly four steps of 25, so no short step is left over. A
  // pixel line yields its first pixel even when includeFirst is false; asking for it adds it a
  // second time. One pixel or none yields nothing.
  const Points line = PixelLine({0, 0}, {1, 0}, 101);
  EXPECT_EQ(NeedlePointsOfPixels(line, 25, false), AlongX({0, 25, 50, 75, 100}));
  EXPECT_EQ(NeedlePointsOfPixels(line, 25, true), AlongX({0, 0, 25, 50, 75, 100}));
  EXPECT_TRUE(NeedlePointsOfPixels({{4, 4}}, 25, true).empty());
  EXPECT_TRUE(NeedlePointsOfPixels({}, 25, true).empty());
}

TEST(RunningStitches, CornersAndTheEndAreAlwaysNeedlePoints) {
  // The pixel line of one straight segment has its end as its only corner.
  EXPECT_EQ(NeedlePointsOfLine({{0, 0}, {100, 0}}, kCorners, 30, false), AlongX({30, 60, 90, 100}));
  EXPECT_EQ(NeedlePointsOfLine({{0, 0}, {100, 0}}, kCorners, 30, true),
            AlongX({0, 30, 60, 90, 100}));
  EXPECT_EQ(NeedlePointsOfLine({{0, 0}, {40, 0}, {40, 35}}, {1, 1, 1}, 30, false),
            (Points{{30, 0}, {40, 0}, {40, 30}, {40, 35}}));
  // Exact integer distances: (3, 4) apart is 5.
  EXPECT_EQ(NeedlePointsOfLine({{0, 0}, {30, 40}}, kCorners, 5, false).front(), (PointI{3, 4}));
}

TEST(RunningStitches, WithoutAPixelAtTheLengthTheThirtyFirstCandidateIsTaken) {
  // On the diagonal, seven pixels measure about 9.9 and eight about 11.3, so no pixel lies at
  // exactly 10. The expected steps are eight pixels long, from 8 to 96, and the end at 100 follows
  // after four more.
  Points expected;
  for (int i = 8; i <= 96; i += 8) expected.push_back({i, i});
  expected.push_back({100, 100});
  EXPECT_EQ(NeedlePointsOfLine({{0, 0}, {100, 100}}, kCorners, 10, false), expected);

  // Rounded to the nearest, 9.9 is the length: every seventh pixel.
  const Points tabs = MakeRunningStitchesObj()->RunningStitchWithTabs(
      Points{{0, 0}, {100, 100}}.data(), Ints(kCorners), 2, 10, false, 1000, 100, 20);
  // The line is about 141 long, so a first tab at 1000 is never reached and nothing is left out.
  // After 91 the list goes straight to the end at 100; the next seventh pixel, 98, is not a needle
  // point.
  Points sevens;
  for (int i = 0; i <= 91; i += 7) sevens.push_back({i, i});
  sevens.push_back({100, 100});
  EXPECT_EQ(tabs, sevens);
}

TEST(RunningStitches, LengthBelowOneGivesNoNeedlePoints) {
  const Points line = PixelLine({0, 0}, {1, 1}, 50);
  const auto service = MakeRunningStitchesObj();
  // Zero and negative lengths must return an empty list or sew nothing, even where the first point
  // is asked for, since no step can be measured with them.
  for (int length : {0, -1, -40}) {
    SCOPED_TRACE(length);
    EXPECT_TRUE(NeedlePointsOfPixels(line, length, true).empty());
    EXPECT_TRUE(NeedlePointsOfLine({{0, 0}, {100, 0}}, kCorners, length, true).empty());
    EXPECT_TRUE(service->RunningStitchWithTabs(line.data(), Ints({1, 1}), 2, length, true, 5, 5, 5)
                    .empty());
    EXPECT_TRUE(Sewn([&](ICreateStitchesContext& ctx) {
                  CStitchManager::DoubleStitchFromPixelLine(ctx, line.data(), 50, length, 10, true);
                  CStitchManager::TripleStitch(ctx, line.data(), kCorners.data(), 2, length,
                                               eKyvCurveToPixels);
                }).empty());
  }
}

TEST(RunningStitches, CurveHandlingsAndTheirKinds) {
  const Points square = {{0, 0}, {100, 0}, {100, 100}};
  const std::vector<int> corners = {1, 1, 1};
  // The sections' first corner is the first pixel, so it comes without being asked for.
  const Points open = NeedlePointsOfLine(square, corners, 50, false, eKyvCurveSectionsOpen);
  EXPECT_EQ(open, (Points{{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}}));
  // The closed form begins with the same five points as the open one and then runs on from (100,
  // 100) back to the start. Only the extra length and the final (0, 0) are fixed here, not the
  // points on the way back.
  const Points closed = NeedlePointsOfLine(square, corners, 50, false, eKyvCurveSectionsClosed);
  ASSERT_GT(closed.size(), open.size());
  EXPECT_EQ(Points(closed.begin(), closed.begin() + 5), open);
  EXPECT_EQ(closed.back(), (PointI{0, 0}));
  EXPECT_TRUE(
      NeedlePointsOfLine(square, corners, 50, true, static_cast<EKyvCurveHandling>(5)).empty());
  EXPECT_TRUE(NeedlePointsOfLine({}, {}, 50, true).empty());

  // Kinds given as point kinds read the same as ints.
  const std::vector<ECurvePointType> typed = {eCornerPoint, eCurvePoint, eCurvePoint, eCornerPoint};
  const std::vector<int> ints = {1, 0, 0, 1};
  const Points curve = {{0, 0}, {60, 80}, {150, 90}, {240, 20}};
  // Only curveKinds is set here, whereas Ints sets only intKinds, so the two calls reach the kinds
  // through different members. The two middle points are curve points, which makes this a curved
  // segment and not a polyline.
  PointTypeView typedView;
  typedView.curveKinds = typed.data();
  EXPECT_EQ(MakeRunningStitchesObj()->RunningStitch(curve.data(), typedView, 4, 20, false,
                                                    eKyvCurveToPixels),
            NeedlePointsOfLine(curve, ints, 20, false));
}

TEST(RunningStitches, RunningLineSewsTheNeedlePointsAfterTheFirst) {
  const Points line = {{0, 0}, {100, 0}};
  const Points expected = AlongX({25, 50, 75, 100});
  EXPECT_EQ(Sewn([&](ICreateStitchesContext& ctx) {
              CStitchManager::RunningStitch(ctx, line.data(), kCorners.data(), 2, 25,
                                            eKyvCurveToPixels);
            }),
            expected);
  EXPECT_EQ(Sewn([&](ICreateStitchesContext& ctx) {
              MakeRunningStitchesObj()->RunningStitch(ctx, line.data(), Ints(kCorners), 2, 25,
                                                      eKyvCurveToPixels);
            }),
            expected);
  // Here 0 is sewn as well, unlike in the two calls above: a pixel line's first pixel is a needle
  // point without being asked for, while the line given by its corners begins with the first step
  // at 25.
  const Points pixels = PixelLine({0, 0}, {1, 0}, 101);
  EXPECT_EQ(Sewn([&](ICreateStitchesContext& ctx) {
              MakeRunningStitchesObj()->RunningStitchFromPixelLine(ctx, pixels.data(), 101, 25);
            }),
            AlongX({0, 25, 50, 75, 100}));
}

TEST(RunningStitches, ZigZagAlternatesSidesAndKeepsTheEnds) {
  const Points line = AlongX({0, 10, 20, 30, 40});
  // The entry (9, 9) must disappear, because the result replaces the contents of out and does not
  // append. With a width of 20 the inner points move 10 to either side in turn, and the first and
  // last stay on the line.
  Points out = {{9, 9}};
  CStitchManager::GetZigZagStitches(line, out, 20);
  EXPECT_EQ(out, (Points{{0, 0}, {10, -10}, {20, 10}, {30, -10}, {40, 0}}));
  // An empty line leaves out as it was, with the five points of the call before.
  MakeRunningStitchesObj()->GetZigZagStitches({}, out, 20);
  EXPECT_EQ(out.size(), 5u);
  // Neighbours on one spot leave the point where it is.
  CStitchManager::GetZigZagStitches({{0, 0}, {5, 5}, {0, 0}}, out, 20);
  EXPECT_EQ(out, (Points{{0, 0}, {5, 5}, {0, 0}}));
}

TEST(RunningStitches, DoubleLinesGoOutAndComeBackToTheirStart) {
  struct Case {
    const char* name;
    Points line;
    int width;
    bool endTreatment;
    Points expected;
  };
  // The way out is straight and only the way back zigzags, by half the width to each side. With
  // end treatment the last needle point gives way to two stitches a full width to either side,
  // such as (100, -20) and (100, 20). For the line of 90 the last step from 75 is only 15 long, so
  // 75 is dropped and the turn follows 50 directly. A line with just two needle points gets
  // neither zigzag nor turn.
  const std::vector<Case> cases = {
      {"plain", {{0, 0}, {50, 0}}, 0, false, AlongX({0, 25, 50, 25, 0})},
      {"two needle points", {{0, 0}, {20, 0}}, 20, true, AlongX({0, 20, 0})},
      {"zigzag back",
       {{0, 0}, {100, 0}},
       20,
       false,
       {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}, {75, -10}, {50, 10}, {25, -10}, {0, 0}}},
      {"turn at the end",
       {{0, 0}, {100, 0}},
       20,
       true,
       {{0, 0},
        {25, 0},
        {50, 0},
        {75, 0},
        {100, -20},
        {100, 20},
        {75, 0},
        {50, 10},
        {25, -10},
        {0, 0}}},
      {"short last step merged into the turn",
       {{0, 0}, {90, 0}},
       20,
       true,
       {{0, 0}, {25, 0}, {50, 0}, {90, 20}, {90, -20}, {50, 0}, {25, -10}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = static_cast<int>(c.line.size());
    EXPECT_EQ(Sewn([&](ICreateStitchesContext& ctx) {
                CStitchManager::DoubleStitch(ctx, c.line.data(), kCorners.data(), count, 25,
                                             eKyvCurveToPixels, c.width, c.endTreatment);
              }),
              c.expected);
    EXPECT_EQ(Sewn([&](ICreateStitchesContext& ctx) {
                MakeRunningStitchesObj()->DoubleStitch(ctx, c.line.data(), Ints(kCorners), count,
                                                       25, eKyvCurveToPixels, c.width,
                                                       c.endTreatment);
              }),
              c.expected);
  }
}

TEST(RunningStitches, TripleLineSewsEachStepThreeTimes) {
  const Points line = {{0, 0}, {20, 0}};
  // Each step is sewn forward, back and forward again: 10, 0, 10 for the first and 20, 10, 20 for
  // the second. The starting point is not sewn before the first step.
  const Points expected = AlongX({10, 0, 10, 20, 10, 20});
  EXPECT_EQ(Sewn([&](ICreateStitchesContext& ctx) {
              CStitchManager::TripleStitch(ctx, line.data(), kCorners.data(), 2, 10,
                                           eKyvCurveToPixels);
            }),
            expected);
  EXPECT_EQ(Sewn([&](ICreateStitchesContext& ctx) {
              MakeRunningStitchesObj()->TripleStitch(ctx, line.data(), Ints(kCorners), 2, 10,
                                                     eKyvCurveToPixels);
            }),
            expected);
  const Points pixels = PixelLine({0, 0}, {1, 0}, 21);
  // A pixel line's first pixel is a needle point too, sewn in place first.
  EXPECT_EQ(Sewn([&](ICreateStitchesContext& ctx) {
              CStitchManager::TripleStitchFromPixelLine(ctx, pixels.data(), 21, 10);
            }),
            AlongX({0, 0, 0, 10, 0, 10, 20, 10, 20}));
}

TEST(RunningStitches, RunTypesDispatchOverTheCurveRepresentation) {
  const Points line = {{0, 0}, {50, 0}};
  const CCurveRep rep(line.data(), Ints(kCorners), 2, false);
  // Default DoubleParams give the plain double line, out and back over the same points, as in the
  // case with width 0 above.
  const auto sew = [&](ERunType run, IStitchManager_RunningStitches::DoubleParams params) {
    return Sewn([&](ICreateStitchesContext& ctx) {
      MakeRunningStitchesObj()->RunDblTripleStitch(ctx, rep, 25, run, params);
    });
  };
  EXPECT_EQ(sew(eRunTypeRunning, {}), AlongX({25, 50}));
  EXPECT_EQ(sew(eRunTypeDouble, {}), AlongX({0, 25, 50, 25, 0}));
  EXPECT_EQ(sew(eRunTypeTriple, {}), AlongX({25, 0, 25, 50, 25, 50}));
  EXPECT_TRUE(sew(static_cast<ERunType>(3), {}).empty());
  // Without points nothing is sewn, not even the starting stitch that a double line otherwise
  // writes first.
  const CCurveRep empty(nullptr, PointTypeView{}, 0, false);
  EXPECT_TRUE(Sewn([&](ICreateStitchesContext& ctx) {
                MakeRunningStitchesObj()->RunDblTripleStitch(ctx, empty, 25, eRunTypeDouble, {});
              }).empty());
}

TEST(RunningStitches, TabsLeaveStretchesUnsewn) {
  const Points line = {{0, 0}, {300, 0}};
  const Points sewn = MakeRunningStitchesObj()->RunningStitchWithTabs(line.data(), Ints(kCorners),
                                                                      2, 10, false, 50, 100, 20);
  std::vector<int> xs;
  // The first tab starts at 50 and is 20 wide, and the next starts 100 after its end, at 170.
  // Needle points beyond a tab's start up to and including its end are left out: 60 and 70, then
  // 180 and 190. The third tab would start at 290, which is still sewn, and 300 stays as the end
  // of the line.
  for (int x = 0; x < 300; x += 10) {
    if (x != 60 && x != 70 && x != 180 && x != 190) xs.push_back(x);
  }
  xs.push_back(300);
  EXPECT_EQ(sewn, AlongX(xs));

  // A tab over the end: the last needle point stays, nothing else inside the tab.
  const Points tail = MakeRunningStitchesObj()->RunningStitchWithTabs(line.data(), Ints(kCorners),
                                                                      2, 100, true, 150, 1000, 500);
  EXPECT_EQ(tail, AlongX({0, 0, 100, 300}));
  EXPECT_TRUE(MakeRunningStitchesObj()
                  ->RunningStitchWithTabs(line.data(), Ints(kCorners), 0, 10, true, 5, 5, 5)
                  .empty());
}

}  // namespace running_stitches_test
