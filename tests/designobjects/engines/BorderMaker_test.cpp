#include "designobjects/engines/BorderMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "../PointPrinter.h"
#include "designobjects/engines/CurveRep.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PlanarGeometry.h"

namespace border_maker_test {

using namespace KyvSoftware;
using ShapeListObjects::MiteredEndParams;
using Points = std::vector<PointI>;
using Kinds = std::vector<int>;

namespace {

using End = optional<MiteredEndParams>;

End EndOf(int type, std::uint32_t angle) {
  return MiteredEndParams{static_cast<ShapeListObjects::LineEndMiterType>(type), angle};
}

struct Line {
  Points points;
  Kinds kinds;
};

Line Corners(Points points) {
  Kinds kinds(points.size(), 1);
  return {std::move(points), std::move(kinds)};
}

CBorderMaker Maker(const Line& line, int width, int density, bool underlay,
                   ShapeListObjects::EKyvCurveHandling handling = ShapeListObjects::eKyvCurveToPixels) {
  CBorderMaker maker;
  maker.simplify = false;
  maker.SetupPoints(line.points.data(), line.kinds.data(), static_cast<int>(line.points.size()), width,
                    density, handling, underlay ? 1u : 0u);
  return maker;
}

Points Border(const Line& line, int width, bool underlay, End front = End{MiteredEndParams{}},
              End back = End{MiteredEndParams{}}) {
  CBorderMaker maker = Maker(line, width, 4, underlay);
  return maker.MakeBorder(front, back);
}

Points PixelLine(const Line& line) {
  Points pixels;
  std::vector<int> ends(2 * line.points.size() + 2);
  Maths::KyvCurveToPixels2(pixels, line.points.data(), line.kinds.data(),
                           static_cast<int>(line.points.size()), ends.data());
  return pixels;
}

double DistanceToPixels(const PointI& p, const Points& pixels) {
  double best = std::numeric_limits<double>::max();
  for (const PointI& q : pixels) best = std::min(best, Maths::DistanceBetween2Points(p, q));
  return best;
}

bool ContainsRun(const Points& points, const Points& run) {
  return std::search(points.begin(), points.end(), run.begin(), run.end()) != points.end();
}

}  // namespace

TEST(CBorderMaker, UnderlayNeedsAWidthOfTwenty) {
  const Line line = Corners({{0, 0}, {200, 0}});
  for (int width : {19, 20, 40}) {
    SCOPED_TRACE(width);
    CBorderMaker maker = Maker(line, width, 4, true);
    EXPECT_EQ(maker.underlay != 0, width >= 20);
    const Points border = maker.MakeBorder(EndOf(0, 45), EndOf(0, 45));
    // Without underlay the needle points open with the first centre pixel.
    const Points satinOnly = Border(line, width, false);
    if (width < 20) {
      EXPECT_EQ(border, satinOnly);
    } else {
      EXPECT_GT(border.size(), satinOnly.size());
      EXPECT_TRUE(std::equal(satinOnly.rbegin(), satinOnly.rend(), border.rbegin()));
    }
  }
}

TEST(CBorderMaker, ThinningRemovesTheFlatterPointOfEveryShortSegment) {
  struct Case {
    const char* name;
    Points points;
    int width;
    Points expected;
  };
  const Case cases[] = {
      {"first two points close", {{0, 0}, {5, 0}, {100, 50}}, 40, {{0, 0}, {100, 50}}},
      {"last two points close", {{0, 0}, {100, 0}, {104, 0}}, 40, {{0, 0}, {104, 0}}},
      {"every segment short", {{0, 0}, {9, 0}, {18, 0}, {27, 0}}, 40, {{0, 0}, {27, 0}}},
      {"long segments stay", {{0, 0}, {11, 0}, {22, 5}}, 40, {{0, 0}, {11, 0}, {22, 5}}},
      // Of the short segment's two points, (100, 0) is the flatter one.
      {"sharper corner stays", {{0, 0}, {100, 0}, {104, 3}, {104, 100}}, 40, {{0, 0}, {104, 3}, {104, 100}}},
      {"whole line within a quarter width", {{0, 0}, {3, 0}, {6, 0}}, 40, {{6, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Points points = c.points;
    Kinds kinds(points.size(), 1);
    int count = static_cast<int>(points.size());
    CanFileManager::SimplifyCurveOld(count, points, kinds, c.width);
    EXPECT_EQ(points, c.expected);
    EXPECT_EQ(count, static_cast<int>(c.expected.size()));
    EXPECT_EQ(kinds.size(), points.size());
  }
}

TEST(CBorderMaker, SimplifyFlagDecidesWhetherMakeBorderThins) {
  const Line line = Corners({{0, 0}, {5, 0}, {200, 0}});
  CBorderMaker thinned = Maker(line, 40, 4, false);
  thinned.simplify = true;
  thinned.MakeBorder(EndOf(0, 45), EndOf(0, 45));
  EXPECT_EQ(thinned.centrePoints, (Points{{0, 0}, {200, 0}}));
  CBorderMaker kept = Maker(line, 40, 4, false);
  kept.MakeBorder(EndOf(0, 45), EndOf(0, 45));
  EXPECT_EQ(kept.pointCount, 3);
}

TEST(CBorderMaker, SectionsAroundASharpCorner) {
  // Legs of 200 pixels, at least 1.5 x width: a corner half ends at the corner and one
  // starts there, each w75 + 1 = 31 pixels long.
  CBorderMaker maker = Maker(Corners({{0, 0}, {200, 0}, {200, 200}}), 40, 4, false);
  maker.GetSplitSections();
  const auto& s = maker.sections;
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].kind, CBorderMaker::eSectionStraight);
  EXPECT_EQ(s[0].count, 171);
  EXPECT_EQ(s[1].kind, CBorderMaker::eSectionCornerHalf);
  EXPECT_EQ(s[1].count, 31);
  EXPECT_EQ(s[1].startTurn, 0);
  EXPECT_NEAR(s[1].endTurn, 90, 1e-6);
  EXPECT_EQ(s[1].pixels[30], (PointI{200, 0}));
  EXPECT_EQ(s[2].kind, CBorderMaker::eSectionCornerHalf);
  EXPECT_EQ(s[2].count, 31);
  EXPECT_NEAR(s[2].startTurn, 90, 1e-6);
  EXPECT_EQ(s[2].pixels[0], (PointI{200, 0}));
  EXPECT_EQ(s[3].kind, CBorderMaker::eSectionStraight);
  EXPECT_EQ(s[3].count, 171);
  EXPECT_FALSE(s[3].endDirection.has_value());
  // Neighbouring sections share their boundary pixel.
  for (std::size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s[i].pixels, s[i - 1].pixels + s[i - 1].count - 1);
}

TEST(CBorderMaker, ShortPiecesAreKindFour) {
  struct Case {
    const char* name;
    Points points;
    std::vector<int> kinds;
  };
  const Case cases[] = {
      // A piece of at most 0.75 x width pixels.
      {"short straight", {{0, 0}, {29, 0}}, {CBorderMaker::eSectionShort}},
      {"long straight", {{0, 0}, {30, 0}}, {CBorderMaker::eSectionStraight}},
      // Ending at a sharp corner and shorter than 1.5 x width: no corner halves. The piece
      // after the corner keeps its kind (it is stitched with its start direction).
      {"short legs at a corner",
       {{0, 0}, {50, 0}, {50, 50}},
       {CBorderMaker::eSectionShort, CBorderMaker::eSectionStraight}},
      // A gentle bend (turn below 20 degrees) is no corner.
      {"gentle bend", {{0, 0}, {100, 0}, {200, 20}}, {CBorderMaker::eSectionStraight, CBorderMaker::eSectionStraight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBorderMaker maker = Maker(Corners(c.points), 40, 4, false);
    maker.GetSplitSections();
    std::vector<int> kinds;
    for (const auto& s : maker.sections) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST(CBorderMaker, CurvedRunsAndTheClosingCorner) {
  // Corner, two curve points, corner: one curved piece.
  CBorderMaker curve = Maker({{{0, 0}, {60, 40}, {120, 40}, {180, 0}}, {1, 0, 0, 1}}, 40, 4, false);
  curve.GetSplitSections();
  ASSERT_EQ(curve.sections.size(), 1u);
  EXPECT_EQ(curve.sections[0].kind, CBorderMaker::eSectionCurved);
  // Corner, one curve point, corner: a straight line, then a line that counts as curved.
  CBorderMaker single = Maker({{{0, 0}, {100, 0}, {200, 0}}, {1, 0, 1}}, 40, 4, false);
  single.GetSplitSections();
  ASSERT_EQ(single.sections.size(), 2u);
  EXPECT_EQ(single.sections[0].kind, CBorderMaker::eSectionStraight);
  EXPECT_EQ(single.sections[1].kind, CBorderMaker::eSectionCurved);

  // A closed square has a turn where it closes; a closed line of fewer than 11 pixels has none.
  CBorderMaker square = Maker(Corners({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}), 40, 4, false);
  square.GetSplitSections();
  ASSERT_FALSE(square.sections.empty());
  EXPECT_NEAR(std::fabs(square.sections.front().startTurn), 90, 1e-6);
  EXPECT_TRUE(square.sections.front().startDirection.has_value());
  EXPECT_EQ(square.sections.front().startTurn, square.sections.back().endTurn);
  CBorderMaker tiny = Maker(Corners({{0, 0}, {3, 0}, {3, 3}, {0, 0}}), 40, 4, false);
  tiny.GetSplitSections();
  ASSERT_FALSE(tiny.sections.empty());
  EXPECT_EQ(tiny.sections.front().startTurn, 0);
  EXPECT_FALSE(tiny.sections.front().startDirection.has_value());
}

TEST(CBorderMaker, SectionCurveHandlingsOpenAndClosed) {
  const Line line{{{0, 0}, {100, 0}, {100, 100}}, {1, 0, 1}};
  for (auto handling : {ShapeListObjects::eKyvCurveSectionsOpen, ShapeListObjects::eKyvCurveSectionsClosed}) {
    SCOPED_TRACE(handling);
    CBorderMaker maker = Maker(line, 40, 4, false, handling);
    maker.GetSplitSections();
    ASSERT_FALSE(maker.sections.empty());
    // The corner list starts with pixel 0: a one-pixel first piece.
    EXPECT_EQ(maker.sections[0].count, 1);
    EXPECT_EQ(maker.sections[0].kind, CBorderMaker::eSectionShort);
    EXPECT_FALSE(maker.MakeBorder(EndOf(0, 45), EndOf(0, 45)).empty());
  }
}

TEST(CBorderMaker, FreshGeneratorsDrawTheSameShortenings) {
  for (int generator = 0; generator < 2; ++generator) {
    SCOPED_TRACE(generator);
    CBorderMaker maker;
    const struct {
      std::uint32_t r;
      PointI b;
    } draws[] = {{9, {0, 78}}, {15, {0, 97}}};
    for (const auto& draw : draws) {
      PointI a{0, 0}, b{0, 100}, prevA{5, 5}, prevB{6, 6};
      // b hardly moved (e2 small): the stitch ends at a random fraction of its length.
      maker.ShortenStitchesOnSharpTurn(100, 1, a, b, prevA, prevB);
      EXPECT_EQ(maker.randLast, draw.r);
      EXPECT_EQ(b, draw.b);
      EXPECT_EQ(prevA, a);
      EXPECT_EQ(prevB, (PointI{6, 6}));
    }
  }
  // a hardly moved: a is pulled towards b instead; no draw for ordinary pairs.
  CBorderMaker maker;
  PointI a{0, 100}, b{0, 0}, prevA{}, prevB{};
  maker.ShortenStitchesOnSharpTurn(1, 100, a, b, prevA, prevB);
  EXPECT_EQ(a, (PointI{0, 78}));
  EXPECT_EQ(prevB, b);
  PointI c{1, 1}, d{2, 2};
  maker.ShortenStitchesOnSharpTurn(10, 10, c, d, prevA, prevB);
  EXPECT_EQ(prevA, c);
  EXPECT_EQ(prevB, d);
  EXPECT_EQ(maker.randLast, 9u);
}

TEST(CBorderMaker, SameDrawIsNotRepeated) {
  CBorderMaker maker;
  maker.randLast = 9;  // the first draw of a fresh state is 9 too, so it moves on by 5
  PointI a{0, 0}, b{0, 1000}, prevA{}, prevB{};
  maker.ShortenStitchesOnSharpTurn(100, 1, a, b, prevA, prevB);
  EXPECT_EQ(maker.randLast, 14u);
  EXPECT_EQ(b, (PointI{0, 938}));  // 0.5 + 14 x 0.03125 = 0.9375
}

TEST(CBorderMaker, SameLineStitchesAlikeInEveryGenerator) {
  // A zig-zag with tight turns shortens stitches on the inner sides.
  const Line zigzag = Corners({{0, 0}, {120, 0}, {10, 40}, {130, 80}, {20, 120}});
  CBorderMaker first = Maker(zigzag, 40, 4, true);
  const Points a = first.MakeBorder(EndOf(0, 45), EndOf(0, 45));
  EXPECT_NE(first.randomState, 1000u);
  CBorderMaker second = Maker(zigzag, 40, 4, true);
  EXPECT_EQ(second.MakeBorder(EndOf(0, 45), EndOf(0, 45)), a);
}

TEST(CBorderMaker, UnderlayPairsLieInsideTheEdgesAndRepeatsAreDropped) {
  CBorderMaker maker = Maker(Corners({{0, 0}, {100, 0}}), 40, 4, true);
  maker.AddPointPairForUnderlay({0, -20}, {0, 0}, {0, 20}, true);
  maker.AddPointPairForUnderlay({0, -20}, {0, 0}, {0, 20}, false);
  maker.AddPointPairForUnderlay({4, -20}, {4, 0}, {4, 20}, false);
  ASSERT_EQ(maker.underlayPairs.size(), 2u);
  EXPECT_EQ(maker.underlayPairs[0], (std::pair<PointI, PointI>{{0, -15}, {0, 15}}));
  EXPECT_EQ(maker.underlayPairFlags, (std::deque<bool>{true, false}));
  CBorderMaker narrow = Maker(Corners({{0, 0}, {100, 0}}), 19, 4, true);
  narrow.AddPointPairForUnderlay({0, -10}, {0, 0}, {0, 10}, true);
  EXPECT_TRUE(narrow.underlayPairs.empty());
}

TEST(CBorderMaker, StraightColumnZigZagsAcrossAtTheDensity) {
  const Points border = Border(Corners({{0, 0}, {200, 0}}), 40, false);
  ASSERT_EQ(border.size(), 1u + 2 * 51);
  EXPECT_EQ(border[0], (PointI{0, 0}));
  for (int i = 0; i <= 50; ++i) {
    EXPECT_EQ(border[1 + 2 * i], (PointI{4 * i, 20}));
    EXPECT_EQ(border[2 + 2 * i], (PointI{4 * i, -20}));
  }
}

TEST(CBorderMaker, PlainSectionPairsAndInterpolation) {
  CBorderMaker maker = Maker(Corners({{0, 0}, {1, 0}}), 40, 4, false);
  // A section shorter than half the density gets its first pair only.
  const Points pixels{{0, 0}, {1, 0}};
  const std::vector<double> angles{0, 0};
  CBorderMaker::Section s;
  s.pixels = pixels.data();
  s.angles = angles.data();
  s.count = 2;
  EXPECT_EQ(maker.StitchSimpleSection(s, CBorderMaker::eSideNoPair), CBorderMaker::eSidePairComplete);
  EXPECT_EQ(maker.stitches, (Points{{0, 20}, {0, -20}}));
  // A side of 2 emits the left point only.
  maker.stitches.clear();
  maker.StitchSimpleSection(s, CBorderMaker::eSideRightOnly);
  EXPECT_EQ(maker.stitches, (Points{{0, -20}}));

  // Between two pairs 16 apart: m = 4, three pairs between, right before left.
  maker.stitches.clear();
  EXPECT_EQ(maker.StitchSimpleSection(PointI{0, -20}, PointI{0, 20}, PointI{16, -20}, PointI{16, 20},
                                      CBorderMaker::eSidePairComplete),
            CBorderMaker::eSidePairComplete);
  EXPECT_EQ(maker.stitches, (Points{{4, 20}, {4, -20}, {8, 20}, {8, -20}, {12, 20}, {12, -20}, {16, 20}, {16, -20}}));
}

namespace {

// A synthetic section along y = 0 from x = 0 to x = length, all tangent angles 0.
struct StraightSection {
  Points pixels;
  std::vector<double> angles;
  CBorderMaker::Section section;

  explicit StraightSection(int length) {
    for (int x = 0; x <= length; ++x) pixels.push_back({x, 0});
    angles.assign(pixels.size(), 0.0);
    section.pixels = pixels.data();
    section.angles = angles.data();
    section.count = static_cast<int>(pixels.size());
  }
};

}  // namespace

TEST(CBorderMaker, WidenedSectionTiltsTowardsAGentleCorner) {
  // The half width grows by 1 / cos of a tilt running from -ts/2 to te/2: at the last of
  // 41 pixels towards a turn of 60 it is 20 / cos(40 x 30 / 41 degrees), about 23. Coming
  // from a turn of -60 the last pair, within half the density of the one before, is not
  // emitted.
  struct Case {
    double ts, te;
    PointI firstRight, lastRight;
  };
  const Case cases[] = {{0, 60, {0, 20}, {40, 23}}, {-60, 0, {0, 20}, {39, 20}}, {0, 0, {0, 20}, {40, 20}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ts << " " << c.te);
    StraightSection straight(40);
    straight.section.startTurn = c.ts;
    straight.section.endTurn = c.te;
    CBorderMaker maker = Maker(Corners({{0, 0}, {40, 0}}), 40, 4, false);
    EXPECT_EQ(maker.StitchTiltSimpleSection(straight.section, CBorderMaker::eSideNoPair),
              CBorderMaker::eSidePairComplete);
    const Points& st = maker.stitches;
    ASSERT_GE(st.size(), 4u);
    EXPECT_EQ(st[0], c.firstRight);
    EXPECT_EQ(st[st.size() - 2], c.lastRight);
    EXPECT_EQ(st.back(), (PointI{c.lastRight.x, -c.lastRight.y}));
    // The pair after the first is widened when the tilt starts at -ts/2.
    EXPECT_EQ(std::abs(st[2].y) > 20, c.ts != 0);
  }
}

TEST(CBorderMaker, LongCurvedSectionSplitsWhereTheTurnSlows) {
  // Angle steps of 1 with dips at 50 (too near the start), 150, 200 (too near 150) and 300.
  Points pixels(400, PointI{0, 0});
  std::vector<double> angles(400, 0.0);
  for (int k = 1; k < 400; ++k) angles[k] = angles[k - 1] + (k == 50 || k == 150 || k == 200 || k == 300 ? 0.5 : 1.0);
  CBorderMaker::Section s;
  s.pixels = pixels.data();
  s.angles = angles.data();
  s.count = 400;
  CBorderMaker maker = Maker(Corners({{0, 0}, {1, 0}}), 40, 4, false);
  std::vector<int> splits;
  maker.SplitLongCurvedSection(s, splits);
  EXPECT_EQ(splits, (std::vector<int>{150, 300}));
}

TEST(CBorderMaker, StartPairOnTheWrongSideOfTheChordIsTurnedBack) {
  // The start direction points backwards: the mitred pair would lie mirrored across the
  // chord, so a pair square to the chord turned back by half the turn (20 degrees) is used.
  StraightSection straight(10);
  straight.section.startTurn = 40;
  straight.section.startDirection = std::numbers::pi;
  CBorderMaker maker = Maker(Corners({{0, 0}, {10, 0}}), 40, 4, false);
  maker.StitchAngularSection(straight.section, CBorderMaker::eSideNoPair);
  ASSERT_GE(maker.stitches.size(), 4u);
  EXPECT_EQ(maker.stitches[0], (PointI{7, 19}));
  EXPECT_EQ(maker.stitches[1], (PointI{-7, -19}));
  EXPECT_EQ(maker.stitches.back(), (PointI{10, -20}));
}

TEST(CBorderMaker, ReversalCornerWithParallelConstructionLinesUsesTheCornerPixel) {
  // Turn 170 with the corner's direction along the chord: the line through the left
  // start point runs parallel to the line through the corner, so the corner pixel stands
  // in for their crossing; the other crossing is clamped to the width from the corner.
  StraightSection straight(30);
  straight.section.endTurn = 170;
  straight.section.endDirection = 0.0;
  CBorderMaker maker = Maker(Corners({{0, 0}, {30, 0}}), 40, 4, false);
  EXPECT_EQ(maker.StitchFirstHalfCorner(straight.section, CBorderMaker::eSideNoPair), CBorderMaker::eSideNoPair);
  const Points& st = maker.stitches;
  ASSERT_GE(st.size(), 3u);
  EXPECT_EQ(st[st.size() - 3], (PointI{70, 0}));
  EXPECT_EQ(st[st.size() - 2], (PointI{30, 0}));
  EXPECT_EQ(st.back(), (PointI{50, 0}));
}

TEST(CBorderMaker, RightAngleCornerIsMitred) {
  const Points border = Border(Corners({{0, 0}, {200, 0}, {200, 200}}), 40, false);
  // The corner pair runs along the bisector, 40 / sin 45 degrees long: the outer corner of
  // the column's edges and the inner one.
  EXPECT_TRUE(ContainsRun(border, {{180, 20}, {220, -20}}) || ContainsRun(border, {{220, -20}, {180, 20}}));
}

TEST(CBorderMaker, ColumnNeverWiderThanThreeTimesTheWidthAtCorners) {
  struct Case {
    const char* name;
    Points points;
  };
  const Case cases[] = {
      {"right angle", {{0, 0}, {200, 0}, {200, 200}}},
      {"sharp V", {{0, 0}, {200, 0}, {10, 40}}},
      {"very sharp V", {{0, 0}, {200, 0}, {0, 12}}},
      {"reversal", {{0, 0}, {200, 0}, {0, 0}}},
      {"zig-zag", {{0, 0}, {120, 0}, {10, 40}, {130, 80}, {20, 120}}},
      {"short pieces", {{0, 0}, {20, 0}, {20, 20}, {40, 20}, {40, 0}}},
      {"gentle corner", {{0, 0}, {200, 0}, {380, 90}}},
      {"two curved runs", {}},
  };
  const Line curves{{{0, 0}, {30, 12}, {60, 12}, {90, 0}, {120, -20}, {150, -30}, {180, -35}}, {1, 0, 0, 1, 0, 0, 1}};
  const int width = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Line line = c.points.empty() ? curves : Corners(c.points);
    const Points border = Border(line, width, true);
    ASSERT_FALSE(border.empty());
    const Points pixels = PixelLine(line);
    for (const PointI& p : border) EXPECT_LE(DistanceToPixels(p, pixels), 1.5 * width + 1) << testing::PrintToString(p);
  }
}

TEST(CBorderMaker, ReversalFinishesOnTheCentreAndStartsANewPair) {
  const Points border = Border(Corners({{0, 0}, {200, 0}, {0, 0}}), 40, false);
  // Square to the chord at the turning point, its middle, then the new pair.
  EXPECT_TRUE(ContainsRun(border, {{200, 20}, {200, -20}, {200, 0}, {200, -20}, {200, 20}}));
}

TEST(CBorderMaker, DefaultEndsAndUnderlayStart) {
  const Line line = Corners({{0, 0}, {6, 0}, {200, 0}});
  // Square ends: the satin starts at the first centre pixel.
  EXPECT_EQ(Border(line, 40, false).front(), (PointI{0, 0}));
  EXPECT_EQ(Border(line, 40, false, End{}, End{}), Border(line, 40, false));
  EXPECT_EQ(Border(line, 40, false, EndOf(7, 45), EndOf(0, 60)), Border(line, 40, false));
  // With underlay, the first point is the centre line's first point before thinning and
  // extension, and the underlay leads into the first satin point.
  CBorderMaker maker = Maker(line, 40, 4, true);
  maker.simplify = true;
  const Points border = maker.MakeBorder(EndOf(1, 20), EndOf(0, 45));
  EXPECT_EQ(border.front(), (PointI{0, 0}));
  EXPECT_EQ(maker.centrePoints.front(), (PointI{-20, 0}));
  const auto satin = std::find(border.begin(), border.end(), maker.stitches.front());
  EXPECT_NE(satin, border.begin());
}

TEST(CBorderMaker, PointedEndOfAngle45NarrowsOverTwenty) {
  // Width 40, angle 45: d = 10, no extension, taper 20. Angle 29 is outside 30 to 89: q = 1,
  // taper 40.
  const Line line = Corners({{0, 0}, {200, 0}});
  for (const auto& [angle, taper] : {std::pair<std::uint32_t, int>{45, 20}, {29, 40}, {90, 40}}) {
    SCOPED_TRACE(angle);
    CBorderMaker maker = Maker(line, 40, 4, false);
    const Points border = maker.MakeBorder(EndOf(2, angle), EndOf(0, 45));
    EXPECT_EQ(maker.centrePoints.front(), (PointI{0, 0}));
    EXPECT_EQ(border.front(), (PointI{0, 0}));  // the column starts at a point
    int fullWidthFrom = 1000;
    for (const PointI& p : border)
      if (std::abs(p.y) == 20) fullWidthFrom = std::min(fullWidthFrom, p.x);
    EXPECT_EQ(fullWidthFrom, taper);
    for (const PointI& p : border) {
      if (p.x < taper) {
        EXPECT_LT(std::abs(p.y), 20) << testing::PrintToString(p);
      }
    }
  }
}

TEST(CBorderMaker, SlantedEndsCutBackOneEdge) {
  // Type 1 at 20 degrees (outside 30 to 89): q = 1, d = 20: the centre line grows by 20 and
  // the slant spans 40. Type 1 cuts back the left edge (y < 0 here), type 3 the right one.
  const Line line = Corners({{0, 0}, {200, 0}});
  for (int type : {1, 3}) {
    SCOPED_TRACE(type);
    CBorderMaker maker = Maker(line, 40, 4, false);
    const Points border = maker.MakeBorder(EndOf(type, 20), EndOf(0, 45));
    EXPECT_EQ(maker.centrePoints.front(), (PointI{-20, 0}));
    const int longSide = type == 1 ? 20 : -20;
    int longFrom = 1000, shortFrom = 1000;
    for (const PointI& p : border) {
      if (p.y == longSide) longFrom = std::min(longFrom, p.x);
      if (p.y == -longSide) shortFrom = std::min(shortFrom, p.x);
    }
    EXPECT_EQ(longFrom, -20);
    EXPECT_GE(shortFrom, 16);
    EXPECT_LE(shortFrom, 20);
  }
}

TEST(CBorderMaker, EndShapesAtBothEnds) {
  // Width 40 along y = 0 from x = 0 to 200, angle 45: slanted ends extend the line by 20 and
  // cut back one edge over 40 (type 1 the left edge, y < 0, type 3 the right one, at both
  // ends alike); a pointed end narrows over 20 without extension.
  const Line line = Corners({{0, 0}, {200, 0}});
  struct Span {
    int from = 1000, to = -1000;
  };
  auto edgeSpan = [](const Points& points, int y) {
    Span s;
    for (const PointI& p : points)
      if (p.y == y) s = {std::min(s.from, p.x), std::max(s.to, p.x)};
    return s;
  };
  struct Case {
    int type;
    bool atBack;
    Span left, right;  // where the full-width edge points y = -20 and y = 20 lie
  };
  const Case cases[] = {
      {0, false, {0, 200}, {0, 200}},    {1, false, {20, 200}, {-20, 200}},
      {3, false, {-20, 200}, {20, 200}}, {2, false, {20, 200}, {20, 200}},
      {1, true, {0, 180}, {0, 220}},     {3, true, {0, 220}, {0, 180}},
      {2, true, {0, 180}, {0, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.atBack ? " at the back" : " at the front"));
    CBorderMaker maker = Maker(line, 40, 4, false);
    const End shaped = EndOf(c.type, 45), square = EndOf(0, 45);
    const Points border = maker.MakeBorder(c.atBack ? square : shaped, c.atBack ? shaped : square);
    const Span left = edgeSpan(border, -20), right = edgeSpan(border, 20);
    // The cut-back edge may reach full width a few units before the end of the slant.
    EXPECT_NEAR(left.from, c.left.from, 4);
    EXPECT_NEAR(left.to, c.left.to, 4);
    EXPECT_NEAR(right.from, c.right.from, 4);
    EXPECT_NEAR(right.to, c.right.to, 4);
    for (const PointI& p : border) EXPECT_LE(std::abs(p.y), 20) << testing::PrintToString(p);
  }
}

TEST(CBorderMaker, ClosedCurveHandlingShapesNoEnds) {
  const Line square = Corners({{0, 0}, {150, 0}, {150, 150}, {0, 150}});
  CBorderMaker plain = Maker(square, 40, 4, true, ShapeListObjects::eKyvCurveSectionsClosed);
  const Points expected = plain.MakeBorder(EndOf(0, 45), EndOf(0, 45));
  CBorderMaker mitred = Maker(square, 40, 4, true, ShapeListObjects::eKyvCurveSectionsClosed);
  EXPECT_TRUE(mitred.isClosedCurveLine());
  EXPECT_EQ(mitred.MakeBorder(EndOf(1, 45), EndOf(2, 60)), expected);
  EXPECT_EQ(mitred.pointCount, 4);
}

TEST(CBorderMaker, UnderlayPairsNearAPointedEndDisappear) {
  // Straight column, width 40: inner pairs (x, -15), (x, 15) every 4. Taper L = 20, e = 8:
  // the pairs at x = 0 and 4 (target length below 0) go, the next ones narrow.
  CBorderMaker maker = Maker(Corners({{0, 0}, {200, 0}}), 40, 4, true);
  const Points border = maker.MakeBorder(EndOf(2, 45), EndOf(0, 45));
  ASSERT_GE(maker.underlayPairs.size(), 4u);
  using Pair = std::pair<PointI, PointI>;
  EXPECT_EQ(maker.underlayPairs[0], (Pair{{8, -4}, {8, 4}}));
  EXPECT_EQ(maker.underlayPairs[1], (Pair{{12, -7}, {12, 7}}));
  EXPECT_EQ(maker.underlayPairs[2], (Pair{{16, -11}, {16, 11}}));
  EXPECT_EQ(maker.underlayPairs[3], (Pair{{20, -15}, {20, 15}}));
  EXPECT_EQ(maker.underlayPairFlags.size(), maker.underlayPairs.size());
  EXPECT_EQ(border.front(), (PointI{0, 0}));
}

TEST(CBorderMaker, LongGapAtAShapedEndGetsAnInsertedUnderlayPair) {
  // Density 30: inner pairs 30 apart. A pointed end at 60 degrees: d = ceil(0.5 / tan 60 x
  // 20) = 6, end length 12. The second pair overshoots it by 18 (more than 10), so a
  // flagged pair is put where the end length is reached; the first pair then goes.
  CBorderMaker maker = Maker(Corners({{0, 0}, {600, 0}}), 40, 30, true);
  maker.MakeBorder(EndOf(2, 60), EndOf(0, 45));
  ASSERT_GE(maker.underlayPairs.size(), 2u);
  using Pair = std::pair<PointI, PointI>;
  EXPECT_EQ(maker.underlayPairs[0], (Pair{{12, -15}, {12, 15}}));
  EXPECT_TRUE(maker.underlayPairFlags[0]);
  EXPECT_EQ(maker.underlayPairs[1], (Pair{{30, -15}, {30, 15}}));
}

TEST(CBorderMaker, TramlineGoesOutOnTheLeftAndBackOnTheRight) {
  CBorderMaker maker = Maker(Corners({{0, 0}, {100, 0}}), 40, 4, true);
  maker.stitches = {{0, 0}};
  maker.underlayPairs = {{{0, -15}, {0, 15}}, {{10, -15}, {10, 15}}, {{40, -15}, {40, 15}}, {{45, -15}, {45, 15}}};
  maker.underlayPairFlags = {true, false, false, true};
  // Pairs 1 and 2 on the way out (within 15 and unflagged) are skipped, pair 1 on the way
  // back is 35 away; a walk ending within 8 of its target lands on it twice.
  EXPECT_EQ(maker.MakeTramlineUnderlay({0, 0}),
            (Points{{0, 0}, {0, -15}, {15, -15}, {30, -15}, {40, -15}, {45, -15}, {45, 0}, {45, 15},
                    {30, 15}, {10, 15}, {10, 15}, {0, 15}, {0, 0}}));
}

TEST(CBorderMaker, StitchOutAtFixedSteps) {
  struct Case {
    const char* name;
    Points start;
    PointI a, b;
    Points expected;
  };
  const Case cases[] = {
      {"equal ends", {}, {5, 5}, {5, 5}, {}},
      {"one step", {}, {0, 0}, {10, 0}, {{0, 0}, {10, 0}}},
      {"start not repeated", {{0, 0}}, {0, 0}, {10, 0}, {{0, 0}, {10, 0}}},
      // The last remaining length falls into (0, 8]: b twice.
      {"remainder within 8", {}, {0, 0}, {38, 0}, {{0, 0}, {15, 0}, {38, 0}, {38, 0}}},
      {"even steps", {}, {0, 0}, {0, 45}, {{0, 0}, {0, 15}, {0, 30}, {0, 45}}},
      {"long remainder", {}, {0, 0}, {50, 0}, {{0, 0}, {15, 0}, {30, 0}, {50, 0}, {50, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Points out = c.start;
    CBorderMaker::StitchOutAtFixedSteps(out, c.a, c.b, 15);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(CBorderMaker, GeometricHelpers) {
  CBorderMaker maker;
  maker.width = 40;
  PointI l, r;
  maker.GetOffsetedPoints({10, 10}, 0, l, r, 1.0);
  EXPECT_EQ(l, (PointI{10, -10}));
  EXPECT_EQ(r, (PointI{10, 30}));
  maker.GetOffsetedPoints({0, 0}, std::atan2(1.0, 1.0), l, r, 1.5);
  EXPECT_EQ(l, (PointI{21, -21}));
  EXPECT_EQ(r, (PointI{-21, 21}));
  PointI p{30, 40};
  CBorderMaker::KeepPointInDistance(p, {0, 0}, 10);
  EXPECT_EQ(p, (PointI{6, 8}));
  CBorderMaker::KeepPointInDistance(p, {0, 0}, 10);
  EXPECT_EQ(p, (PointI{6, 8}));
}

TEST(CBorderMaker, BadArgumentsGiveNoStitches) {
  const Line line = Corners({{0, 0}, {200, 0}});
  for (const auto& [width, density] : {std::pair{40, 0}, {40, -3}, {0, 4}, {-40, 4}}) {
    SCOPED_TRACE(testing::Message() << width << " " << density);
    CBorderMaker maker = Maker(line, width, density, true);
    EXPECT_TRUE(maker.MakeBorder(EndOf(2, 45), EndOf(1, 45)).empty());
  }
  // Coordinates whose column would not fit in int arithmetic.
  CBorderMaker far = Maker(Corners({{2147483000, 0}, {2147483600, 0}}), 40, 4, true);
  EXPECT_TRUE(far.MakeBorder(EndOf(0, 45), EndOf(0, 45)).empty());
  CBorderMaker wide = Maker(Corners({{0, 0}, {100, 0}}), 2000000000, 4, true);
  EXPECT_TRUE(wide.MakeBorder(EndOf(0, 45), EndOf(0, 45)).empty());
  CBorderMaker empty;
  EXPECT_TRUE(empty.MakeBorder(EndOf(0, 45), EndOf(0, 45)).empty());
  CBorderMaker one = Maker(Corners({{5, 5}}), 40, 4, true);
  EXPECT_TRUE(one.MakeBorder(EndOf(0, 45), EndOf(0, 45)).empty());
  // Repeated points and a point-sized column still stitch without trouble.
  EXPECT_FALSE(Border(Corners({{0, 0}, {0, 0}, {50, 0}, {50, 0}, {50, 50}}), 40, true, EndOf(2, 45), EndOf(3, 45)).empty());
  EXPECT_FALSE(Border(Corners({{0, 0}, {0, 1}}), 1, false).empty());
}

TEST(CBorderMaker, SatinLineCallerRoad) {
  // What the satin line does: its scaled points through the curve representation, no
  // thinning, defaults 40 and 4, square ends, then its last point appended and repeats
  // dropped.
  const Points points{{0, 0}, {100, 60}, {200, 0}, {300, 60}};
  const std::vector<int> kinds{1, 0, 0, 1};
  ShapeListObjects::CCurveRep rep(points.data(), ShapeListObjects::PointTypeView{kinds.data(), nullptr},
                                  points.size(), false);
  const auto& curve = rep.AsKyvCurve();
  CBorderMaker maker;
  maker.simplify = false;
  maker.SetupPoints(curve.first.data(), curve.second.data(), static_cast<int>(curve.first.size()), 40, 4,
                    ShapeListObjects::eKyvCurveToPixels, 1);
  Points needles = maker.MakeBorder(MiteredEndParams{}, MiteredEndParams{});
  ASSERT_FALSE(needles.empty());
  EXPECT_EQ(needles.front(), rep.GetTruePoint0());
  needles.push_back(points.back());
  needles.erase(std::unique(needles.begin(), needles.end()), needles.end());
  EXPECT_EQ(needles.back(), (PointI{300, 60}));
  // Every needle point lies in the column around the curve.
  std::vector<PointI> pixels;
  std::vector<int> ends(2 * curve.first.size() + 2);
  Maths::KyvCurveToPixels2(pixels, curve.first.data(), curve.second.data(), static_cast<int>(curve.first.size()),
                           ends.data());
  for (const PointI& p : needles) EXPECT_LE(DistanceToPixels(p, pixels), 30) << testing::PrintToString(p);
}

namespace {

struct Column {
  Line line;
  int width;
  int density;
  bool underlay;
  ShapeListObjects::EKyvCurveHandling handling;
  End front, back;
};

std::vector<Column> RandomColumns(int count, unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  constexpr ShapeListObjects::EKyvCurveHandling kHandlings[] = {ShapeListObjects::eKyvCurveToPixels,
                                                                ShapeListObjects::eKyvCurveSectionsOpen,
                                                                ShapeListObjects::eKyvCurveSectionsClosed};
  std::vector<Column> columns;
  for (int c = 0; c < count; ++c) {
    Column column;
    // Short and long lines, so that each one meets room left by a smaller or larger one.
    const int points = 2 + pick(c % 3 == 0 ? 40 : 6);
    PointI at{pick(400) - 200, pick(400) - 200};
    for (int i = 0; i < points; ++i) {
      column.line.points.push_back(at);
      column.line.kinds.push_back(i == 0 || i == points - 1 || pick(3) == 0 ? 1 : 0);
      at = {at.x + pick(161) - 80, at.y + pick(161) - 80};
    }
    column.width = 8 + pick(50);
    column.density = 2 + pick(6);
    column.underlay = pick(2) == 0;
    column.handling = kHandlings[pick(3)];
    column.front = pick(3) == 0 ? End{} : EndOf(pick(4), static_cast<std::uint32_t>(20 + pick(80)));
    column.back = pick(3) == 0 ? End{} : EndOf(pick(4), static_cast<std::uint32_t>(20 + pick(80)));
    columns.push_back(std::move(column));
  }
  return columns;
}

CBorderMaker MakerOf(const Column& column) {
  return Maker(column.line, column.width, column.density, column.underlay, column.handling);
}

}  // namespace

TEST(CBorderMaker, ColumnsLaidOneAfterAnotherOnAThreadAreThoseOfAFreshThread) {
  // Each column alone on a thread of its own has no room left by another; on one thread,
  // one after another and with makers alive side by side, each meets what the last left.
  const std::vector<Column> columns = RandomColumns(60, 11);
  std::vector<Points> alone(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    std::thread([&, i] {
      CBorderMaker maker = MakerOf(columns[i]);
      alone[i] = maker.MakeBorder(columns[i].front, columns[i].back);
    }).join();
  }
  Points out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    CBorderMaker maker = MakerOf(columns[i]);
    maker.MakeBorder(columns[i].front, columns[i].back, out);
    ASSERT_EQ(out, alone[i]) << "column " << i << " in turn";
  }
  for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
    // The first maker holds its sections while the second lays its column.
    CBorderMaker held = MakerOf(columns[i]);
    held.GetSplitSections();
    const std::vector<CBorderMaker::Section> sections = held.sections;
    std::vector<Points> pixels;
    for (const auto& section : sections) pixels.emplace_back(section.pixels, section.pixels + section.count);
    CBorderMaker next = MakerOf(columns[i + 1]);
    ASSERT_EQ(next.MakeBorder(columns[i + 1].front, columns[i + 1].back), alone[i + 1]) << "column " << i + 1;
    for (std::size_t k = 0; k < sections.size(); ++k)
      ASSERT_EQ(Points(sections[k].pixels, sections[k].pixels + sections[k].count), pixels[k]) << "column " << i;
    ASSERT_EQ(held.MakeBorder(columns[i].front, columns[i].back), alone[i]) << "column " << i << " held";
  }
}

}  // namespace border_maker_test
