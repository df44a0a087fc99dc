/*
 * Checks which objects a stitchable area appends to a shape list for jumps, runs, satin and
 * packing, and where it leaves the pen. Emitter connects an engine's area to a local list, and
 * OneSubArea fills in by hand the sub-area lists that the emitting calls read, so no triangulation
 * is needed. Tests then read the objects back through Objects, LinePoints and OutlineOf. The pen,
 * currentPosition, links the calls: it decides where a jump to the next object begins, so tests
 * set it before emitting and check it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "AreaFixture.h"
#include "autoloom/outlinetosatin/StitchableArea.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "designobjects/satinarea/SatinArea.h"
#include "designobjects/shapelist/ShapeList.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolygonOffset.h"

namespace stitchable_area_objects_test {

using namespace KyvSoftware;
using AreaFixture::Engine;
using AreaFixture::Outline;
using AreaFixture::Rectangle;
using CommonTypes::PointI;
using ShapeListObjects::CShapeList;
using ShapeListObjects::MyObject;
using ShapeListObjects::SFillStitch;
using ShapeListObjects::SJumpStitch;
using ShapeListObjects::SRunningStitch;
using ShapeListObjects::SSatinArea;

namespace {

std::vector<std::shared_ptr<MyObject>> Objects(const CShapeList& list) {
  std::vector<std::shared_ptr<MyObject>> out;
  for (const auto& entry : list) out.push_back(entry->object);
  return out;
}

// The cast to a reference throws std::bad_cast for an object that is not a line, so a wrong kind
// of object fails the test instead of being read as points.
std::vector<PointI> LinePoints(const MyObject& object) {
  const auto& line = dynamic_cast<const ShapeListObjects::SLineObject&>(object);
  return std::vector<PointI>(line.GetPoints(), line.GetPoints() + line.GetCount());
}

std::vector<PointI> OutlineOf(const ShapeListObjects::MyObjectWithHoles& object) {
  return object.GetShape()->outline->points;
}

// An engine whose area writes into list, pen at the origin.
struct Emitter {
  // Declaration order matters: area is bound to the engine's own area, so engine has to be
  // constructed first. The area also keeps a pointer to list, so an Emitter must not be copied;
  // the copy would still refer to the original's area and list.
  Engine engine;
  CShapeList list;
  CStitchableArea& area = engine.area();
  Emitter() {
    area.parameters = &engine.parameters;
    area.shapeList = &list;
  }
  // One sub-area over the given closed outline, its corners as vertices.
  void OneSubArea(Outline outline) {
    // The outline is loaded open and closed only afterwards: outlinePoints holds each corner once,
    // while subAreaOutlines repeats the first point at the end. A rectangle of 4 corners gives
    // vertices 0 to 3 and an outline of 5 points.
    AreaFixture::Load(area, {outline});
    outline.push_back(outline.front());
    area.subAreaOutlines = {outline};
    area.subAreaVertices = {{}};
    for (int i = 0; i < static_cast<int>(area.outlinePoints.size()); ++i) area.subAreaVertices[0].push_back(i);
    area.subAreaIsThin = {0};
    area.subAreaTriangles = {{}};
  }
};

}  // namespace

TEST(StitchableAreaObjects, LastPointOfTheList) {
  CShapeList list;
  EXPECT_EQ(GetLastPoint(list), (PointI{0, 0}));
  list.push_back(new SJumpStitch({1, 2}, {3, 4}));
  EXPECT_EQ(GetLastPoint(list), (PointI{3, 4}));
}

TEST(StitchableAreaObjects, JumpsBetweenEqualPointsAddNothing) {
  Emitter e;
  e.area.currentPosition = {7, 7};
  // With equal ends the pen stays at (7, 7) and does not move to (5, 5), although that point was
  // named as the target. The one-argument form below does add a jump and takes the pen along to
  // (9, 9).
  e.area.AddJump({5, 5}, {5, 5});
  EXPECT_TRUE(e.list.empty());
  EXPECT_EQ(e.area.currentPosition, (PointI{7, 7}));
  e.area.AddJump({9, 9});
  ASSERT_EQ(e.list.size(), 1u);
  EXPECT_EQ(e.area.currentPosition, (PointI{9, 9}));
}

TEST(StitchableAreaObjects, TrailingJumpIsStretchedNotRepeated) {
  Emitter e;
  std::vector<PointI> first{{10, 0}, {20, 0}};
  std::vector<PointI> second{{40, 30}, {50, 30}};
  std::vector<int> types{1, 1};
  // This leaves a jump as the last object. The run that follows starts at (10, 0), not at (5, 5),
  // so it needs a jump too; moving the end of the existing one avoids two in a row. The list
  // becomes jump, run, jump, run.
  e.area.AddJump({0, 0}, {5, 5});
  e.area.AddRunningStitch(first.data(), types.data(), 2, CStitchableArea::RunningTravel, true, false);
  // A running stitch lies between: the second run gets a jump of its own.
  e.area.AddRunningStitch(second.data(), types.data(), 2, CStitchableArea::RunningTravel, true, false);
  const auto objects = Objects(e.list);
  ASSERT_EQ(objects.size(), 4u);
  const auto& jump = dynamic_cast<const SJumpStitch&>(*objects[0]);
  EXPECT_EQ(jump.from, (PointI{0, 0}));
  EXPECT_EQ(jump.to, (PointI{10, 0}));  // merged: the end moved
  const auto& jump2 = dynamic_cast<const SJumpStitch&>(*objects[2]);
  EXPECT_EQ(jump2.from, (PointI{20, 0}));
  EXPECT_EQ(jump2.to, (PointI{40, 30}));
  EXPECT_EQ(e.area.currentPosition, (PointI{50, 30}));
}

// The three parameters get different values so that a mix-up between kinds shows. Kind 7 gets 15,
// which none of the three holds, so its length does not come from them.
TEST(StitchableAreaObjects, RunningStitchLengthFollowsItsKind) {
  Emitter e;
  e.engine.parameters.packingRunLength = 11;
  e.engine.parameters.outlineRunLength = 12;
  e.engine.parameters.travelRunLength = 13;
  const struct {
    int type;
    unsigned length;
  } cases[] = {{CStitchableArea::RunningPacking, 11}, {CStitchableArea::RunningOutline, 12},
               {CStitchableArea::RunningTravel, 13}, {7, 15}};
  for (const auto& c : cases) {
    std::vector<PointI> points{{0, 0}, {30, 0}};
    std::vector<int> types{1, 1};
    e.area.AddRunningStitch(points.data(), types.data(), 2, static_cast<CStitchableArea::RunningStitchType>(c.type),
                            false, false);
    EXPECT_EQ(dynamic_cast<const SRunningStitch&>(*e.list.back()).stitchLength, c.length) << c.type;
  }
}

// The step adapts to the line so that the marks end exactly on the last index: 12 is divided into
// three steps of 4, and 6 into two steps of 3. The index equals x except at the repeated end,
// where index 12 is x = 11.
TEST(StitchableAreaObjects, DensifiedRunKeepsEverySixthPixel) {
  Emitter e;
  // 12 pixels and the repeated end: marks at line indices 4, 8 and 12.
  std::vector<PointI> points{{0, 0}, {11, 0}};
  std::vector<int> types{1, 1};
  e.area.AddRunningStitch(points.data(), types.data(), 2, CStitchableArea::RunningTravel, false, true);
  auto run = LinePoints(*e.list.back());
  for (const PointI& kept : {PointI{0, 0}, PointI{4, 0}, PointI{8, 0}, PointI{11, 0}})
    EXPECT_NE(std::find(run.begin(), run.end(), kept), run.end()) << kept.x;
  EXPECT_EQ(run.front(), (PointI{0, 0}));
  EXPECT_EQ(run.back(), (PointI{11, 0}));

  // 6 pixels and the repeated end: marks at 3 and 6.
  points = {{0, 0}, {5, 0}};
  e.area.AddRunningStitch(points.data(), types.data(), 2, CStitchableArea::RunningTravel, false, true);
  run = LinePoints(*e.list.back());
  EXPECT_NE(std::find(run.begin(), run.end(), PointI{3, 0}), run.end());
  EXPECT_EQ(run.back(), (PointI{5, 0}));

  // Between equal points only the end is marked.
  points = {{4, 4}, {4, 4}};
  e.area.AddRunningStitch(points.data(), types.data(), 2, CStitchableArea::RunningTravel, false, true);
  run = LinePoints(*e.list.back());
  // Without this check an empty run would pass the loop below.
  ASSERT_FALSE(run.empty());
  for (const PointI& p : run) EXPECT_EQ(p, (PointI{4, 4}));
}

TEST(StitchableAreaObjects, SatinControlPoints) {
  Emitter e;
  std::vector<PointI> points;
  std::vector<int> types;
  EXPECT_EQ(e.area.GetSatinControlPoints({}, points, types, nullptr, 0, true), 0);
  const Outline square = Rectangle(0, 0, 30, 30);
  EXPECT_EQ(e.area.GetSatinControlPoints(square, points, types, nullptr, 0, false), 4);
  EXPECT_EQ(points, square);
  EXPECT_EQ(types, (std::vector<int>{1, 1, 1, 1}));

  Outline closed = square;
  closed.push_back(square.front());
  // (17, 0) lies inside the straight top side, where the shape alone gives no reason to hold on to
  // a point. Passing it as a keep point has to bring it into the result.
  const PointI keep{17, 0};
  const int n = e.area.GetSatinControlPoints(closed, points, types, &keep, 1, true);
  ASSERT_GE(n, 4);
  EXPECT_EQ(static_cast<std::size_t>(n), points.size());
  EXPECT_EQ(types.size(), points.size());
  EXPECT_NE(std::find(points.begin(), points.end(), keep), points.end());
  for (const PointI& corner : square) EXPECT_NE(std::find(points.begin(), points.end(), corner), points.end());
}

// The pen at (-10, -10) selects the corner (0, 0) as the start, and the target (70, 30) selects
// (60, 20) as the end. The pen finishes on that corner, not on the target, so whatever follows
// continues from there.
TEST(StitchableAreaObjects, SatinAreaOrSatinLikeFill) {
  for (const char thin : {0, 1}) {
    Emitter e;
    e.engine.parameters.satinDensity = 6;
    e.engine.parameters.satinCompensation = 2;
    e.engine.parameters.zigZagUnderlay = false;
    e.engine.parameters.satinLikeFillPattern = 40;
    e.engine.parameters.satinLikeFillDensity = 3;
    e.engine.parameters.satinLikeFillUnderlay = 2;
    e.engine.parameters.satinLikeFillCompensation = 1;
    e.OneSubArea(Rectangle(0, 0, 60, 20));
    e.area.subAreaIsThin = {thin};
    e.area.currentPosition = {-10, -10};
    e.area.AddSatinObjects(0, {70, 30}, true);
    const auto objects = Objects(e.list);
    ASSERT_EQ(objects.size(), 2u) << int(thin);
    const auto& jump = dynamic_cast<const SJumpStitch&>(*objects[0]);
    EXPECT_EQ(jump.from, (PointI{-10, -10}));
    EXPECT_EQ(jump.to, (PointI{0, 0}));
    if (thin) {
      // Thin: a satin-like fill even though a satin area could be made.
      const auto& fill = dynamic_cast<const SFillStitch&>(*objects[1]);
      EXPECT_EQ(fill.pattern, 40u);
      EXPECT_EQ(fill.underlay, 2u);
      EXPECT_EQ(fill.compensation, 1u);
      EXPECT_EQ(fill.densityData.baseDensity, 3);
      EXPECT_EQ(fill.tileBitmapPoint, (PointI{30, 10}));
      EXPECT_EQ(OutlineOf(fill)[static_cast<std::size_t>(fill.GetShape()->startIndex)], (PointI{0, 0}));
      EXPECT_EQ(OutlineOf(fill)[static_cast<std::size_t>(fill.GetShape()->endIndex)], (PointI{60, 20}));
    } else {
      const auto& satin = dynamic_cast<const SSatinArea&>(*objects[1]);
      EXPECT_FALSE(satin.zigZagUnderlay);
      EXPECT_TRUE(satin.edgeWalkUnderlay);
      EXPECT_EQ(OutlineOf(satin)[static_cast<std::size_t>(satin.GetShape()->startIndex)], (PointI{0, 0}));
      EXPECT_EQ(OutlineOf(satin)[static_cast<std::size_t>(satin.GetShape()->endIndex)], (PointI{60, 20}));
    }
    EXPECT_EQ(e.area.currentPosition, (PointI{60, 20}));
  }
}

TEST(StitchableAreaObjects, SatinWithoutDirectionLinesBecomesSatinLikeFill) {
  Emitter e;
  // A flat outline: no direction line can cross it.
  const std::vector<PointI> flat{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  const std::vector<int> types{1, 1, 1, 1};
  // A false return must leave the list and the pen untouched, so that a caller can still build
  // another object from the same points.
  EXPECT_FALSE(e.area.AddSatinArea(flat.data(), types.data(), 4, true, 1, 2));
  EXPECT_TRUE(e.list.empty());
  EXPECT_EQ(e.area.currentPosition, (PointI{0, 0}));
}

TEST(StitchableAreaObjects, SubAreaWithTooFewControlPointsGetsNothing) {
  Emitter e;
  e.OneSubArea({{0, 0}, {1, 0}, {2, 0}});
  // Only the outline is replaced. The vertices from OneSubArea stay, so it is the short outline
  // that stops the object, and not even a jump to its start is added.
  e.area.subAreaOutlines = {{{0, 0}, {1, 0}}};
  e.area.AddSatinObjects(0, {5, 5}, true);
  EXPECT_TRUE(e.list.empty());
  e.area.subAreaOutlines = {{}};
  e.area.AddSatinObjects(0, {5, 5}, true);
  EXPECT_TRUE(e.list.empty());
}

TEST(StitchableAreaObjects, KeepPointsOfSplitEdgesComeTwice) {
  Emitter e;
  e.OneSubArea(Rectangle(0, 0, 40, 16, 2));
  // An edge across the band from (20, 0) to (20, 16).
  const auto& p = e.area.outlinePoints;
  // The side step of 2 makes both points real vertices, so they can be found. The walk goes along
  // the top first, which puts (20, 0) at index 10 and (20, 16) at index 38; the edge is stored
  // with the smaller index first.
  const int top = static_cast<int>(std::find(p.begin(), p.end(), PointI{20, 0}) - p.begin());
  const int bottom = static_cast<int>(std::find(p.begin(), p.end(), PointI{20, 16}) - p.begin());
  ASSERT_LT(static_cast<std::size_t>(bottom), p.size());
  e.area.splitEdges = {{top, bottom}};
  std::vector<PointI> keep;
  e.area.GetKeepPointsForSplitEdges(0, keep);
  // Has to stop the test here: with an empty list, half - 1 would wrap around to a huge index.
  ASSERT_FALSE(keep.empty());
  ASSERT_EQ(keep.size() % 2, 0u);
  const std::size_t half = keep.size() / 2;
  for (std::size_t i = 0; i < half; ++i) EXPECT_EQ(keep[i], keep[half + i]);
  EXPECT_EQ(keep.front(), (PointI{20, 0}));
  EXPECT_EQ(keep[half - 1], (PointI{20, 16}));
  // Samples in the middle of the band are more than 4 pixels from every vertex.
  for (const PointI& p : keep) EXPECT_TRUE(p.y <= 2 || p.y >= 14) << p.y;
}

TEST(StitchableAreaObjects, TramlinesFollowTheInsetOutline) {
  Emitter e;
  e.OneSubArea(Rectangle(0, 0, 60, 40));
  e.area.currentPosition = {70, 45};
  e.area.AddTramlinePacking(0, true);
  const auto objects = Objects(e.list);
  ASSERT_EQ(objects.size(), 2u);
  const auto& jump = dynamic_cast<const SJumpStitch&>(*objects[0]);
  const auto& run = dynamic_cast<const SRunningStitch&>(*objects[1]);
  EXPECT_EQ(run.stitchLength, 15u);

  // The run starts at the inset point nearest the pen.
  std::vector<std::vector<std::vector<PointI>>> inset;
  // The expectation uses the same kind of offset, 2 inward with round joins, because the exact
  // inset points depend on rounding inside the offset.
  Maths::OffsetPolygon({e.area.subAreaOutlines[0]}, -2.0, Maths::eJoinTypeRound, inset, false);
  ASSERT_EQ(inset.size(), 1u);
  PointI nearest = inset[0][0][0];
  for (const PointI& p : inset[0][0])
    if (Maths::DistanceBetween2Points(p, {70, 45}) < Maths::DistanceBetween2Points(nearest, {70, 45})) nearest = p;
  EXPECT_EQ(jump.to, nearest);
  const auto points = LinePoints(run);
  EXPECT_EQ(points.front(), nearest);
  for (const PointI& p : points) {
    // An inset of 2 puts x within 2 to 58 and y within 2 to 38; one pixel of slack is left for
    // rounding.
    EXPECT_GE(p.x, 1);
    EXPECT_LE(p.x, 59);
    EXPECT_GE(p.y, 1);
    EXPECT_LE(p.y, 39);
  }
}

TEST(StitchableAreaObjects, AreaPackingIsOneFillWithItsHoles) {
  Emitter e;
  // A ring: the outline and a hole joined by a slit, as a region loop walks it.
  Outline ring{{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 26}, {15, 26}, {15, 35}, {35, 35},
               {35, 15}, {15, 15}, {15, 24}, {0, 24}};
  e.OneSubArea(ring);
  e.area.AddAreaPacking(0, false);
  const auto objects = Objects(e.list);
  ASSERT_EQ(objects.size(), 1u);
  const auto& fill = dynamic_cast<const SFillStitch&>(*objects[0]);
  EXPECT_EQ(fill.pattern, 4u);
  EXPECT_EQ(fill.underlay, 0u);
  EXPECT_EQ(fill.densityData.baseDensity, 10);
  EXPECT_EQ(fill.GetShape()->startIndex, 0);

  // Nothing is left of an outline the inset swallows.
  Emitter small;
  // For the tramline, two pixels off each side leave nothing of a 4 by 4 square. With no shape to
  // stitch, the jump is left out too, although the flag is true.
  small.OneSubArea(Rectangle(0, 0, 4, 4));
  small.area.AddAreaPacking(0, true);
  small.area.AddTramlinePacking(0, true);
  EXPECT_TRUE(small.list.empty());
}

TEST(StitchableAreaObjects, PackingFillTakesHolesAfterTheOutline) {
  Emitter e;
  const std::vector<PointI> points{{0, 0}, {40, 0}, {40, 40}, {0, 40}, {10, 10}, {20, 10}, {20, 20}, {10, 20}};
  const std::vector<int> types(points.size(), 1);
  e.area.currentPosition = {0, 40};
  // {4, 4} cuts the flat point array into runs: the first four points are the outline, the next
  // four a hole. The 2 and the 1 are the start and end indices within the outline, so the jump
  // goes to (40, 40) and the pen finishes at (40, 0).
  e.area.AddPackingFill(points.data(), types.data(), {4, 4}, true, 2, 1);
  const auto objects = Objects(e.list);
  ASSERT_EQ(objects.size(), 2u);
  const auto& jump = dynamic_cast<const SJumpStitch&>(*objects[0]);
  EXPECT_EQ(jump.to, (PointI{40, 40}));
  const auto& fill = dynamic_cast<const SFillStitch&>(*objects[1]);
  EXPECT_EQ(OutlineOf(fill).size(), 4u);
  ASSERT_EQ(fill.GetShape()->holes.size(), 1u);
  EXPECT_EQ(fill.GetShape()->holes[0].points.front(), (PointI{10, 10}));
  EXPECT_EQ(fill.tileBitmapPoint, (PointI{20, 20}));
  EXPECT_EQ(e.area.currentPosition, (PointI{40, 0}));
}

}  // namespace stitchable_area_objects_test
