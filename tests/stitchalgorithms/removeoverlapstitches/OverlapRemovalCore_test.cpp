/*
 * Checks the building blocks of overlap removal on small images and coordinates whose results can
 * be worked out by hand. The thin test writes to the image it is given, turning accounted cells
 * from 1 to 2, so several tests count cell values after the call to see how far it got. The mask,
 * segment and growth tests go to the limits of int, where plain 32-bit arithmetic would overflow.
 * The last test follows progress values through to a recording sink.
 */
#include "stitchalgorithms/removeoverlapstitches/OverlapRemovalCore.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "stitchalgorithms/removeoverlapstitches/OverlapTestSupport.h"

namespace overlap_removal_core_test {

using namespace KyvSoftware::StitchAlgorithms::OverlapRemoval;
using KyvSoftware::StitchAlgorithms::OverlapTesting::CountOf;
using KyvSoftware::StitchAlgorithms::OverlapTesting::Image;

namespace {

TEST(OverlapThinTest, KnownImages) {
  struct Case {
    std::string name;
    int width, height;
    RectI block;
    bool thin;
  };
  // Right and bottom edges are exclusive: {3, 4, 15, 204} fills 12 columns and 200 rows.
  const Case cases[] = {
      {"4 x 4 block", 30, 30, {5, 5, 9, 9}, true},
      {"12 x 200 block", 20, 210, {3, 4, 15, 204}, true},
      {"empty image", 40, 40, {0, 0, 0, 0}, true},
      {"20 x 20 block", 40, 40, {10, 10, 30, 30}, false},
      {"100 x 100 block", 120, 120, {10, 10, 110, 110}, false},
  };
  for (const Case& c : cases) {
    Image image(c.width, c.height);
    image.Fill(c.block);
    EXPECT_EQ(FastTestThinImage(image.cells, image.Size(), kThinLength, kWideLength), c.thin)
        << c.name;
  }
}

TEST(OverlapThinTest, TheWideBlockEndsTheTestInItsEightyThirdRow) {
  // Each row also holds a thin run to the right of the block, marked as the row is
  // passed; rows after the one that decides stay unmarked.
  Image image(200, 120);
  // The wide block lies left of the thin run. In the deciding row the run is still unmarked, which
  // leaves 82 rows of 4 marked cells, 328 in all; the block's own cells are not marked.
  image.Fill({0, 10, 100, 110});
  image.Fill({150, 10, 154, 110});
  EXPECT_FALSE(FastTestThinImage(image.cells, image.Size(), 15, 80));
  EXPECT_EQ(CountOf(image.cells, 2), 82 * 4);
}

TEST(OverlapThinTest, AccountedCellsAreMarked) {
  Image image(20, 20);
  image.Fill({2, 2, 6, 6});
  EXPECT_TRUE(FastTestThinImage(image.cells, image.Size(), 15, 80));
  EXPECT_EQ(CountOf(image.cells, 2), 16);
  EXPECT_EQ(CountOf(image.cells, 1), 0);
}

TEST(OverlapThinTest, ColumnsAndDiagonalsAccountForWhatRowsLeave) {
  // A 16 x 2 bar under a thin band: its rows are not thin, its columns are.
  Image bar(60, 60);
  // Beneath the band the bar makes columns 20 to 35 four cells high, while the other columns are
  // two high.
  bar.Fill({0, 10, 60, 12}).Fill({20, 12, 36, 14});
  EXPECT_TRUE(FastTestThinImage(bar.cells, bar.Size(), 15, 80));
  EXPECT_EQ(CountOf(bar.cells, 1), 0);

  // A staircase band 16 cells across rows and columns but about 8 along its anti-diagonals,
  // beside a long thin band that makes it less than half of the set cells.
  Image stairs(520, 80);
  // The staircase has 50 rows of 16, 800 cells, against 1000 in the band: 800 of 1800 is under
  // half.
  for (int i = 0; i < 50; ++i) stairs.Fill({i + 10, i, i + 26, i + 1});
  stairs.Fill({0, 70, 500, 72});
  EXPECT_TRUE(FastTestThinImage(stairs.cells, stairs.Size(), 15, 80));

  // Alone, the staircase survives the rows and columns whole: more than half, not thin.
  Image alone(80, 60);
  for (int i = 0; i < 50; ++i) alone.Fill({i + 10, i, i + 26, i + 1});
  EXPECT_FALSE(FastTestThinImage(alone.cells, alone.Size(), 15, 80));
}

TEST(OverlapMasks, IntersectionIsCellwise) {
  std::vector<int> out;
  // The last pair, 2 and 1, gives 0: being nonzero in both masks is not enough.
  IntersectTwoMasks({3, 2}, {1, 1, 0, 0, 1, 2}, {1, 0, 1, 0, 1, 1}, out);
  EXPECT_EQ(out, (std::vector<int>{1, 0, 0, 0, 1, 0}));
}

TEST(OverlapMasks, ThreadWidthsByIndex) {
  const int expected[] = {6, 6, 6, 5, 5, 4, 4, 3, 3};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ThreadWidthOfIndex(i), expected[i]) << i;
  // Indexes beyond the table, on either side, fall back to width 4.
  for (const long long index : {9LL, 40LL, 255LL, -1LL, LLONG_MIN})
    EXPECT_EQ(ThreadWidthOfIndex(index), 4) << index;
}

TEST(OverlapMasks, LongCutworkStitchIsLongerThanSixty) {
  EXPECT_FALSE(IsLongCutworkStitch({0, 0}, {60, 0}));
  EXPECT_TRUE(IsLongCutworkStitch({0, 0}, {61, 0}));
  EXPECT_FALSE(IsLongCutworkStitch({0, 0}, {36, 48}));  // exactly 60
  // This distance is 2^32 - 1, so the difference has to be taken in a type wider than int.
  EXPECT_TRUE(IsLongCutworkStitch({INT_MIN, 0}, {INT_MAX, 0}));
}

TEST(OverlapMasks, SegmentsCertainlyOutsideTheRectangle) {
  const RectI rect{0, 0, 100, 100};
  struct Case {
    PointI a, b;
    bool outside;
    const char* name;
  };
  // True is a firm answer, while false may also cover a segment that merely touches: (90, -10) to
  // (110, 10) meets the rectangle only at its corner (100, 0). Column 100 is already past the last
  // pixel column, yet the segment joining both corners there still gives false.
  const Case cases[] = {
      {{-50, 5}, {-10, 50}, true, "wholly left"},
      {{10, -5}, {90, -50}, true, "wholly above"},
      {{101, 5}, {150, 50}, true, "wholly right"},
      {{10, 101}, {90, 150}, true, "wholly below"},
      {{-10, 50}, {110, 50}, false, "crossing without an end inside"},
      {{50, -10}, {50, 110}, false, "crossing downwards"},
      {{-10, 5}, {5, -10}, true, "passing the corner outside"},
      {{-10, 20}, {20, -10}, false, "cutting the corner"},
      {{90, -10}, {110, 10}, false, "cutting the other corner"},
      {{50, 50}, {500, 500}, false, "one end inside"},
      {{100, 0}, {100, 100}, false, "along the right edge from corner to corner"},
      {{100, 50}, {100, 60}, true, "on the right edge, past the last column"},
  };
  for (const Case& c : cases) EXPECT_EQ(StrictLineOutsideRect(c.a, c.b, rect), c.outside) << c.name;
}

TEST(OverlapMasks, NoMaskAboveSixtyFourMillionPixels) {
  // 8000 x 8000 is exactly 64,000,000 and allowed; one more row is refused.
  EXPECT_NE(MakeClearMask({0, 0, 8000, 8000}), nullptr);
  EXPECT_EQ(MakeClearMask({0, 0, 8000, 8001}), nullptr);
  EXPECT_EQ(MakeClearMask({INT_MIN, INT_MIN, INT_MAX, INT_MAX}), nullptr);
  EXPECT_EQ(MakeClearMask({10, 0, 9, 5}), nullptr);
  // No rows means no pixels, but the width does not fit an int, so this is refused, unlike the
  // empty mask below.
  EXPECT_EQ(MakeClearMask({INT_MIN, 5, INT_MAX, 5}), nullptr);
  const auto empty = MakeClearMask({0, 5, 100, 5});
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->bits.size(), 0u);
}

