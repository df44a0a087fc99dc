/*
 * Runs outlines along the whole path to satin objects: Initialize takes a source, Triangulate
 * builds the triangles, a simplify step groups them into sub-areas, and ProcessSatin writes
 * objects into a shape list. CreateSatin and CreateFromImage cover that path in one call. Order
 * matters: SetOutlineParams puts the divisor back to 1, so SetCoordDivide has to follow it.
 * Several tests check by bounds, since a coordinate left on the refined grid would be five times
 * too large.
 */
#include "autoloom/outlinetosatin/OutlineToSatin.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "AreaFixture.h"
#include "autoloom/outlinetosatin/ImageDataSource.h"
#include "autoloom/outlinetosatin/OutlineToSatinImpl.h"
#include "autoloom/outlinetosatin/StitchableArea.h"
#include "designobjects/base/MyObjectWithHoles.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "designobjects/shapelist/ShapeList.h"
#include "graphics/ColourMap32bit.h"
#include "maths/ControlPointsFromPixelLine.h"
#include "maths/PlanarGeometry.h"

namespace outline_to_satin_test {

using namespace KyvSoftware;
using AreaFixture::Rectangle;
using AreaFixture::Source;
using CommonTypes::PointI;
using WidthEdges = std::vector<std::pair<PointI, PointI>>;

TEST(OutlineToSatinParameters, Defaults) {
  // Later tests build a default record and change only what they need, so they rest on these
  // values; the width test, for one, relies on the steps 5 and 3.
  const COutlineToSatin::CParameters p;
  EXPECT_FALSE(p.createStitches);
  EXPECT_EQ(p.satinLikeFillPattern, 36);
  EXPECT_EQ(p.packingFillPattern, 4);
  EXPECT_EQ(p.packingFillDensity, 10);
  EXPECT_EQ(p.satinLikeFillDensity, 2);
  EXPECT_EQ(p.satinLikeFillUnderlay, 0);
  EXPECT_EQ(p.satinLikeFillCompensation, 0);
  EXPECT_EQ(p.reducePrecision, static_cast<Maths::ReduceControlPointsPrecision>(3));
  EXPECT_EQ(p.satinDensity, 4);
  EXPECT_EQ(p.satinCompensation, 0);
  EXPECT_TRUE(p.zigZagUnderlay);
  EXPECT_TRUE(p.edgeWalkUnderlay);
  EXPECT_EQ(p.packingRunLength, 15);
  EXPECT_EQ(p.travelRunLength, 15);
  EXPECT_EQ(p.outlineRunLength, 15);
  EXPECT_EQ(p.outlineStep, 5);
  EXPECT_EQ(p.holeStep, 3);
  EXPECT_EQ(p.position, (PointI{0, 0}));
}

TEST(OutlineToSatin, WidthEdgesAtHalfTheStepsAndInPictureUnits) {
  // A band on the refined grid of factor 5.
  const auto source = Source({Rectangle(0, 0, 500, 100, 5)});
  COutlineToSatin engine{COutlineToSatin::CParameters{}};
  // The implementation points at the engine's own record, so that address must stay the same when
  // the record is replaced.
  EXPECT_EQ(engine.impl->parameters, &engine.parameters);
  engine.SetCoordDivide(5);
  ASSERT_TRUE(engine.Initialize(source.get()));
  ASSERT_TRUE(engine.Triangulate());
  EXPECT_TRUE(engine.EvaluateSatinQuality());

  WidthEdges raw, divided, atFour;
  engine.GetTriangulationWidthEdges(raw, false);
  engine.impl->area.GetTriangulationWidthEdges(atFour, 4.0);  // (5 + 3) / 2
  EXPECT_EQ(raw, atFour);
  ASSERT_FALSE(raw.empty());
  // With the flag set, the end points are divided by the factor given to SetCoordDivide; raw stays
  // on the refined grid.
  engine.GetTriangulationWidthEdges(divided, true);
  ASSERT_EQ(divided.size(), raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    EXPECT_EQ(divided[i].first, raw[i].first / 5);
    EXPECT_EQ(divided[i].second, raw[i].second / 5);
  }

  // A new record starts afresh: the divisor is 1 again.
  engine.SetOutlineParams(COutlineToSatin::CParameters{});
  EXPECT_EQ(engine.impl->coordDivide, 1);
  EXPECT_EQ(engine.impl->parameters, &engine.parameters);
  engine.SetCoordDivide(0);  // refused: no division by zero later
  EXPECT_EQ(engine.impl->coordDivide, 1);
}

TEST(OutlineToSatin, SimplifiesOncePerInitialize) {
  const auto source = Source({Rectangle(0, 0, 100, 30, 5)});
  COutlineToSatin engine{COutlineToSatin::CParameters{}};
  ASSERT_TRUE(engine.Initialize(source.get()));
  ASSERT_TRUE(engine.Triangulate());
  COutlineToSatin_Impl& impl = *engine.impl;
  impl.Simplify();
  ASSERT_EQ(impl.area.subAreaTriangles.size(), 1u);
  // Emptying the result by hand makes a second run visible: if Simplify worked again it would
  // refill the list. After a new Initialize it has to work once more.
  impl.area.subAreaTriangles.clear();
  impl.Simplify();
  EXPECT_TRUE(impl.area.subAreaTriangles.empty());
  ASSERT_TRUE(engine.Initialize(source.get()));
  ASSERT_TRUE(engine.Triangulate());
  impl.Simplify();
  EXPECT_EQ(impl.area.subAreaTriangles.size(), 1u);
}

TEST(OutlineToSatin, FailuresAreReported) {
  COutlineToSatin engine{COutlineToSatin::CParameters{}};
  // Two points enclose no area, so Initialize refuses them, and a Triangulate called after that
  // has to fail as well.
  const auto tiny = Source({{{0, 0}, {5, 5}}});
  EXPECT_FALSE(engine.Initialize(tiny.get()));
  EXPECT_FALSE(engine.Triangulate());
  EXPECT_FALSE(engine.Initialize(nullptr));
}

// A picture of a thick letter H with a hole in each post: junctions and holes together.
TEST(OutlineToSatin, PictureWithHolesAndJunctionsBecomesSubAreas) {
  constexpr std::uint32_t kBack = 0xFFFFFFFF, kInk = 0xFF102030;
  Graphics::CColourMap32bit picture(120, 100, kBack);
  auto fill = [&](int x0, int y0, int x1, int y1, std::uint32_t c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) picture.GetData()[y * 120 + x] = c;
  };
  fill(10, 10, 40, 90, kInk);
  fill(80, 10, 110, 90, kInk);
  fill(40, 40, 80, 60, kInk);
  fill(18, 18, 32, 32, kBack);
  fill(88, 68, 102, 82, kBack);
  // The letter is dark on white, so a seed on the ink is needed; without one, white would be
  // selected.
  const PointI seed{12, 12};
  CImageDataSource data;
  ASSERT_TRUE(data.CreateFromImage(&picture, CommonTypes::SizeI{0, 0}, false, &seed));
  std::vector<const IOutlineDataSource*> sources;
  data.GetOutlines(sources);
  ASSERT_EQ(sources.size(), 1u);
  // The posts and the bar touch and form one source; the two white squares are its holes.
  ASSERT_EQ(sources[0]->GetNumberOfInnerOutlines(), 2u);

