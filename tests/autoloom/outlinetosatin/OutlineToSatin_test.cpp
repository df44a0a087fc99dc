#include "autoloom/outlinetosatin/OutlineToSatin.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "AreaFixture.h"
#include "autoloom/outlinetosatin/ImageDataSource.h"
#include "autoloom/outlinetosatin/OutlineToSatinImpl.h"
#include "graphics/ColourMap32bit.h"
#include "maths/ControlPointsFromPixelLine.h"

using namespace KyvSoftware;
using AreaFixture::Rectangle;
using AreaFixture::Source;
using CommonTypes::PointI;
using WidthEdges = std::vector<std::pair<PointI, PointI>>;

TEST(OutlineToSatinParameters, Defaults) {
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
  const PointI seed{12, 12};
  CImageDataSource data;
  ASSERT_TRUE(data.CreateFromImage(&picture, CommonTypes::SizeI{0, 0}, false, &seed));
  std::vector<const IOutlineDataSource*> sources;
  data.GetOutlines(sources);
  ASSERT_EQ(sources.size(), 1u);
  ASSERT_EQ(sources[0]->GetNumberOfInnerOutlines(), 2u);

  COutlineToSatin::CParameters parameters;
  parameters.outlineStep = 2;
  parameters.holeStep = 2;
  COutlineToSatin engine{parameters};
  engine.SetCoordDivide(data.coordDivide);
  ASSERT_TRUE(engine.Initialize(sources[0]));
  ASSERT_TRUE(engine.Triangulate());
  engine.impl->Simplify();
  CStitchableArea& area = engine.impl->area;

  EXPECT_EQ(area.numberOfHoles, 2u);
  EXPECT_GE(area.splitEdges.size(), 2u);  // at least one connection per hole
  std::vector<int> groups;
  std::vector<CStitchableArea::Edge> edges = area.splitEdges;
  EXPECT_EQ(area.GetOutlineConnectivityData(groups, edges), 0);
  const std::size_t n = area.subAreaTriangles.size();
  EXPECT_GE(n, 3u);
  ASSERT_EQ(area.subAreaOutlines.size(), n);
  ASSERT_EQ(area.subAreaIsThin.size(), n);
  ASSERT_EQ(area.subAreaVertices.size(), n);
  std::set<const CStitchableArea::CTriangleEx*> seen;
  for (std::size_t i = 0; i < n; ++i) {
    for (const PointI& p : area.subAreaOutlines[i]) {
      EXPECT_GE(p.x, 9);
      EXPECT_LE(p.x, 110);
      EXPECT_GE(p.y, 9);
      EXPECT_LE(p.y, 90);
    }
    EXPECT_FALSE(area.subAreaVertices[i].empty());
    EXPECT_EQ(area.subAreaIsThin[i], 0);  // 14 pixels and more everywhere
    for (const auto* t : area.subAreaTriangles[i]) EXPECT_TRUE(seen.insert(t).second);
  }
  EXPECT_LE(seen.size(), area.triangles.size());
}