TEST(OverlapMasks, GrowingStaysWithinThirtyTwoBits) {
  RectI grown{};
  ASSERT_TRUE(GrowRect({0, 0, 10, 10}, 5, grown));
  EXPECT_EQ(grown, (RectI{-5, -5, 15, 15}));
  // INT_MIN + 2 - 5 and INT_MAX - 2 + 5 both leave the int range, so growing reports failure
  // instead of wrapping.
  EXPECT_FALSE(GrowRect({INT_MIN + 2, 0, 10, 10}, 5, grown));
  EXPECT_FALSE(GrowRect({0, 0, INT_MAX - 2, 10}, 5, grown));
}

TEST(OverlapMasks, APainterDrawsAFarSegmentOnlyWhereItCrossesTheMask) {
  auto mask = MakeClearMask({0, 0, 100, 100});
  ASSERT_NE(mask, nullptr);
  // The segment is 4,000,000,000 long, more than an int holds, and must still reach both edge
  // columns of row 50.
  CoveragePainter painter(*mask, {0, 0, 100, 100}, {-2000000000, 50});
  painter.SegmentTo({2000000000, 50}, true);
  EXPECT_EQ(mask->GetPixel(0, 50), 1);
  EXPECT_EQ(mask->GetPixel(99, 50), 1);
  EXPECT_EQ(mask->GetPixel(50, 40), 0);
}

TEST(OverlapProgressReports, PercentsGoStraightToTheSinkWithStatusAtHundred) {
  struct Sink : KyvSoftware::ISubThreadProgress {
    std::vector<int> seen;
    void ReportPercent(std::int32_t p) override { seen.push_back(p); }
  } sink;
  const OverlapProgress progress(&sink);
  // The block starts at 0.5 and spans 0.25, so 0.1 of it is 0.525, reported as 53. Repeated values
  // are passed on, and a null block reports nothing.
  const KyvSoftware::ProgressBlock block{0.5, 0.25};
  progress.AssignProgressPosition(&block, 0.0);
  progress.AssignProgressPosition(&block, 0.0);
  progress.AssignProgressPosition(&block, 0.1);
  progress.AssignProgressPosition(nullptr, 0.5);
  EXPECT_EQ(sink.status, 0);
  progress.ReportProgress(100);
  EXPECT_EQ(sink.seen, (std::vector<int>{50, 50, 53, 100}));
  EXPECT_EQ(sink.status, 2);
  OverlapProgress(nullptr).ReportProgress(100);  // no sink: nothing
}

}  // namespace

}  // namespace overlap_removal_core_test