  COutlineToSatin::CParameters parameters;
  parameters.outlineStep = 2;
  parameters.holeStep = 2;
  COutlineToSatin engine{parameters};
  // The divisor has to be carried over from the data source, which alone knows whether a repair
  // moved the points to the finer grid.
  engine.SetCoordDivide(data.coordDivide);
  ASSERT_TRUE(engine.Initialize(sources[0]));
  ASSERT_TRUE(engine.Triangulate());
  engine.impl->Simplify();
  CStitchableArea& area = engine.impl->area;

  EXPECT_EQ(area.numberOfHoles, 2u);
  EXPECT_GE(area.splitEdges.size(), 2u);  // at least one connection per hole
  std::vector<int> groups;
  // A copy is passed, so splitEdges keeps its content whatever the call does to its list.
  std::vector<CStitchableArea::Edge> edges = area.splitEdges;
  EXPECT_EQ(area.GetOutlineConnectivityData(groups, edges), 0);
  const std::size_t n = area.subAreaTriangles.size();
  EXPECT_GE(n, 3u);
  // These lists run in parallel: index i means the same sub-area in each of them.
  ASSERT_EQ(area.subAreaOutlines.size(), n);
  ASSERT_EQ(area.subAreaIsThin.size(), n);
  ASSERT_EQ(area.subAreaVertices.size(), n);
  std::set<const CStitchableArea::CTriangleEx*> seen;
  for (std::size_t i = 0; i < n; ++i) {
    for (const PointI& p : area.subAreaOutlines[i]) {
      // Ink covers 10 to 109 across and 10 to 89 down; one pixel is allowed on each side.
      EXPECT_GE(p.x, 9);
      EXPECT_LE(p.x, 110);
      EXPECT_GE(p.y, 9);
      EXPECT_LE(p.y, 90);
    }
    EXPECT_FALSE(area.subAreaVertices[i].empty());
    EXPECT_EQ(area.subAreaIsThin[i], 0);  // 14 pixels and more everywhere
    // insert reports false for a pointer it already holds, so a triangle shared by two sub-areas
    // fails here.
    for (const auto* t : area.subAreaTriangles[i]) EXPECT_TRUE(seen.insert(t).second);
  }
  EXPECT_LE(seen.size(), area.triangles.size());
}

