#include "designobjects/specialityfills/WaveFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "CanvasFillTestSupport.h"
#include "designobjects/engines/FillPatternImpl.h"
#include "zr4/emb/EmbSubDesign.h"

namespace wave_fill_test {

using namespace CanvasFillTests;
using KyvSoftware::CWaveFill;
using KyvSoftware::CommonTypes::RectF;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::Zr4::EmbStitchType;
using Lines = CWaveFill::Lines;
using LineKinds = CWaveFill::LineKinds;

namespace {

// A user pattern the store does not have: a clear bitmap, no needle points anywhere in it.
constexpr int kNoNeedlePoints = 501;

// The 200 square at the origin as the shape.
void GiveSquare(CWaveFill& fill, int size = 200) { Shape().Add(Square(0, 0, size)).GiveTo(fill); }

bool AllAtY(const std::vector<PointI>& line, int y) {
  return std::all_of(line.begin(), line.end(), [y](PointI p) { return p.y == y; });
}

// Records the orientation each line's motifs are laid with, and lays the line's own
// pixels but its first.
class RecordingWaveFill : public CWaveFill {
 public:
  std::vector<std::pair<bool, bool>> orientations;

 protected:
  void ApplyMotifToLine(std::vector<PointI>& polyline, MotifLineParams& params) override {
    orientations.emplace_back(params.reverse, params.mirror);
    polyline.erase(polyline.begin());
  }
};

}  // namespace

TEST(WaveFill, Defaults) {
  const CWaveFill fill;
  EXPECT_EQ(fill.fillPatternNumber, 3);
  EXPECT_TRUE(fill.mirror);
  EXPECT_TRUE(fill.flip);
  EXPECT_EQ(fill.stitchLength, 40);
  EXPECT_TRUE(fill.randomize);
  EXPECT_EQ(fill.smooth, 0);
  EXPECT_FALSE(fill.regeneratePts);
  EXPECT_TRUE(fill.GuideLines().empty());
  EXPECT_EQ(fill.PatternRect().right, 0);
}

TEST(WaveFill, UniqueAdjacentKeepsTheFirstOfEachRunWithItsKind) {
  const PointI a{1, 1}, b{2, 2};
  std::vector<PointI> points = {a, a, b, b, a};
  std::vector<int> kinds = {1, 0, 0, 1, 1};
  CWaveFill::unique_adjacent(points, kinds);
  EXPECT_EQ(points, (std::vector<PointI>{a, b, a}));
  EXPECT_EQ(kinds, (std::vector<int>{1, 0, 1}));

  std::vector<PointI> one = {a};
  std::vector<int> oneKind = {0};
  CWaveFill::unique_adjacent(one, oneKind);
  EXPECT_EQ(one, (std::vector<PointI>{a}));
  EXPECT_EQ(oneKind, (std::vector<int>{0}));
}

TEST(WaveFill, FillingCurvesRunBackAndForthFromTheFirstOffset) {
  const std::vector<PointI> line = {{0, 0}, {50, 10}, {100, 0}};
  const std::vector<int> kinds = {1, 0, 1};
  Lines lines;
  LineKinds lineKinds;
  CWaveFill::CreateFillingCurves(line, kinds, 3, 0, 0.0, 10.4, lines, lineKinds);
  ASSERT_EQ(lines.size(), 4u);
  // Offset k is moved by -k * step, rounded: -31, -21, -10, 0.
  EXPECT_EQ(lines[0], (std::vector<PointI>{{0, -31}, {50, -21}, {100, -31}}));
  EXPECT_EQ(lines[1], (std::vector<PointI>{{100, -21}, {50, -11}, {0, -21}}));
  EXPECT_EQ(lines[2], (std::vector<PointI>{{0, -10}, {50, 0}, {100, -10}}));
  EXPECT_EQ(lines[3], (std::vector<PointI>{{100, 0}, {50, 10}, {0, 0}}));
  EXPECT_EQ(lineKinds[1], (std::vector<int>{1, 0, 1}));

  lines.clear();
  lineKinds.clear();
  CWaveFill::CreateFillingCurves(line, kinds, -1, -1, 0.0, 10.0, lines, lineKinds);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (std::vector<PointI>{{0, 10}, {50, 20}, {100, 10}}));
}

