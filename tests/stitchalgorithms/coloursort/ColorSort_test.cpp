/*
 * Checks the colour sort for classic designs: which threads count as one colour, which blocks may
 * pass each other, and what the rebuilt design and the trace on stderr look like. Tests use
 * ColourSortDesign when the result is enough, and keep a CColorSort worker when they also ask for
 * its overlaps, counters or list helpers. Those questions come after the sort, because that call
 * gives the worker its blocks. Where the trace is captured, the capture starts before the sort and
 * is collected after it.
 */
#include "stitchalgorithms/coloursort/ColorSort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stitchalgorithms/ClassicStitchTestSupport.h"
#include "stitchalgorithms/RecordingSink.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/ColourDataEx.h"

namespace color_sort_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchAlgorithms::ClassicTesting;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::StitchAlgorithms::CColorSort;
using KyvSoftware::StitchAlgorithms::ColourSortDesign;
using KyvSoftware::StitchAlgorithms::Testing::RecordingSink;

namespace {

std::vector<std::string> Codes(const IDesign& d) {
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < d.GetColourCount(); ++i)
    codes.push_back(ColourDataText(d.GetColour(i).code));
  return codes;
}

// A block of the thread: its colour change at the first point, stitches at the others.
void AddBlock(CSimpleDesign& d, const std::string& code, std::initializer_list<PointI> points,
              std::uint8_t type = kAbsStitchNormal) {
  // The list must hold at least one point: the first is read unchecked for the colour change, and
  // the loop starts at the second.
  auto p = points.begin();
  d.AddColourStitch(Thread(code), *p, false);
  // Taken after the record is added, so it is the index of the new one.
  const auto colour = static_cast<std::int32_t>(d.GetColourCount()) - 1;
  for (++p; p != points.end(); ++p) d.AddStitch(CAbsStitch(*p, colour, type));
}

// A, B, A, where B lies apart from both A blocks; the second A block begins at secondAt.
CSimpleDesign ApartABA(int secondAt) {
  CSimpleDesign d;
  AddBlock(d, "A", {{0, 0}, {10, 0}, {20, 0}});
  AddBlock(d, "B", {{0, 100}, {10, 100}, {20, 100}});
  AddBlock(d, "A", {{secondAt, 0}, {secondAt + 10, 0}, {secondAt + 20, 0}});
  return d;
}

const char kSameCount[] = "\r\nSame colour count are obtained for new and legacy method.\n";

}  // namespace

TEST(ClassicThreadMatch, RunsMaterialAndWeightAlwaysIdentityOnlyWhenAsked) {
  const ColourData a =
      ColourDataEx(10, 20, 30, kCd_Weight40, kCd_MaterialRayon, "Maker", "100", "Red");
  struct Case {
    const char* label;
    ColourData b;
    bool withIdentity, withoutIdentity;
  };
  // The order of the assignments below matters: two variants are copied from twoRuns once its
  // second run is set, so each differs from it in one field.
  ColourData twoRuns = a, twoRunsOtherLength = a, twoRunsBlended = a, oneRunOtherLength = a;
  twoRuns.count = 2;
  twoRuns.colours[1] = 0x405060;
  twoRuns.lengths[1] = 3;
  twoRunsOtherLength = twoRuns;
  twoRunsOtherLength.lengths[1] = 4;
  twoRunsBlended = twoRuns;
  twoRunsBlended.blended = true;
  oneRunOtherLength.lengths[0] = 9;
  // Maker and code decide just when identity is asked for, the name in neither case, and colour,
  // weight and material in both. The length of a single run is ignored.
  const Case cases[] = {
      {"same", a, true, true},
      {"another name",
       ColourDataEx(10, 20, 30, kCd_Weight40, kCd_MaterialRayon, "Maker", "100", "Rot"), true,
       true},
      {"another maker",
       ColourDataEx(10, 20, 30, kCd_Weight40, kCd_MaterialRayon, "Other", "100", "Red"), false,
       true},
      {"another code",
       ColourDataEx(10, 20, 30, kCd_Weight40, kCd_MaterialRayon, "Maker", "101", "Red"), false,
       true},
      {"same code, another colour",
       ColourDataEx(11, 20, 30, kCd_Weight40, kCd_MaterialRayon, "Maker", "100", "Red"), false,
       false},
      {"another weight",
       ColourDataEx(10, 20, 30, kCd_Weight30, kCd_MaterialRayon, "Maker", "100", "Red"), false,
       false},
      {"another material",
       ColourDataEx(10, 20, 30, kCd_Weight40, kCd_MaterialPolyester, "Maker", "100", "Red"), false,
       false},
      {"one run of another length", oneRunOtherLength, true, true},
      {"two runs against one", twoRuns, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsThreadMatch(a, c.b, true), c.withIdentity) << c.label;
    EXPECT_EQ(IsThreadMatch(a, c.b, false), c.withoutIdentity) << c.label;
  }
  // With two runs the lengths and the blend count too.
  EXPECT_TRUE(IsThreadMatch(twoRuns, twoRuns, true));
  EXPECT_FALSE(IsThreadMatch(twoRuns, twoRunsOtherLength, true));
  EXPECT_FALSE(IsThreadMatch(twoRuns, twoRunsBlended, true));
}