namespace {

std::vector<std::shared_ptr<ShapeListObjects::MyObject>> Objects(const ShapeListObjects::CShapeList& list) {
  std::vector<std::shared_ptr<ShapeListObjects::MyObject>> out;
  for (const auto& entry : list) out.push_back(entry->object);
  return out;
}

// Every named point of every object, through the objects' own point enumeration.
std::vector<PointI> AllPoints(const ShapeListObjects::CShapeList& list) {
  std::vector<PointI> out;
  for (const auto& object : Objects(list)) {
    // Either end may be absent. A point can be collected more than once, which does no harm to the
    // range checks made with the result.
    if (const PointI* p = object->GetFirstPoint(nullptr)) out.push_back(*p);
    if (const PointI* p = object->GetLastPoint(nullptr)) out.push_back(*p);
    if (const auto* area = dynamic_cast<const ShapeListObjects::MyObjectWithHoles*>(object.get()))
      for (const PointI& p : area->GetShape()->outline->points) out.push_back(p);
    if (const auto* line = dynamic_cast<const ShapeListObjects::SLineObject*>(object.get()))
      out.insert(out.end(), line->GetPoints(), line->GetPoints() + line->GetCount());
  }
  return out;
}

// A sub-area comes out as one of these two kinds; other objects, such as jump stitches, are not
// counted.
bool IsSatinStep(const ShapeListObjects::MyObject& o) {
  return o.ObjectName() == ShapeListObjects::eSatinArea || o.ObjectName() == ShapeListObjects::eFillStitch;
}

}  // namespace

