#include "designobjects/engines/TaperedMotifs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <vector>

#include "../PointPrinter.h"

namespace tapered_motifs_test {

using namespace KyvSoftware;
using Points = std::vector<PointI>;

namespace {

// A tent on its base line: W = 20, box 20 wide and 20 high, all corners.
const Points kTent{{0, 0}, {10, -20}, {20, 0}};

// Rail A along y = 0 and rail B along y = 20 from x = 0 to 100: a centre of 101 pixels and
// length 100, 20 wide everywhere. With a stitch length longer than any copy, a copy of
// the tent sews exactly its three corners.
CTaperedMotifs StraightColumn(const Points& motif = kTent) {
  CTaperedMotifs engine;
  const Points column{{0, 0}, {0, 20}, {100, 0}, {100, 20}};
  const int kinds[] = {1, 1, 1, 1};
  engine.SetShapeData(column.data(), kinds, 4);
  engine.SetMotif(motif, std::vector<int>(motif.size(), 1), false, false);
  engine.stitchLength = 1000;
  return engine;
}

// The tent copy at centre index s with a length of 20: base on rail B, apex on rail A.
Points Tents(std::initializer_list<int> starts) {
  Points p;
  for (int s : starts) p.insert(p.end(), {{s, 20}, {s + 10, 0}, {s + 20, 20}});
  return p;
}

}  // namespace

TEST(CTaperedMotifs, ProportionalCopiesFollowOneAnotherAtTheGap) {
  CTaperedMotifs engine = StraightColumn();
  Points out{{9, 9}};
  engine.GetTaperedMotifs(0.0, out);
  EXPECT_EQ(out, Tents({0, 20, 40, 60, 80}));

  // Fit to line maps the tent the same way on a straight column.
  engine.fitToLine = true;
  engine.GetTaperedMotifs(0.0, out);
  EXPECT_EQ(out, Tents({0, 20, 40, 60, 80}));
}

TEST(CTaperedMotifs, GapsAreEvenedOutSoThatTheLastCopyEndsOnTheCentresEnd) {
  CTaperedMotifs engine = StraightColumn();
  engine.MakeCardinalCentreCurve(engine.columnPoints, engine.columnKinds, engine.centre,
                                 engine.railA, engine.railB);
  std::vector<int> starts;
  std::vector<double> lengths;
  double total = 0.0;
  ASSERT_EQ(engine.FitMotifsToShapeOnGivenGap(5.0, 1.0, starts, lengths, total), 0);
  EXPECT_EQ(starts, (std::vector<int>{0, 25, 50, 75}));
  EXPECT_EQ(lengths, (std::vector<double>{20, 20, 20, 20}));
  EXPECT_DOUBLE_EQ(total, 5.0);
  engine.MakeMotifGapEven(total, 1.0, starts, lengths);
  // The last moves by 5; the copies between by (j - 1) * 5 / 2.
  EXPECT_EQ(starts, (std::vector<int>{0, 25, 52, 80}));

  Points out;
  engine.GetTaperedMotifs(5.0, out);
  EXPECT_EQ(out, Tents({0, 25, 52, 80}));
}

TEST(CTaperedMotifs, NegativeGapIsRaisedByTensUntilEachCopyStartsAfterTheLast) {
  // A copy spans 20: at a gap of -20 or less the next copy would start at the first.
  Points out;
  StraightColumn().GetTaperedMotifs(-1000.0, out);
  EXPECT_EQ(out, Tents({0, 10, 20, 30, 40, 50, 60, 70, 80}));

  const struct {
    double gap, raised;
  } cases[] = {{-90.0, -10.0}, {-25.0, -15.0}, {-11.0, -11.0}, {INT_MIN, -18.0}};
  for (const auto& c : cases) {
    CTaperedMotifs engine = StraightColumn();
    const auto started = std::chrono::steady_clock::now();
    engine.GetTaperedMotifs(c.gap, out);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.gap;
    Points expected;
    StraightColumn().GetTaperedMotifs(c.raised, expected);
    EXPECT_EQ(out, expected) << c.gap;
    for (std::size_t i = 3; i < out.size(); i += 3) EXPECT_GT(out[i].x, out[i - 3].x) << c.gap;
  }
}

TEST(CTaperedMotifs, CountFormFindsTheGapForExactlyThatMany) {
  CTaperedMotifs engine = StraightColumn();
  Points out;
  // Too many at gap 0, too few at 100 / 2: bisection finds 12.5.
  engine.GetTaperedMotifs(3, out);
  EXPECT_EQ(out, Tents({0, 33, 80}));
  // Too few at gap 0: gaps of -1, -3 and -7.
  engine.GetTaperedMotifs(7, out);
  EXPECT_EQ(out, Tents({0, 13, 26, 39, 53, 66, 80}));
  engine.GetTaperedMotifs(1, out);
  EXPECT_EQ(out, Tents({0}));
  engine.GetTaperedMotifs(5, out);
  EXPECT_EQ(out, Tents({0, 20, 40, 60, 80}));
}

TEST(CTaperedMotifs, FixedWidthLongerThanTheCentreStretchesOneCopyOverIt) {
  CTaperedMotifs engine = StraightColumn();
  engine.proportional = false;  // fixed width 150 by default
  Points out;
  engine.GetTaperedMotifs(0.0, out);
  EXPECT_EQ(out, (Points{{0, 20}, {50, 0}, {100, 20}}));
  engine.GetTaperedMotifs(4, out);
  EXPECT_EQ(out, (Points{{0, 20}, {50, 0}, {100, 20}}));
}

TEST(CTaperedMotifs, FixedWidthGapFormSpreadsCopiesToEndAtTheEndStart) {
  CTaperedMotifs engine = StraightColumn();
  engine.proportional = false;
  engine.fitToLine = true;
  Points out;
  // A centre shorter than fw plus the gap: one copy at the end start e = 101 - 90.
  engine.fixedWidth = 90;
  engine.GetTaperedMotifs(20.0, out);
  EXPECT_EQ(out, (Points{{11, 20}, {56, 0}, {100, 20}}));

  // Starts 0, 40, 80 a step of 40 apart; e = 71, so the middle one moves back by
  // 1 * (71 - 80) / 2.
  engine.fixedWidth = 30;
  engine.GetTaperedMotifs(10.0, out);
  EXPECT_EQ(out, (Points{{0, 20}, {15, 0}, {30, 20}, {36, 20}, {51, 0}, {66, 20},
                         {71, 20}, {86, 0}, {100, 20}}));

  // A step of no length would never move on: the copy at e only.
  engine.GetTaperedMotifs(-30.0, out);
  EXPECT_EQ(out, (Points{{71, 20}, {86, 0}, {100, 20}}));
}

TEST(CTaperedMotifs, FixedWidthCountFormSpacesCopiesEvenly) {
  CTaperedMotifs engine = StraightColumn();
  engine.proportional = false;
  engine.fitToLine = true;
  engine.fixedWidth = 30;
  Points out;
  // (100 - 20 * 30 / 20) / (3 - 1) = 35 apart.
  engine.GetTaperedMotifs(3, out);
  EXPECT_EQ(out, (Points{{0, 20}, {15, 0}, {30, 20}, {35, 20}, {50, 0}, {65, 20},
                         {70, 20}, {85, 0}, {100, 20}}));
  // One copy has no spacing: only the copy at the start.
  engine.GetTaperedMotifs(1, out);
  EXPECT_EQ(out, (Points{{0, 20}, {15, 0}, {30, 20}}));
}

TEST(CTaperedMotifs, TripleStitchSewsEachStepThreeTimes) {
  CTaperedMotifs engine = StraightColumn();
  engine.stitchLength = 8;
  Points single;
  engine.GetTaperedMotifs(1, single);
  ASSERT_GT(single.size(), 3u);
  engine.tripleStitch = true;
  Points triple;
  engine.GetTaperedMotifs(1, triple);
  ASSERT_EQ(triple.size(), 3 * (single.size() - 1) + 1);
  EXPECT_EQ(triple[0], single[0]);
  for (std::size_t i = 1; i < single.size(); ++i) {
    EXPECT_EQ(triple[3 * i - 2], single[i]);
    EXPECT_EQ(triple[3 * i - 1], single[i - 1]);
    EXPECT_EQ(triple[3 * i], single[i]);
  }
}

TEST(CTaperedMotifs, ReverseAndMirrorTurnTheMotifAndKeepEachPointsKind) {
  const Points motif{{0, 0}, {5, -20}, {12, -10}, {20, 0}};
  const std::vector<int> kinds{1, 0, 1, 2};
  CTaperedMotifs engine;
  engine.SetMotif(motif, kinds, true, false);
  EXPECT_EQ(engine.motifPoints, (Points{{0, 0}, {8, -10}, {15, -20}, {20, 0}}));
  EXPECT_EQ(engine.motifKinds, (std::vector<int>{2, 1, 0, 1}));
  EXPECT_EQ(engine.motifBox, (RectI{0, -20, 20, 0}));

  engine.SetMotif(motif, kinds, false, true);
  EXPECT_EQ(engine.motifPoints, (Points{{0, -20}, {5, 0}, {12, -10}, {20, -20}}));
  EXPECT_EQ(engine.motifKinds, kinds);

  engine.SetMotif(motif, kinds, true, true);
  EXPECT_EQ(engine.motifPoints, (Points{{0, -20}, {8, -10}, {15, 0}, {20, -20}}));
}

TEST(CTaperedMotifs, MotifBaseLineIsLevelledFirst) {
  CTaperedMotifs engine;
  engine.motifPoints = {{0, 0}, {5, 5}, {6, 8}};
  EXPECT_TRUE(engine.VerifyMotifPoints());
  EXPECT_EQ(engine.motifPoints, (Points{{0, 0}, {7, -1}, {10, 0}}));

  engine.motifPoints = {{3, 3}, {9, 1}, {3, 3}};
  EXPECT_FALSE(engine.VerifyMotifPoints());
  engine.motifPoints = {{3, 3}};
  EXPECT_FALSE(engine.VerifyMotifPoints());
}

TEST(CTaperedMotifs, UnusableMotifOrSettingsProduceNothing) {
  const Points untouched{{9, 9}};
  struct Case {
    const char* name;
    Points motif;
    bool byCount;
    int count;
  };
  const Case cases[] = {
      {"first point equal to the last", {{0, 0}, {10, -20}, {0, 0}}, false, 0},
      {"one point", {{0, 0}}, false, 0},
      {"box without width (levelled from upright)", {{0, 0}, {0, -20}}, false, 0},
      {"box without height", {{0, 0}, {10, 0}, {20, 0}}, true, 3},
      {"count 0", kTent, true, 0},
      {"negative count", kTent, true, -4},
  };
  for (const Case& c : cases) {
    CTaperedMotifs engine = StraightColumn(c.motif);
    Points out = untouched;
    if (c.byCount)
      engine.GetTaperedMotifs(c.count, out);
    else
      engine.GetTaperedMotifs(0.0, out);
    EXPECT_EQ(out, untouched) << c.name;
  }

  CTaperedMotifs noColumn;
  noColumn.SetMotif(kTent, {1, 1, 1}, false, false);
  Points out = untouched;
  noColumn.GetTaperedMotifs(0.0, out);
  EXPECT_EQ(out, untouched);

  // A column without a centre only clears the output.
  CTaperedMotifs oneRung = StraightColumn();
  oneRung.columnPoints.resize(2);
  oneRung.GetTaperedMotifs(3, out);
  EXPECT_TRUE(out.empty());
}

TEST(CTaperedMotifs, CopiesBendAlongACurvedColumnWithinItsRails) {
  CTaperedMotifs engine;
  for (int r = 0; r <= 6; ++r) {
    const double angle = r * 3.14159265 / 10;
    engine.columnPoints.push_back({static_cast<int>(std::lround(300 * std::cos(angle))),
                                   static_cast<int>(std::lround(300 * std::sin(angle)))});
    // The inner rail narrows the column from 60 to 12.
    engine.columnPoints.push_back({static_cast<int>(std::lround((240 + 8 * r) * std::cos(angle))),
                                   static_cast<int>(std::lround((240 + 8 * r) * std::sin(angle)))});
  }
  engine.columnKinds.assign(engine.columnPoints.size(), 0);
  engine.SetMotif(kTent, {1, 1, 1}, false, false);
  engine.stitchLength = 1000;
  engine.fitToLine = true;
  for (int count : {2, 5, 9}) {
    Points out;
    engine.GetTaperedMotifs(count, out);
    ASSERT_EQ(out.size(), 3u * static_cast<unsigned>(count)) << count;
    for (const PointI& p : out) {
      const double r = std::hypot(p.x, p.y);
      EXPECT_GE(r, 239.0) << count;
      EXPECT_LE(r, 301.0) << count;
    }
    // Copies follow one another along the column.
    for (std::size_t i = 3; i < out.size(); i += 3)
      EXPECT_LT(std::atan2(out[i - 3].y, out[i - 3].x), std::atan2(out[i].y, out[i].x)) << count;
  }
}

TEST(CTaperedMotifs, LocateIndexOnCentreLine) {
  const Points centre{{0, 0}, {1, 0}, {2, 1}, {3, 2}, {3, 2}, {4, 2}};
  const struct {
    int start;
    double distance;
    int index;
  } cases[] = {
      {0, 0.0, 0},       {3, 0.0, 3},      {0, 1.0, 1},     {0, 1.5, 2},
      {0, 2.5, 3},       {0, 3.9, 5},      {1, 100.0, 5},   {5, -1.0, 4},
      {5, -1.2, 2},      {5, -100.0, 0},   {-1, 1.0, -1},   {6, 1.0, -1},
      {2, std::nan(""), -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CTaperedMotifs::LocateIndexOnCentreLine(centre, c.start, c.distance), c.index)
        << "from " << c.start << " by " << c.distance;
}

TEST(CTaperedMotifs, RotatePointAndFlipTest) {
  EXPECT_EQ(CTaperedMotifs::RotatePoint({10, 0}, 1.0, 0.0), (PointI{0, 10}));
  EXPECT_EQ(CTaperedMotifs::RotatePoint({3, 4}, -0.8, 0.6), (PointI{5, 0}));
  EXPECT_FALSE(CTaperedMotifs::UseFlipMotif({0, 0}, {0, 20}, {0, 0}, {20, 0}));
  EXPECT_TRUE(CTaperedMotifs::UseFlipMotif({0, 20}, {0, 0}, {0, 0}, {20, 0}));
}

}  // namespace tapered_motifs_test