TEST(ClassicColourSort, SeparatedBlocksJoinAndEachBlocksFirstMoveIsHidden) {
  // A gap of 4.0 is closed by a stitch; a longer one takes a trim and a hidden move. The
  // first stitch away from a block's start is not shown.
  CSimpleDesign near = ApartABA(24);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ColourSortDesign(&near, nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kSameCount);
  // The third number is the colour index, renumbered to the new order: B is 0 and A is 1. The
  // second A block now starts with a shown stitch at (24, 0), yet its first move, to (34, 0), is
  // still hidden.
  std::vector<S> expected{CC(0, 100, 0), N(10, 100, 0, false), N(20, 100, 0),
                          CC(0, 0, 1),   N(10, 0, 1, false),   N(20, 0, 1),
                          N(24, 0, 1),   N(34, 0, 1, false),   N(44, 0, 1)};
  EXPECT_EQ(Of(near), expected);
  EXPECT_EQ(Codes(near), (std::vector<std::string>{"B", "A"}));

  CSimpleDesign far = ApartABA(25);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ColourSortDesign(&far, nullptr));
  // The text is not needed, but the capture must be closed, as gtest allows one stderr capture at
  // a time.
  testing::internal::GetCapturedStderr();
  // Two hidden stitches follow the trim: (25, 0) crosses the gap, and (35, 0) is the first move
  // away from the block's start.
  expected = {CC(0, 100, 0),      N(10, 100, 0, false), N(20, 100, 0),  CC(0, 0, 1),
              N(10, 0, 1, false), N(20, 0, 1),          Trim(20, 0, 1), N(25, 0, 1, false),
              N(35, 0, 1, false), N(45, 0, 1)};
  EXPECT_EQ(Of(far), expected);
}

TEST(ClassicColourSort, TheTrimAfterABlockEndingInJumpsGoesBeforeTheJumps) {
  CSimpleDesign d;
  AddBlock(d, "A", {{0, 0}, {10, 0}, {20, 0}});
  // Added before B, so the jumps extend the first A block, which then ends at (40, 0).
  d.AddStitch(CAbsStitch({30, 0}, 0, kAbsStitchJump));
  d.AddStitch(CAbsStitch({40, 0}, 0, kAbsStitchJump));
  AddBlock(d, "B", {{0, 100}, {10, 100}, {20, 100}});
  AddBlock(d, "A", {{100, 0}, {110, 0}, {120, 0}});
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ColourSortDesign(&d, nullptr));
  testing::internal::GetCapturedStderr();
  // The trim sits at (20, 0), the last position before the jumps. The second A block's start at
  // (100, 0) stays shown, unlike (25, 0) in the test above.
  const std::vector<S> expected{CC(0, 100, 0),  N(10, 100, 0, false), N(20, 100, 0),
                                CC(0, 0, 1),    N(10, 0, 1, false),   N(20, 0, 1),
                                Trim(20, 0, 1), J(30, 0, 1),          J(40, 0, 1),
                                N(100, 0, 1),   N(110, 0, 1, false),  N(120, 0, 1)};
  EXPECT_EQ(Of(d), expected);
}