TEST(OutlineToSatin, ProcessSatinEmitsInPicturePixelsAndSimplifiesOnce) {
  // A T on the refined grid of factor 5: its junction splits it.
  const std::vector<PointI> corners{{0, 0}, {100, 0}, {100, 20}, {60, 20}, {60, 80}, {40, 80}, {40, 20}, {0, 20}};
  std::vector<PointI> outline;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // Corners are scaled to the fine grid and edges cut into steps of 5 units, one picture pixel.
    // (0, 0) to (500, 0) gives 100 points; the end corner is left to the next edge, so no point
    // occurs twice.
    const PointI a = corners[i] * 5, b = corners[(i + 1) % corners.size()] * 5;
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / 5;
    for (int k = 0; k < steps; ++k) outline.push_back({a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps});
  }
  const auto source = Source({outline});
  COutlineToSatin::CParameters parameters;
  parameters.outlineStep = 2;
  parameters.holeStep = 2;
  COutlineToSatin engine{parameters};
  engine.SetCoordDivide(5);
  ASSERT_TRUE(engine.Initialize(source.get()));
  ASSERT_TRUE(engine.Triangulate());

  ShapeListObjects::CShapeList list;
  EXPECT_EQ(engine.ProcessSatin(list, {100, 10}, {50, 80}, true, 0), 0);
  CStitchableArea& area = engine.impl->area;
  ASSERT_GE(area.subAreaOutlines.size(), 2u);
  EXPECT_EQ(area.coordDivide, 1);
  const auto objects = Objects(list);
  // With the flag true the list may hold other objects besides the satin steps, so those are
  // counted by kind. With false, further down, there is exactly one object per sub-area.
  std::size_t satinSteps = 0;
  for (const auto& o : objects) satinSteps += IsSatinStep(*o) ? 1 : 0;
  EXPECT_EQ(satinSteps, area.subAreaOutlines.size());
  for (const PointI& p : AllPoints(list)) {
    // The T is 100 by 80 pixels, with 1 allowed around it; undivided points would reach 500.
    EXPECT_GE(p.x, -1);
    EXPECT_LE(p.x, 101);
    EXPECT_GE(p.y, -1);
    EXPECT_LE(p.y, 81);
  }
  // Ends near the requested end point.
  EXPECT_LE(Maths::DistanceBetween2Points(GetLastPoint(list), {50, 80}), 3.0);

  // A second call works on the same sub-areas: a mark left on one survives.
  for (char& thin : area.subAreaIsThin) thin = 1;
  // A sub-area marked thin is written as a fill stitch, so the marks can be read back from the
  // object kinds in this second list.
  ShapeListObjects::CShapeList again;
  engine.ProcessSatin(again, {100, 10}, {50, 80}, false, 0);
  const auto second = Objects(again);
  ASSERT_EQ(second.size(), area.subAreaOutlines.size());
  for (const auto& o : second) EXPECT_EQ(o->ObjectName(), ShapeListObjects::eFillStitch);
}

TEST(OutlineToSatin, CreateSatinAddsNothingWithoutTriangulation) {
  std::vector<PointI> flat;
  // Forty points on one line enclose no area, so there is nothing to triangulate. The result is 0
  // all the same: only the list shows that nothing was added, and the jump stitch already in it
  // must stay.
  for (int x = 0; x < 40; ++x) flat.push_back({x, 0});
  const auto source = Source({flat});
  ShapeListObjects::CShapeList list;
  list.push_back(new ShapeListObjects::SJumpStitch({0, 0}, {1, 1}));
  EXPECT_EQ(COutlineToSatin::CreateSatin(COutlineToSatin::CParameters{}, source.get(), {0, 0}, list), 0);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(COutlineToSatin::CreateSatin(COutlineToSatin::CParameters{}, nullptr, {0, 0}, list), 0);
  EXPECT_EQ(list.size(), 1u);

  // A band: unconnected satin steps only.
  const auto band = Source({Rectangle(0, 0, 80, 20, 1)});
  EXPECT_EQ(COutlineToSatin::CreateSatin(COutlineToSatin::CParameters{}, band.get(), {0, 0}, list), 0);
  ASSERT_GT(list.size(), 1u);
  for (const auto& o : Objects(list)) {
    // The jump stitch from before is still first. Shared pointers compare by address, so just that
    // one object is passed over.
    if (o == Objects(list).front()) continue;
    EXPECT_TRUE(IsSatinStep(*o)) << o->ObjectName();
  }
}