TEST(WaveFill, FillingCurveRepeatsAStraightLineEndToEnd) {
  CWaveFill fill;
  fill.mirror = false;
  fill.flip = false;
  std::vector<PointI> out;
  std::vector<int> kinds;
  // Centre on the line, radius 20 and a chord of 10: two copies on either side.
  ASSERT_TRUE(
      fill.PrepareFillingCurve({{0, 0}, {5, 0}, {10, 0}}, {1, 0, 1}, out, kinds, {5, 0}, 20.0));
  std::vector<PointI> expected;
  for (int x = -20; x <= 30; x += 5) expected.push_back({x, 0});
  EXPECT_EQ(out, expected);
  EXPECT_EQ(kinds, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
}

TEST(WaveFill, FillingCurveAlternateCopyFollowsMirrorAndFlip) {
  struct Case {
    bool mirror, flip;
    PointI alternateMiddle;  // of copies -1 and +1, before they are moved
  };
  const Case cases[] = {
      {false, false, {2, 3}},  // no alternate copy
      {false, true, {2, -3}},  // reflected across the chord
      {true, false, {8, 3}},   // reflected across the chord's perpendicular bisector
      {true, true, {8, -3}},   // turned half a turn about the chord's midpoint
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mirror " << c.mirror << " flip " << c.flip);
    CWaveFill fill;
    fill.mirror = c.mirror;
    fill.flip = c.flip;
    std::vector<PointI> out;
    std::vector<int> kinds;
    ASSERT_TRUE(
        fill.PrepareFillingCurve({{0, 0}, {2, 3}, {10, 0}}, {1, 0, 1}, out, kinds, {5, 0}, 20.0));
    const PointI m = c.alternateMiddle;
    const std::vector<PointI> expected = {{-20, 0}, {-18, 3}, {-10, 0}, {m.x - 10, m.y},
                                          {0, 0},   {2, 3},   {10, 0},  {m.x + 10, m.y},
                                          {20, 0},  {22, 3},  {30, 0}};
    EXPECT_EQ(out, expected);
  }
}

TEST(WaveFill, FillingCurveOfAClosedLineFails) {
  CWaveFill fill;
  std::vector<PointI> out = {{1, 1}};
  std::vector<int> kinds = {1};
  EXPECT_FALSE(
      fill.PrepareFillingCurve({{0, 0}, {50, 50}, {0, 0}}, {1, 0, 1}, out, kinds, {0, 0}, 10.0));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(kinds.empty());
  EXPECT_FALSE(fill.PrepareFillingCurve({}, {}, out, kinds, {0, 0}, 10.0));
  // Millions of repetitions of a guide line one unit long are refused.
  EXPECT_FALSE(fill.PrepareFillingCurve({{0, 0}, {1, 0}}, {1, 1}, out, kinds, {0, 0}, 3.0e6));
  EXPECT_TRUE(fill.PrepareFillingCurve({{0, 0}, {1, 0}}, {1, 1}, out, kinds, {0, 0}, 1.0e5));
}

TEST(WaveFill, FillingCurveReachesOneRadiusBeyondTheProjectedCentre) {
  CWaveFill fill;
  std::vector<PointI> out;
  std::vector<int> kinds;
  // The centre lies off the line; its projection is (30, 0).
  ASSERT_TRUE(
      fill.PrepareFillingCurve({{0, 0}, {7, 4}, {20, 0}}, {1, 0, 1}, out, kinds, {30, 50}, 45.0));
  EXPECT_LE(out.front().x, 30 - 45);
  EXPECT_GT(out.front().x, 30 - 45 - 20);
  EXPECT_GE(out.back().x, 30 + 45);
  EXPECT_LT(out.back().x, 30 + 45 + 20);
  EXPECT_EQ(out.size(), kinds.size());
}

TEST(WaveFill, GuideLineMeetsTheRectangleOnlyAtItsEdges) {
  const RectF rect{0.f, 0.f, 100.f, 100.f};
  EXPECT_TRUE(CWaveFill::CheckGuideLineIntersectRectangle({{-10, 50}, {50, 50}}, rect));
  EXPECT_TRUE(CWaveFill::CheckGuideLineIntersectRectangle({{50, -10}, {60, 30}, {50, 110}}, rect));
  EXPECT_FALSE(CWaveFill::CheckGuideLineIntersectRectangle({{10, 50}, {90, 50}}, rect));
  EXPECT_FALSE(CWaveFill::CheckGuideLineIntersectRectangle({{-10, -10}, {-50, 200}}, rect));
  EXPECT_FALSE(CWaveFill::CheckGuideLineIntersectRectangle({}, rect));
  // The corners are rounded half away from zero: 99.5 becomes 100.
  EXPECT_TRUE(CWaveFill::CheckGuideLineIntersectRectangle({{99, 50}, {100, 55}, {101, 60}},
                                                          RectF{0.f, 0.f, 99.5f, 100.f}));
}

TEST(WaveFill, FillRangeCoversTheOffsetsThatMeetTheRectangle) {
  struct Case {
    const char* what;
    std::vector<PointI> line;
    int low, high;
  };
  // The 200 square moved by k * (0, 10) for offset k.
  const Case cases[] = {
      // Offset 0 crosses: both ends one beyond the last crossing offset (-14 and 5).
      {"crossing", {{-100, 55}, {300, 55}}, -15, 6},
      // Apart: the walk finds the first crossing offset (31) and the first after it that
      // does not cross (51).
      {"apart", {{-100, 505}, {300, 505}}, 31, 51},
      // Inside without touching an edge: swept from behind, the first crossing run.
      {"inside", {{50, 55}, {150, 145}}, -14, -5},
      // Inside and parallel to the edges it could meet: no offset crosses; the sweep ends.
      {"never", {{50, 100}, {150, 100}}, 0, 0},
  };
  const CWaveFill fill;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int low = 0, high = 0;
    fill.DecideFillRange(c.line, 0.0, 10.0, RectI{0, 0, 200, 200}, low, high);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
}

TEST(WaveFill, FillRangeWithoutAStepChangesNothing) {
  const CWaveFill fill;
  int low = 0, high = 0;
  fill.DecideFillRange({{-100, 55}, {300, 55}}, 0.0, 0.0, RectI{0, 0, 200, 200}, low, high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
  fill.DecideFillRange({{-100, 55}, {300, 55}}, NAN, 1.0, RectI{0, 0, 200, 200}, low, high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
}

TEST(WaveFill, GuideLinesDrawnTheOtherWayAreReversed) {
  CWaveFill fill;
  EXPECT_TRUE(fill.SetGuideLines({{{0, 0}, {50, 10}, {100, 0}}, {{100, 50}, {40, 60}, {0, 50}}},
                                 {{0, 0, 0}, {0, 0, 0}}));
  ASSERT_EQ(fill.GuideLines().size(), 2u);
  EXPECT_EQ(fill.GuideLines()[0], (std::vector<PointI>{{0, 0}, {50, 10}, {100, 0}}));
  EXPECT_EQ(fill.GuideLines()[1], (std::vector<PointI>{{0, 50}, {40, 60}, {100, 50}}));
  // The ends become corners.
  EXPECT_EQ(fill.GuideLineKinds()[0], (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(fill.GuideLineKinds()[1], (std::vector<int>{1, 0, 1}));
}

TEST(WaveFill, CrossingOrTouchingGuideLinesAreDropped) {
  const std::vector<PointI> first = {{0, 0}, {50, 30}, {100, 0}};
  struct Case {
    const char* what;
    std::vector<PointI> second;
  };
  const Case cases[] = {
      {"chords cross", {{50, -20}, {60, 40}, {50, 20}}},
      {"shared point", {{0, 60}, {50, 30}, {100, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWaveFill fill;
    EXPECT_FALSE(fill.SetGuideLines({first, c.second}, {}));
    ASSERT_EQ(fill.GuideLines().size(), 1u);
    EXPECT_EQ(fill.GuideLines()[0], first);
    // Missing kinds count as corners.
    EXPECT_EQ(fill.GuideLineKinds()[0], (std::vector<int>{1, 1, 1}));
  }
}

TEST(WaveFill, GuideLinesAreOrderedAcrossTheShape) {
  const std::vector<PointI> top = {{0, 0}, {100, 0}};
  const std::vector<PointI> bottom = {{0, 100}, {100, 100}};
  const std::vector<PointI> middle = {{0, 50}, {100, 50}};
  const std::vector<PointI> above = {{0, -50}, {100, -50}};
  // With two lines the second follows the first whatever its side.
  for (const auto& second : {bottom, above}) {
    CWaveFill fill;
    EXPECT_TRUE(fill.SetGuideLines({top, second}, {}));
    ASSERT_EQ(fill.GuideLines().size(), 2u);
    EXPECT_EQ(fill.GuideLines()[1], second);
  }
  // A third line between the two goes between them.
  CWaveFill fill;
  EXPECT_TRUE(fill.SetGuideLines({top, bottom, middle}, {}));
  ASSERT_EQ(fill.GuideLines().size(), 3u);
  EXPECT_EQ(fill.GuideLines()[0], top);
  EXPECT_EQ(fill.GuideLines()[1], middle);
  EXPECT_EQ(fill.GuideLines()[2], bottom);

  EXPECT_TRUE(fill.SetGuideLines({}, {}));
  EXPECT_TRUE(fill.GuideLines().empty());
  // An empty line is kept only when it comes first; the others are not compared with it.
  EXPECT_FALSE(fill.SetGuideLines({{}, top, {}}, {}));
  ASSERT_EQ(fill.GuideLines().size(), 2u);
  EXPECT_EQ(std::count(fill.GuideLines().begin(), fill.GuideLines().end(), top), 1);
}

TEST(WaveFill, OneGuideLineGivesParallelCopiesAcrossTheShape) {
  CWaveFill fill;
  GiveSquare(fill);
  fill.density = 20.0;
  fill.SetGuideLines({{{0, 100}, {200, 100}}}, {{1, 1}});
  Lines lines;
  LineKinds kinds;
  ASSERT_TRUE(fill.MakeShapeWave(lines, kinds));
  ASSERT_GE(lines.size(), 11u);
  std::set<int> ys;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_FALSE(lines[i].empty());
    const int y = lines[i].front().y;
    EXPECT_TRUE(AllAtY(lines[i], y)) << i;
    ys.insert(y);
    if (i > 0) {
      // One spacing apart, each running against the one before, joined end to start.
      EXPECT_EQ(std::abs(y - lines[i - 1].front().y), 20) << i;
      const bool rightward = lines[i].back().x > lines[i].front().x;
      const bool beforeRightward = lines[i - 1].back().x > lines[i - 1].front().x;
      EXPECT_NE(rightward, beforeRightward) << i;
    }
    // Each copy reaches one radius beyond the shape's centre both ways.
    EXPECT_LE(std::min(lines[i].front().x, lines[i].back().x), 100 - 141);
    EXPECT_GE(std::max(lines[i].front().x, lines[i].back().x), 100 + 141);
  }
  EXPECT_EQ(ys.size(), lines.size());
  EXPECT_LE(*ys.begin(), 0);
  EXPECT_GE(*ys.rbegin(), 200);
  EXPECT_TRUE(ys.count(100));
}

TEST(WaveFill, NoWavesWithoutAUsableFirstGuideLineOrASpacing) {
  struct Case {
    const char* what;
    std::vector<std::vector<PointI>> guides;
    double density;
  };
  const Case cases[] = {
      {"no guide line", {}, 20.0},
      {"one point", {{{5, 5}}}, 20.0},
      {"ends where it starts", {{{0, 0}, {100, 50}, {0, 0}}}, 20.0},
      // A spacing of 0 would make every offset meet the shape.
      {"no spacing", {{{0, 100}, {200, 100}}}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWaveFill fill;
    GiveSquare(fill);
    fill.density = c.density;
    fill.SetGuideLines(Lines(c.guides.begin(), c.guides.end()), {});
    Lines lines = {{{1, 1}}};
    LineKinds kinds;
    EXPECT_FALSE(fill.MakeShapeWave(lines, kinds));
    EXPECT_EQ(lines.size(), 1u);
    std::vector<PointI> canvas;
    fill.MakeCanvasStitchPoints(canvas);
    EXPECT_TRUE(canvas.empty());
  }
}

TEST(WaveFill, TwoGuideLinesAreJoinedByAMorphBand) {
  CWaveFill fill;
  GiveSquare(fill);
  fill.density = 20.0;
  fill.SetGuideLines({{{0, 50}, {100, 60}, {200, 50}}, {{0, 150}, {100, 140}, {200, 150}}},
                     {{1, 0, 1}, {1, 0, 1}});
  Lines lines;
  LineKinds kinds;
  ASSERT_TRUE(fill.MakeShapeWave(lines, kinds));
  // The first guide line's copies lie on its outer side and end with its own extension,
  // then the band lies between the two, then the last guide line's copies on its outer
  // side.
  std::size_t i = 0;
  while (i < lines.size() &&
         !(lines[i].front().y == 50 && lines[i].back().y == 50 &&
           std::count(lines[i].begin(), lines[i].end(), PointI{100, 60}) == 1)) {
    for (const PointI& p : lines[i]) EXPECT_LE(p.y, 60 - 20 + 1) << i;
    ++i;
  }
  ASSERT_LT(i + 2, lines.size());
  const std::vector<PointI>& band = lines[i + 1];
  EXPECT_EQ(kinds[i + 1], std::vector<int>(band.size(), 1));
  for (const PointI& p : band) {
    EXPECT_GE(p.y, 50 - 2);
    EXPECT_LE(p.y, 150 + 2);
  }
  // The band starts where the first guide line's extension ends.
  EXPECT_EQ(band.front(), lines[i].back());
  for (std::size_t j = i + 2; j < lines.size(); ++j) {
    for (const PointI& p : lines[j]) EXPECT_GE(p.y, 140) << j;
  }
  EXPECT_GE(lines.back().front().y, 200);
}

TEST(WaveFill, AFailedMorphFallsBackToTheFirstGuideLinesCopies) {
  // The second guide line's extension passes (200, 0), a joint of the first one's: the
  // band between them repeats a point and cannot be morphed.
  const std::vector<PointI> g0 = {{0, 0}, {50, 10}, {100, 0}};
  const std::vector<PointI> g1 = {{0, 100}, {50, 80}, {100, 50}};
  const auto wave = [](const Lines& guides) {
    CWaveFill fill;
    Shape().Add(Square(0, 0, 300)).GiveTo(fill);
    fill.density = 20.0;
    EXPECT_TRUE(fill.SetGuideLines(guides, {{1, 0, 1}, {1, 0, 1}}));
    Lines lines;
    LineKinds kinds;
    EXPECT_TRUE(fill.MakeShapeWave(lines, kinds));
    return lines;
  };
  const Lines alone = wave({g0});
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(wave({g0, g1}), alone);
}

TEST(WaveFill, ThreeGuideLinesSewEachExtensionOnce) {
  CWaveFill fill;
  Shape().Add(Square(0, 0, 300)).GiveTo(fill);
  fill.density = 20.0;
  fill.SetGuideLines({{{0, 40}, {150, 50}, {300, 40}},
                      {{0, 150}, {150, 160}, {300, 150}},
                      {{0, 260}, {150, 270}, {300, 260}}},
                     {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}});
  ASSERT_EQ(fill.GuideLines().size(), 3u);
  Lines lines;
  LineKinds kinds;
  ASSERT_TRUE(fill.MakeShapeWave(lines, kinds));
  // Copies carry the guide lines' curve kinds; the two bands are all corners.
  std::vector<std::size_t> bands;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (std::count(kinds[i].begin(), kinds[i].end(), 0) == 0) bands.push_back(i);
  }
  ASSERT_EQ(bands.size(), 2u);
  ASSERT_EQ(bands[1], bands[0] + 1);
  ASSERT_GE(bands[0], 1u);
  // The copies beyond the first guide line end with its own extension.
  const std::vector<PointI>& g0 = lines[bands[0] - 1];
  EXPECT_EQ(std::count(g0.begin(), g0.end(), PointI{150, 50}), 1);
  for (std::size_t i = 0; i < bands[0]; ++i) {
    EXPECT_LE(lines[i].front().y, 40) << i;
    EXPECT_LE(lines[i].back().y, 40) << i;
  }
  // The odd band sews the middle and the last guide line's extensions itself; the copies
  // beyond the last start one spacing out.
  const std::vector<PointI>& band1 = lines[bands[1]];
  EXPECT_NE(std::find(band1.begin(), band1.end(), PointI{150, 270}), band1.end());
  EXPECT_NE(std::find(band1.begin(), band1.end(), PointI{150, 160}), band1.end());
  ASSERT_LT(bands[1] + 1, lines.size());
  const std::vector<PointI>& next = lines[bands[1] + 1];
  EXPECT_EQ(std::count(next.begin(), next.end(), PointI{150, 290}), 1);
  for (std::size_t i = bands[1] + 1; i < lines.size(); ++i) {
    EXPECT_GE(lines[i].front().y, 280) << i;
    EXPECT_GE(lines[i].back().y, 280) << i;
  }
}

TEST(WaveFill, CanvasLaysTheEndsOfStraightStepsWithoutPatternPoints) {
  CWaveFill fill;
  fill.fillPatternNumber = kNoNeedlePoints;
  std::vector<PointI> canvas;
  fill.MakeCanvasAlongLines({{{0, 0}, {100, 10}}, {{100, 50}, {0, 60}}, {{0, 65}, {5, 65}}},
                            {{1, 1}, {1, 1}, {1, 1}}, canvas);
  // The last line is one step shorter than 10: only the first point it must begin with.
  EXPECT_EQ(canvas, (std::vector<PointI>{{0, 0}, {100, 10}, {100, 50}, {0, 60}, {0, 65}}));
  EXPECT_EQ(fill.PatternRect().left, 0);
  EXPECT_EQ(fill.PatternRect().top, 0);
  EXPECT_EQ(fill.PatternRect().right, 100);
  EXPECT_EQ(fill.PatternRect().bottom, 65);
}

TEST(WaveFill, CanvasPatternBoxSkipsBoxesWithoutArea) {
  // Level lines have boxes without area: each replaces the one before, and the last
  // leaves a pattern without rows, all of it outside, where every point is a needle point.
  CWaveFill fill;
  fill.fillPatternNumber = kNoNeedlePoints;
  std::vector<PointI> canvas;
  fill.MakeCanvasAlongLines({{{0, 0}, {100, 0}}, {{30, 50}, {0, 50}}}, {{1, 1}, {1, 1}}, canvas);
  EXPECT_EQ(fill.PatternRect().top, 50);
  EXPECT_EQ(fill.PatternRect().bottom, 50);
  EXPECT_EQ(canvas, (std::vector<PointI>{{0, 0},
                                         {10, 0},
                                         {20, 0},
                                         {30, 0},
                                         {40, 0},
                                         {50, 0},
                                         {60, 0},
                                         {70, 0},
                                         {80, 0},
                                         {90, 0},
                                         {100, 0},
                                         {30, 50},
                                         {20, 50},
                                         {10, 50},
                                         {0, 50}}));
}

TEST(WaveFill, CanvasJoinsAShortStepToTheNextSection) {
  CWaveFill fill;
  fill.fillPatternNumber = kNoNeedlePoints;
  fill.stitchLength = 30;
  std::vector<PointI> canvas;
  // The step to (4, 0) ends within 10 of the first point: it runs on to (100, 60) as one
  // section of three points, stitched at the stitch length without pattern points.
  fill.MakeCanvasAlongLines({{{0, 0}, {4, 0}, {100, 60}}, {{90, 90}, {0, 80}}}, {{1, 1, 1}, {1, 1}},
                            canvas);
  ASSERT_GE(canvas.size(), 5u);
  EXPECT_EQ(canvas.front(), (PointI{0, 0}));
  EXPECT_EQ(std::count(canvas.begin(), canvas.end(), PointI{4, 0}), 0);
  const auto at = std::find(canvas.begin(), canvas.end(), PointI{100, 60});
  ASSERT_NE(at, canvas.end());
  for (auto p = canvas.begin() + 1; p != at; ++p) {
    EXPECT_GE(Distance(*(p - 1), *p), 30.0) << testing::PrintToString(*p);
    EXPECT_LT(Distance(*(p - 1), *p), 32.0) << testing::PrintToString(*p);
  }
  EXPECT_EQ(std::vector<PointI>(at, canvas.end()),
            (std::vector<PointI>{{100, 60}, {90, 90}, {0, 80}}));
}

TEST(WaveFill, CanvasPointsOfStraightStepsAreNeedlePointsOfThePattern) {
  CWaveFill fill;
  fill.fillPatternNumber = 1;
  std::vector<PointI> canvas;
  fill.MakeCanvasAlongLines({{{0, 0}, {300, 40}}, {{300, 80}, {0, 80}}}, {{1, 1}, {1, 1}}, canvas);
  KyvSoftware::FillPatternImpl pattern;
  const RectI r = fill.PatternRect();
  pattern.SetUpPattern(1, 2, {r.right - r.left, r.bottom - r.top}, fill.PatternOrigin(), false);
  ASSERT_GT(canvas.size(), 6u);
  const std::vector<PointI> ends = {{0, 0}, {300, 40}, {300, 80}, {0, 80}};
  for (std::size_t i = 1; i < canvas.size(); ++i) {
    const PointI p = canvas[i];
    EXPECT_GT(Distance(p, canvas[i - 1]), 9.9) << i;
    if (std::find(ends.begin(), ends.end(), p) != ends.end()) continue;
    EXPECT_EQ(pattern.GetPointInPattern(p.x - r.left, p.y - r.top), 1) << testing::PrintToString(p);
  }
}

TEST(WaveFill, MotifCanvasTurnsEveryOtherLineAndRestoresTheParameters) {
  for (const bool reverse : {false, true}) {
    for (const bool mirror : {false, true}) {
      SCOPED_TRACE(testing::Message() << "reverse " << reverse << " mirror " << mirror);
      RecordingWaveFill fill;
      CWaveFill::MotifLineParams params;
      params.reverse = reverse;
      params.mirror = mirror;
      std::vector<PointI> canvas;
      fill.MakeMotifCanvasAlongLines(
          {{{0, 0}, {3, 0}}, {{3, 5}, {0, 5}}, {{7, 7}}, {{0, 10}, {3, 10}}, {{3, 15}, {0, 15}}},
          {{1, 1}, {1, 1}, {1}, {1, 1}, {1, 1}}, canvas, params);
      // The single point line, index 2, lays nothing and asks for nothing; the lines keep
      // their places in the alternation.
      const std::vector<std::pair<bool, bool>> expected = {
          {false, false}, {!reverse, !mirror}, {!reverse, !mirror}, {false, false}};
      EXPECT_EQ(fill.orientations, expected);
      EXPECT_EQ(params.reverse, reverse);
      EXPECT_EQ(params.mirror, mirror);
      // Motif points that do not begin at a line's first point get it in front.
      EXPECT_EQ(canvas, (std::vector<PointI>{{0, 0},
                                             {1, 0},
                                             {2, 0},
                                             {3, 0},
                                             {3, 5},
                                             {2, 5},
                                             {1, 5},
                                             {0, 5},
                                             {0, 10},
                                             {1, 10},
                                             {2, 10},
                                             {3, 10},
                                             {3, 15},
                                             {2, 15},
                                             {1, 15},
                                             {0, 15}}));
    }
  }
}

TEST(WaveFill, MotifCanvasIsEmptyWithoutAMotif) {
  CWaveFill fill;
  GiveSquare(fill);
  fill.density = 20.0;
  fill.SetGuideLines({{{0, 100}, {200, 100}}}, {{1, 1}});
  CWaveFill::MotifLineParams params;
  params.reverse = true;
  std::vector<PointI> canvas;
  fill.MakeMotifCanvas(canvas, params);
  EXPECT_TRUE(canvas.empty());
  EXPECT_TRUE(params.reverse);
  EXPECT_FALSE(params.mirror);
}

TEST(WaveFill, DesignStartsWithAColourChangeAndAStitch) {
  CWaveFill fill;
  std::vector<PointI> none;
  EXPECT_EQ(fill.CreateDesignFromStitchPoints(none), nullptr);
  std::vector<PointI> one = {{7, 9}};
  const auto design = fill.CreateDesignFromStitchPoints(one);
  ASSERT_NE(design, nullptr);
  ASSERT_EQ(design->GetStitchCount(), 2u);
  EXPECT_EQ(design->GetStitchAt(0).type, EmbStitchType::ColourChange);
  EXPECT_EQ(design->GetStitchAt(0).position, (PointI{7, 9}));
  EXPECT_EQ(design->GetStitchAt(1).type, EmbStitchType::Normal);
  EXPECT_EQ(design->GetStitchAt(1).position, (PointI{7, 9}));
}

TEST(WaveFill, DesignBreaksLongLegsAtRandomOnlyWithRandomize) {
  struct Case {
    bool randomize;
    int to;
    std::vector<PointI> expected;  // after the colour change and the first stitch
  };
  // From a state of 1000 the first draw is 2678429223, top bits 9: a step of 36.875.
  const Case cases[] = {
      {true, 50, {{50, 0}}},
      {true, 51, {{37, 0}, {51, 0}}},
      {false, 51, {{51, 0}}},
      {false, 160, {{80, 0}, {160, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "randomize " << c.randomize << " to " << c.to);
    CWaveFill fill;
    fill.randomize = c.randomize;
    for (int run = 0; run < 2; ++run) {
      std::vector<PointI> canvas = {{0, 0}, {c.to, 0}};
      const auto design = fill.CreateDesignFromStitchPoints(canvas);
      ASSERT_NE(design, nullptr);
      const std::vector<PointI> positions = PositionsOf(*design);
      ASSERT_GE(positions.size(), 2u);
      EXPECT_EQ(std::vector<PointI>(positions.begin() + 2, positions.end()), c.expected);
    }
  }
}

TEST(WaveFill, StitchesStayInTheShapeAndRepeat) {
  const auto run = [] {
    CWaveFill fill;
    Shape().Add(Square(0, 0, 300)).Add(Square(100, 100, 100)).GiveTo(fill);
    fill.density = 25.0;
    fill.SetGuideLines({{{0, 0}, {150, 60}, {300, 0}}}, {{1, 0, 1}});
    Sink sink;
    fill.MakeStitches(*sink.ctx);
    return PositionsOf(sink.Written());
  };
  const std::vector<PointI> first = run();
  ASSERT_GT(first.size(), 100u);
  for (const PointI& p : first) {
    EXPECT_TRUE(p.x >= -2 && p.x <= 302 && p.y >= -2 && p.y <= 302) << testing::PrintToString(p);
    EXPECT_FALSE(p.x > 105 && p.x < 195 && p.y > 105 && p.y < 195) << testing::PrintToString(p);
  }
  for (std::size_t i = 1; i < first.size(); ++i) EXPECT_LE(Distance(first[i - 1], first[i]), 80.5);
  EXPECT_EQ(run(), first);
}

}  // namespace wave_fill_test