TEST(ClassicColourSort, OnlyShownPlainStitchesOverlap) {
  struct Case {
    const char* label;
    std::uint8_t type;
    std::uint8_t visible;
    bool overlap;
  } cases[] = {
      {"shown stitch", kAbsStitchNormal, 1, true},
      {"hidden stitch", kAbsStitchNormal, 0, false},
      {"shown jump", kAbsStitchJump, 1, false},
      {"trim", kAbsStitchTrim, 1, false},
  };
  for (const Case& c : cases) {
    CSimpleDesign d;
    AddBlock(d, "A", {{0, 0}, {10, 0}, {20, 0}});
    // Built by hand because AddBlock takes no visibility. The one move, to (15, 10), crosses the
    // first A block between 10 and 20, so type and visibility alone decide the overlap.
    d.AddColourStitch(Thread("B"), PointI{15, -10}, false);
    d.AddStitch(CAbsStitch({15, 10}, 1, c.type, 0, c.visible));
    AddBlock(d, "A", {{100, 0}, {110, 0}, {120, 0}});
    CColorSort worker;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(worker.ColourSortDesign(d, nullptr)) << c.label;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(worker.OverlapBlock(0, 1), c.overlap) << c.label;
  }
}

TEST(ClassicColourSort, BothTracesAreWritten) {
  // X once; Y twice with Z crossing both Y blocks: nothing moves, and fixing (Y2, Z) fixes
  // (Y2, Y1) through Z without geometry.
  CSimpleDesign d;
  AddBlock(d, "X", {{0, 200}, {10, 200}});
  AddBlock(d, "Y", {{0, 0}, {10, 0}, {20, 0}});
  // Blocks are numbered X 0, Y 1, Z 2, Y 3. Z cuts the first Y at x = 15 and the second at x =
  // 115, so neither can pass it.
  AddBlock(d, "Z", {{15, -10}, {15, 10}, {115, 10}, {115, -10}});
  AddBlock(d, "Y", {{100, 0}, {110, 0}, {120, 0}});
  const std::vector<S> before = Of(d);
  testing::internal::CaptureStderr();
  {
    // The worker's scope closes before the text is collected, so output from its destructor would
    // be captured too.
    CColorSort worker;
    EXPECT_TRUE(worker.ColourSortDesign(d, nullptr));
    EXPECT_EQ(worker.OverlapTable().SpreadCount(), 1u);
    // The two Y blocks lie 80 apart and do not touch; their cell is set through Z, which is the
    // one spread relation counted.
    EXPECT_EQ(worker.OverlapTable().CellAt(3, 1), 1);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string(kSameCount) +
                "\r\nOverlap relations set by other overlap relations: 1 out of 6 .\r\n");
  // Rebuilt in the same order: only the first moves of the blocks are hidden.
  std::vector<S> after = Of(d);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[1], N(10, 200, 0, false));
  EXPECT_EQ(after[4], N(20, 0, 1));
  EXPECT_EQ(after[5], CC(15, -10, 2));
  EXPECT_EQ(Codes(d), (std::vector<std::string>{"X", "Y", "Z", "Y"}));
}

TEST(ClassicColourSort, ABlockOfOnlyItsColourChangeIsDroppedWithItsRecord) {
  CSimpleDesign d = ApartABA(24);
  d.AddColourStitch(Thread("C"), PointI{500, 500}, false);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ColourSortDesign(&d, nullptr));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Codes(d), (std::vector<std::string>{"B", "A"}));
  // Ten stitches go in. C's colour change is dropped, and the gap of 4 between the A blocks adds
  // no trim.
  EXPECT_EQ(d.GetStitchCount(), 9u);
}