TEST(OutlineToSatin, CreateFromImage) {
  constexpr std::uint32_t kWhite = 0xFFFFFFFF, kInk = 0xFF000000;
  Graphics::CColourMap32bit picture(60, 40, kInk);
  ShapeListObjects::CShapeList list;
  COutlineToSatin::CParameters parameters;
  parameters.position = {100, 50};
  // No white region: no outline.
  EXPECT_EQ(COutlineToSatin::CreateFromImage(&picture, {0, 0}, list, parameters, nullptr), -1);
  // A missing picture or outline is reported as -1, whereas CreateSatin answers 0 when it has no
  // source.
  EXPECT_EQ(COutlineToSatin::CreateFromImage(nullptr, {0, 0}, list, parameters, nullptr), -1);
  EXPECT_TRUE(list.empty());

  for (int y = 10; y < 30; ++y)
    for (int x = 5; x < 55; ++x) picture.GetData()[y * 60 + x] = kWhite;
  // The start point is given in shifted coordinates: the white region's corner (5, 10) plus the
  // position (100, 50) is (105, 60).
  EXPECT_EQ(COutlineToSatin::CreateFromImage(&picture, {105, 60}, list, parameters, nullptr), 0);
  ASSERT_FALSE(list.empty());
  for (const PointI& p : AllPoints(list)) {
    // White spans 5 to 54 and 10 to 29; shifted, that is 104 to 155 and 59 to 80 with one pixel
    // allowed.
    EXPECT_GE(p.x, 104);
    EXPECT_LE(p.x, 155);
    EXPECT_GE(p.y, 59);
    EXPECT_LE(p.y, 80);
  }
}

TEST(OutlineToSatin, CreateFromImageDividesARepairedGrid) {
  // Two blocks joined by a one-pixel neck: the outline visits the neck twice, so the source
  // works on the finer grid.
  constexpr std::uint32_t kWhite = 0xFFFFFFFF, kInk = 0xFF000000;
  Graphics::CColourMap32bit picture(60, 30, kInk);
  auto fill = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) picture.GetData()[y * 60 + x] = kWhite;
  };
  fill(2, 2, 25, 28);
  fill(25, 14, 26, 15);
  fill(26, 2, 58, 28);
  // The probe proves that this picture needs the finer grid; otherwise the bounds below would hold
  // without any division.
  CImageDataSource probe;
  ASSERT_TRUE(probe.CreateFromImage(&picture, CommonTypes::SizeI{0, 0}, true, nullptr));
  ASSERT_EQ(probe.coordDivide, 5);

  ShapeListObjects::CShapeList list;
  ASSERT_EQ(COutlineToSatin::CreateFromImage(&picture, {2, 2}, list, COutlineToSatin::CParameters{}, nullptr), 0);
  ASSERT_FALSE(list.empty());
  for (const PointI& p : AllPoints(list)) {
    // White covers 2 to 57 across and 2 to 27 down. Left undivided, the right side would lie near
    // 285.
    EXPECT_GE(p.x, 1);
    EXPECT_LE(p.x, 58);
    EXPECT_GE(p.y, 1);
    EXPECT_LE(p.y, 28);
  }
}

TEST(OutlineToSatin, StitchesAreMadeOnlyWhenAskedFor) {
  const auto band = Source({Rectangle(0, 0, 80, 20, 1)});
  for (const bool create : {false, true}) {
    COutlineToSatin::CParameters parameters;
    parameters.createStitches = create;
    ShapeListObjects::CShapeList list;
    COutlineToSatin::CreateSatin(parameters, band.get(), {0, 10}, list);
    ASSERT_FALSE(list.empty());
    for (const auto& o : Objects(list)) {
      const auto buffer = o->GetStitchBuffer();
      // Objects are made either way; the flag decides whether their buffers hold stitches, so "not
      // empty" has to equal the flag for both values.
      EXPECT_EQ(buffer->EndStitch() - buffer->BeginStitch() > 0, create) << o->ObjectName();
    }
  }
}

}  // namespace outline_to_satin_test
