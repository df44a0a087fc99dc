/*
 * Checks the stitching side of SMultiWaveFill in two stages. SetUpOf runs only SetUpWaveFill, so
 * tests can look at the guide lines, scale, settings and motif parameters the engine receives.
 * Stitch runs CreateStitches and reads the stitches back from the object's cache, so tests can
 * look at the result. Most cases start from a 300 by 300 square whose corners, in index order, are
 * (0, 0), (300, 0), (300, 300) and (0, 300); expected start and end points follow from that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/PointPrinter.h"
#include "designobjects/fillobjects/MultiWaveFill.h"
#include "designobjects/specialityfills/WaveFill.h"
#include "zr4/emb/EmbStitch.h"

namespace multi_wave_fill_stitching_test {

using namespace DesignObjectTests;
using KyvSoftware::CWaveFill;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::EmbStitchType;
using MotifLineParams = ShapeListObjects::MotifParameters::MotifLineParams;

namespace {

MyObjPtsWithCorners Line(std::vector<PointI> points, std::vector<ECurvePointType> kinds) {
  MyObjPtsWithCorners line;
  line.points = std::move(points);
  line.kinds = std::move(kinds);
  return line;
}

MyObjPtsWithCorners Corners(std::vector<PointI> points) {
  // Taken first, because the vector may already have been moved from when the second argument is
  // built.
  const std::size_t n = points.size();
  return Line(std::move(points), std::vector<ECurvePointType>(n, eCornerPoint));
}

// A fill of the square from (left, top) of the given size.
std::unique_ptr<SMultiWaveFill> SquareFill(int left = 0, int top = 0, int size = 300) {
  auto fill = std::make_unique<SMultiWaveFill>();
  fill->GetShape()->SetOutline(
      Corners({{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}}));
  return fill;
}

struct SetUp {
  CWaveFill engine;
  MotifLineParams params;
  bool useMotif = false;
};

// Runs only the preparation, so the engine's input can be checked apart from the stitches. The
// context is gone when this returns, and in one test the fill is too, so later reads of the engine
// must not depend on either.
std::unique_ptr<SetUp> SetUpOf(const SMultiWaveFill& fill, double scale = 1.0) {
  auto setUp = std::make_unique<SetUp>();
  const auto ctx = ICreateStitchesContext::MakeDefault(scale, scale, {});
  setUp->useMotif = fill.SetUpWaveFill(*ctx, setUp->engine, setUp->params);
  return setUp;
}

std::vector<PointI> DefaultLineMovedBy(int dx, int dy) {
  std::vector<PointI> points;
  std::vector<int> kinds;
  SMultiWaveFill::MakeDefaultGuideLine(points, kinds);
  for (PointI& p : points) p = {p.x + dx, p.y + dy};
  return points;
}

std::vector<CEmbStitch> Stitch(const SMultiWaveFill& fill, double scale = 1.0) {
  const auto ctx = ICreateStitchesContext::MakeDefault(scale, scale, {});
  fill.CreateStitches(*ctx);
  return CachedStitches(fill);
}

}  // namespace

TEST(MultiWaveFillStitching, DefaultGuideLineHasNinePoints) {
  // Both vectors start with junk to show that they are replaced, not appended to.
  std::vector<PointI> points = {{1, 1}};
  std::vector<int> kinds = {7, 7};
  SMultiWaveFill::MakeDefaultGuideLine(points, kinds);
  // These points span x 65 to 195 and y 100 to 380, so the centre of their box is (130, 240).
  EXPECT_EQ(points, (std::vector<PointI>{{160, 100},
                                         {190, 140},
                                         {195, 170},
                                         {180, 200},
                                         {130, 240},
                                         {80, 280},
                                         {65, 310},
                                         {70, 340},
                                         {100, 380}}));
  // The ends and the middle point are corners (1), the points between them curve points (0).
  EXPECT_EQ(kinds, (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(MultiWaveFillStitching, ClosedGuideLinesGiveWayToTheDefaultOneCentredOnTheShape) {
  // The square's box centre is (150, 150), the default line's (130, 240).
  const std::vector<PointI> centred = DefaultLineMovedBy(20, -90);
  struct Case {
    const char* what;
    MyObjPtsWithCorners guide;
    bool kept;
  };
  // The two Bezier cases share their ends, (10, 10) and (12, 10), and differ in one coordinate:
  // with (20, 20) in the second-to-last place the line counts as closed, with (21, 20) it is open.
  const Case cases[] = {
      {"none", {}, false},
      {"closed", Corners({{10, 10}, {200, 50}, {100, 200}, {10, 10}}), false},
      {"one point", Corners({{10, 10}}), false},
      // A Bezier line is closed when its second-to-last point is its second, whatever its
      // ends.
      {"Bezier closed",
       Line({{10, 10}, {20, 20}, {30, 20}, {90, 90}, {100, 100}, {110, 90}, {20, 20}, {12, 10}},
            {eBezierControl, eBezierCorner, eBezierControl, eBezierControl, eBezierCorner,
             eBezierControl, eBezierControl, eBezierCorner}),
       false},
      {"Bezier open",
       Line({{10, 10}, {20, 20}, {30, 20}, {90, 90}, {100, 100}, {110, 90}, {21, 20}, {12, 10}},
            {eBezierControl, eBezierCorner, eBezierControl, eBezierControl, eBezierCorner,
             eBezierControl, eBezierControl, eBezierCorner}),
       true},
      {"open", Corners({{10, 10}, {150, 60}, {290, 10}}), true},
      {"open without kinds", Line({{10, 10}, {150, 60}, {290, 10}}, {}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fill = SquareFill();
    // The first case adds no line at all, not an empty one.
    if (!c.guide.points.empty()) fill->GuideLines().lines.push_back(c.guide);
    const auto setUp = SetUpOf(*fill);
    // A refused line is replaced, so the engine still gets exactly one.
    ASSERT_EQ(setUp->engine.GuideLines().size(), 1u);
    if (c.kept) {
      EXPECT_EQ(setUp->engine.GuideLines()[0], c.guide.points);
    } else {
      EXPECT_EQ(setUp->engine.GuideLines()[0], centred);
      EXPECT_EQ(setUp->engine.GuideLineKinds()[0], (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    }
  }
}

TEST(MultiWaveFillStitching, ScaleAppliesToShapeAndGuideLinesButNotTheDefaultLine) {
  auto guided = SquareFill();
  guided->GuideLines().lines.push_back(Corners({{10, 10}, {150, 60}, {290, 10}}));
  const auto scaled = SetUpOf(*guided, 2.0);
  EXPECT_EQ(scaled->engine.GuideLines()[0], (std::vector<PointI>{{20, 20}, {300, 120}, {580, 20}}));
  const KyvSoftware::CommonTypes::RectI box = scaled->engine.GetShapeBoundingRect();
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 600);
  EXPECT_EQ(box.bottom, 600);

  // The shape's centre (150, 150) doubles to (300, 300); taking away (130, 240) gives the move of
  // (170, 60).
  const auto unguided = SetUpOf(*SquareFill(), 2.0);
  // Centred on (300, 300), the default line keeps its size.
  EXPECT_EQ(unguided->engine.GuideLines()[0], DefaultLineMovedBy(170, 60));
}

TEST(MultiWaveFillStitching, SettingsReachTheEngine) {
  auto fill = SquareFill();
  // Assigning the word drops the default flags, so mirror and randomize must come out false.
  fill->flags = SMultiWaveFill::kFlip | SMultiWaveFill::kRegeneratePts;
  fill->density = 30;
  fill->stitchLength = 35;
  fill->fillPattern = 12;
  fill->smooth = 2;
  fill->GetShape()->startIndex = 2;
  fill->GetShape()->endIndex = 3;
  const auto setUp = SetUpOf(*fill);
  EXPECT_FALSE(setUp->useMotif);
  EXPECT_FALSE(setUp->engine.mirror);
  EXPECT_TRUE(setUp->engine.flip);
  EXPECT_FALSE(setUp->engine.randomize);
  EXPECT_TRUE(setUp->engine.regeneratePts);
  EXPECT_EQ(setUp->engine.smooth, 2);
  EXPECT_EQ(setUp->engine.density, 30.0);
  EXPECT_EQ(setUp->engine.stitchLength, 35);
  EXPECT_EQ(setUp->engine.fillPatternNumber, 12);
  // The shape's start and end points are handed over swapped.
  EXPECT_TRUE(setUp->engine.Reversed());
  // (0, 300) is outline point 3, the shape's end, and (300, 300) is point 2, its start.
  EXPECT_EQ(setUp->engine.StartPoint(), (PointI{0, 300}));
  EXPECT_EQ(setUp->engine.EndPoint(), (PointI{300, 300}));

  // A count set past the bound in memory still stitches with the bound.
  fill->smooth = 2000000000;
  EXPECT_EQ(SetUpOf(*fill)->engine.smooth, SMultiWaveFill::kMostSmoothingPasses);
}

TEST(MultiWaveFillStitching, MotifsWidenTheSpacingByTheirHeight) {
  auto fill = SquareFill();
  fill->SetFlag(SMultiWaveFill::kUseMotif, true);
  fill->density = 20;
  fill->motifHeight = 80;
  fill->motifWidth = 70;
  fill->motifPatternNumber = 10003;
  fill->motifReverse = true;
  fill->motifMinimumGap = 4;
  fill->motifFitToLine = true;
  fill->motifIsSingleRun = false;
  fill->motifKerning = true;
  // The two stitch lengths differ to show which one is passed on: the motif line gets the fill's
  // 25, not 99.
  fill->stitchLength = 25;
  fill->motifStitchLength = 99;
  fill->GuideLines().lines.push_back(Corners({{0, 150}, {300, 150}}));
  const auto setUp = SetUpOf(*fill);
  ASSERT_TRUE(setUp->useMotif);
  // 20 for the density plus 80 for the motif height.
  EXPECT_EQ(setUp->engine.density, 100.0);
  const MotifLineParams& p = setUp->params;
  EXPECT_EQ(p.motifId, 10003u);
  EXPECT_EQ(p.motifWidth, 70u);
  EXPECT_EQ(p.motifHeight, 80u);
  EXPECT_TRUE(p.reverse);
  EXPECT_FALSE(p.mirror);
  EXPECT_EQ(p.minimumGap, 4u);
  EXPECT_TRUE(p.fitToLine);
  EXPECT_EQ(p.stitchType, MotifLineParams::eTripleRun);
  EXPECT_EQ(p.stitchLength, 25u);
  EXPECT_TRUE(p.kerning);

  CWaveFill::Lines lines;
  CWaveFill::LineKinds kinds;
  ASSERT_TRUE(setUp->engine.MakeShapeWave(lines, kinds));
  ASSERT_GE(lines.size(), 4u);
  // The guide line is straight and level, so the height difference of neighbouring front points is
  // the row spacing. abs lets the rows come in either direction.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(std::abs(lines[i].front().y - lines[i - 1].front().y), 100) << i;
  }
}

TEST(MultiWaveFillStitching, WithoutOutlineNothingIsStitched) {
  SMultiWaveFill fill;
  fill.GuideLines().lines.push_back(Corners({{0, 150}, {300, 150}}));
  // Set so that the last check shows the flag cleared even when no stitches are made.
  fill.SetDirty(true);
  EXPECT_TRUE(Stitch(fill).empty());
  EXPECT_FALSE(fill.IsDirty());
}

TEST(MultiWaveFillStitching, NeedleDownOnlyWithoutWavesOrMotifs) {
  struct Case {
    const char* what;
    std::uint32_t density;
    bool useMotif;
    int startIndex;
    PointI needleDown;
  };
  const Case cases[] = {
      // A spacing of 0 gives no wave lines.
      {"no spacing", 0, false, 1, {300, 0}},
      // The motif stores hold no motif.
      {"no motif", 20, true, 2, {300, 300}},
      // A start index outside the outline stands for its first point.
      {"start outside", 0, false, 9, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fill = SquareFill();
    fill->density = c.density;
    fill->SetFlag(SMultiWaveFill::kUseMotif, c.useMotif);
    fill->GetShape()->startIndex = c.startIndex;
    const std::vector<CEmbStitch> stitches = Stitch(*fill);
    ASSERT_EQ(stitches.size(), 1u);
    // The one stitch is the start point: index 1 is (300, 0) and index 2 is (300, 300).
    EXPECT_EQ(stitches[0].position, c.needleDown);
    EXPECT_EQ(stitches[0].type, EmbStitchType::Normal);
  }
}

TEST(MultiWaveFillStitching, WavesFillTheShapeAndRepeat) {
  // With 0 guides the engine falls back on the default line, so the three rounds cover that, one
  // line and two lines.
  for (const int guides : {0, 1, 2}) {
    SCOPED_TRACE(guides);
    auto fill = SquareFill();
    fill->GetShape()->startIndex = 1;
    if (guides >= 1) fill->GuideLines().lines.push_back(Corners({{0, 60}, {150, 90}, {300, 60}}));
    if (guides >= 2)
      fill->GuideLines().lines.push_back(
          Line({{0, 240}, {150, 210}, {300, 240}}, {eCornerPoint, eCurvePoint, eCornerPoint}));
    const std::vector<CEmbStitch> first = Stitch(*fill);
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first[0].position, (PointI{300, 0}));
    // Rows one spacing apart cover the square from top to bottom.
    int top = 1000, bottom = -1000;
    // The first stitch is the start point itself and is left out of the extent.
    for (std::size_t i = 1; i < first.size(); ++i) {
      const PointI p = first[i].position;
      EXPECT_TRUE(p.x >= -2 && p.x <= 302 && p.y >= -2 && p.y <= 302) << testing::PrintToString(p);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    // The default density is 20, so the outermost rows must lie less than 20 from the edges at 0
    // and 300.
    EXPECT_LT(top, 20);
    EXPECT_GT(bottom, 280);
    // Randomizing is on by default, yet a second run on the same fill must give the same
    // positions.
    const std::vector<CEmbStitch> second = Stitch(*fill);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i].position, first[i].position);
  }
}

}  // namespace multi_wave_fill_stitching_test