TEST(ClassicColourSort, DesignsWhoseBlocksLackRecordsAreLeftAsTheyCame) {
  // The first stitch is no colour change.
  CSimpleDesign noColourFirst;
  // No record exists yet, hence colour -1: the stitch comes before the first block.
  noColourFirst.AddStitch(CAbsStitch({0, 0}, -1, kAbsStitchNormal));
  AddBlock(noColourFirst, "A", {{0, 0}, {10, 0}});
  AddBlock(noColourFirst, "B", {{0, 100}, {10, 100}});
  AddBlock(noColourFirst, "A", {{30, 0}, {40, 0}});
  // More colour changes than records.
  CSimpleDesign fewRecords = ApartABA(30);
  // AddStitch brings no record with it, which leaves four colour changes against three records.
  fewRecords.AddStitch(CAbsStitch({0, 300}, 3, kAbsStitchColourChange));
  fewRecords.AddStitch(CAbsStitch({10, 300}, 3, kAbsStitchNormal));
  for (CSimpleDesign* d : {&noColourFirst, &fewRecords}) {
    const std::vector<S> before = Of(*d);
    const std::vector<std::string> codes = Codes(*d);
    RecordingSink sink;
    EXPECT_TRUE(ColourSortDesign(d, &sink));
    EXPECT_EQ(Of(*d), before);
    EXPECT_EQ(Codes(*d), codes);
    // Progress goes from 10 straight to 100: the sort ends without a search or a rebuild and still
    // counts as a success.
    EXPECT_EQ(sink.percents, (std::vector<int>{10, 100}));
  }
  EXPECT_FALSE(ColourSortDesign(nullptr, nullptr));
}

TEST(ClassicColourSort, AStopLeavesTheDesignAndStillTracesTheSearch) {
  CSimpleDesign d = ApartABA(30);
  const std::vector<S> before = Of(d);
  RecordingSink sink(2);  // the first question passes, the search's are stopped
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ColourSortDesign(&d, &sink));
  // The trace appears although the search was stopped. Progress ends at 30, and the design has not
  // been rebuilt.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kSameCount);
  EXPECT_EQ(sink.status, 1);
  EXPECT_EQ(Of(d), before);
  EXPECT_EQ(sink.percents, (std::vector<int>{10, 20, 30}));
}

TEST(ClassicColourSort, TheEarlierSearchMovesWholeRuns) {
  CSimpleDesign d;
  AddBlock(d, "A", {{0, 0}, {10, 0}});
  AddBlock(d, "A", {{0, 20}, {10, 20}});
  AddBlock(d, "B", {{0, 100}, {10, 100}});
  AddBlock(d, "A", {{0, 40}, {10, 40}});
  CColorSort worker;
  testing::internal::CaptureStderr();
  // Run to give the worker its block colours: 0, 1 and 3 are A, 2 is B. The numbers below mean the
  // blocks as added, not the sorted design.
  worker.ColourSortDesign(d, nullptr);
  testing::internal::GetCapturedStderr();
  CColorSort::OrderList list{0, 1, 2, 3};
  const auto at = [&list](int i) { return std::next(list.begin(), i); };
  // Blocks 0 and 1 count as one run here, so the next A is 3 and not the neighbour 1. The join
  // below likewise takes block 1 along with 0.
  EXPECT_EQ(worker.NextColFromListLegacy(list, at(0)), at(3));
  EXPECT_EQ(worker.NextColFromListLegacy(list, at(3)), list.end());
  worker.JoinLeftToRightLegacy(list, at(0), at(3));
  EXPECT_EQ(list, (CColorSort::OrderList{2, 0, 1, 3}));
  list = {0, 1, 2, 3};
  // Fetched after the list is refilled, since the assignment may invalidate earlier entries. Block
  // 3 then goes behind block 1, the end of the run starting at 0.
  CColorSort::Entry last = at(3);
  worker.JoinRightToLeftLegacy(list, at(0), last);
  EXPECT_EQ(list, (CColorSort::OrderList{0, 1, 3, 2}));
  EXPECT_EQ(*last, 3);
  // In colours the first order reads A B A A, three runs, and the second A A A B, two runs.
  EXPECT_EQ(worker.CountColourRuns({0, 2, 1, 3}), 3);
  EXPECT_EQ(worker.CountColourRuns({0, 1, 3, 2}), 2);
}

}  // namespace color_sort_test
