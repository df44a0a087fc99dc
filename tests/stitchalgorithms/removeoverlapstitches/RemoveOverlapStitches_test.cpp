/*
 * Checks the same removal of covered stitches on the classic design model, from masks through cut
 * lines to whole runs over lists of designs. Designs are passed as pointers and cut in place, so
 * positions are noted before a run and compared after it. Several rules differ from those of the
 * Zr4 model, and the expectations here pin them down: jumps are not coverage, islands stay when
 * holes are ignored, touching bounds are still cut, and appended stitches of the same thread go on
 * in the same colour.
 */
#include "stitchalgorithms/removeoverlapstitches/RemoveOverlapStitches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "maths/PlanarGeometry.h"
#include "stitchalgorithms/RecordingSink.h"
#include "stitchalgorithms/removeoverlapstitches/OverlapTestSupport.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/ColourDataEx.h"

namespace remove_overlap_stitches_test {

using namespace KyvSoftware;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::StitchAlgorithms::CRemoveOverlapStitches;
using KyvSoftware::StitchAlgorithms::RemoveOverlapStitches;
using KyvSoftware::StitchAlgorithms::OverlapTesting::FillRows;
using KyvSoftware::StitchAlgorithms::OverlapTesting::Image;
using KyvSoftware::StitchAlgorithms::OverlapTesting::PathPoint;
using KyvSoftware::StitchAlgorithms::Testing::RecordingSink;

namespace {

// The weight is a class from an enumeration, not the number printed on a spool, so the width tests
// can cast plain indexes to it.
ColourData Thread(Cd_ThreadWeight weight = kCd_Weight40, const std::string& maker = "Maker") {
  return ColourDataEx(10, 20, 30, weight, kCd_MaterialRayon, maker, "1", "one");
}

// As the first path point also places the colour start, the path must not be empty and the first
// position occurs twice. The last argument of CAbsStitch is the visible flag, 0 for the hidden
// moves that cross a hole.
std::unique_ptr<CSimpleDesign> Design(const std::vector<PathPoint>& path,
                                      const ColourData& thread = Thread()) {
  auto design = std::make_unique<CSimpleDesign>();
  design->AddColourStitch(thread, path.front().at, false);
  for (const PathPoint& p : path)
    design->AddStitch(CAbsStitch(p.at, 0, kAbsStitchNormal, 0, p.visible ? 1 : 0));
  return design;
}

// Two equal lists mean the same places in the same order; types, visibility and threads are not
// compared.
std::vector<PointI> PositionsOf(const CSimpleDesign& design) {
  std::vector<PointI> out;
  for (const CAbsStitch& s : design.Stitches()) out.push_back(s.position);
  return out;
}

bool Has(const CSimpleDesign& design, PointI p) {
  const auto& s = design.Stitches();
  return std::any_of(s.begin(), s.end(), [p](const CAbsStitch& a) { return a.position == p; });
}

// Counts visible normal stitches strictly inside the rectangle. Hidden moves across a covered area
// may remain after a cut, and they do not spoil a count of 0.
int CountInside(const CSimpleDesign& design, RectI open) {
  int n = 0;
  for (const CAbsStitch& s : design.Stitches())
    if (s.type == kAbsStitchNormal && s.visible && open.left < s.position.x &&
        s.position.x < open.right && open.top < s.position.y && s.position.y < open.bottom)
      ++n;
  return n;
}

// ---- Masks

TEST(RemoveOverlapClassicMasks, JumpsAreNeverCoverageAndHiddenOnesHideTheNextSegment) {
  struct Case {
    const char* name;
    CAbsStitch middle;
    bool firstDrawn, secondDrawn;
  };
  const Case cases[] = {
      {"stitch", CAbsStitch({50, 10}, 0, kAbsStitchNormal), true, true},
      {"jump", CAbsStitch({50, 10}, 0, kAbsStitchJump), false, true},
      {"hidden jump", CAbsStitch({50, 10}, 0, kAbsStitchJump, 0, 0), false, false},
      {"trim", CAbsStitch({50, 10}, 0, kAbsStitchTrim), true, false},
      {"hidden stitch", CAbsStitch({50, 10}, 0, kAbsStitchNormal, 0, 0), false, true},
      {"stop", CAbsStitch({50, 10}, 0, kAbsStitchStop), true, true},
  };
  for (const Case& c : cases) {
    CSimpleDesign design;
    design.AddColourStitch(Thread(), PointI{0, 10}, false);
    design.AddStitch(CAbsStitch({10, 10}, 0, kAbsStitchNormal));
    design.AddStitch(c.middle);
    design.AddStitch(CAbsStitch({90, 10}, 0, kAbsStitchNormal));
    auto mask = CRemoveOverlapStitches::CreateDesignMonoDrawing(&design, {0, 0, 100, 20});
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetPixel(30, 10), c.firstDrawn ? 1 : 0) << c.name;
    EXPECT_EQ(mask->GetPixel(70, 10), c.secondDrawn ? 1 : 0) << c.name;
  }
  // A design without stitches and a null design get the same answer, so callers need one test for
  // both.
  CSimpleDesign empty;
  EXPECT_EQ(CRemoveOverlapStitches::CreateDesignMonoDrawing(&empty, {0, 0, 10, 10}), nullptr);
  EXPECT_EQ(CRemoveOverlapStitches::CreateDesignMonoDrawing(nullptr, {0, 0, 10, 10}), nullptr);
}

// The match respects upper and lower case and needs the whole word, so "Cutwor" and "cutwork
// needle" fail. In the last case 33 letters and the 7 of the word make 40, and with 39 characters
// kept the word loses its final k. The drawing has to agree with the answer: a segment of 61 is
// missing for cutwork threads and present for the others, while one of 60 is drawn for both.
TEST(RemoveOverlapClassicMasks, CutworkByManufacturerText) {
  struct Case {
    std::string maker;
    bool cutwork;
  };
  const Case cases[] = {{"Cutwork", true},         {"Madeira Cutwork", true}, {"Cutwor", false},
                        {"cutwork needle", false}, {"", false},
                        {std::string(33, 'x') + "Cutwork", false}};  // past 39 characters
  for (const Case& c : cases) {
    const ColourData thread = Thread(kCd_Weight40, c.maker);
    EXPECT_EQ(CRemoveOverlapStitches::BlockIsCutwork(thread), c.cutwork) << c.maker;
    for (const int length : {60, 61}) {
      CSimpleDesign design;
      design.AddColourStitch(thread, PointI{0, 10}, false);
      design.AddStitch(CAbsStitch({length, 10}, 0, kAbsStitchNormal));
      auto mask = CRemoveOverlapStitches::CreateDesignMonoDrawing(&design, {-10, 0, 100, 20});
      ASSERT_NE(mask, nullptr);
      EXPECT_EQ(mask->GetPixel(30, 10), (length == 60 || !c.cutwork) ? 1 : 0) << c.maker << length;
    }
  }
  // A manufacturer field without a zero is read up to its 39th character.
  ColourData unterminated = Thread();
  std::fill(std::begin(unterminated.manufacturer), std::end(unterminated.manufacturer), 'C');
  EXPECT_FALSE(CRemoveOverlapStitches::BlockIsCutwork(unterminated));
}

// The nine classes from 0 to 8 have their widths in the table, from 6 down to 3. Values beyond
// either end, such as 9 and -1, give 4, so the class is checked at both ends before it picks a
// width.
TEST(RemoveOverlapClassicMasks, ThreadWidthByWeightClass) {
  const int expected[] = {6, 6, 6, 5, 5, 4, 4, 3, 3};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(CRemoveOverlapStitches::GetThreadWidth(Thread(static_cast<Cd_ThreadWeight>(i))),
              expected[i]);
  EXPECT_EQ(CRemoveOverlapStitches::GetThreadWidth(Thread(static_cast<Cd_ThreadWeight>(9))), 4);
  EXPECT_EQ(CRemoveOverlapStitches::GetThreadWidth(Thread(static_cast<Cd_ThreadWeight>(-1))), 4);
}

// ---- Cut lines

TEST(RemoveOverlapClassicCutlines, EveryOutlineAndHoleIsOneClosedPolygon) {
  Image ring(100, 100);
  ring.Fill({10, 10, 90, 90}).Fill({30, 30, 70, 70}, 0).Fill({45, 45, 55, 55});
  std::vector<PointI> points;
  std::vector<int> counts, outlines;
  CRemoveOverlapStitches::GetBorderPolygons(ring.cells.data(), ring.Size(), points, counts,
                                            outlines, true, 0);
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(outlines, (std::vector<int>{0, 2}));
  std::size_t offset = 0;
  for (const int count : counts) {
    ASSERT_GE(count, 4);
    EXPECT_EQ(points[offset], points[offset + count - 1]);
    offset += static_cast<std::size_t>(count);
  }
  // Without holes nothing is skipped: the island stays.
  CRemoveOverlapStitches::GetBorderPolygons(ring.cells.data(), ring.Size(), points, counts,
                                            outlines, false, 0);
  EXPECT_EQ(counts.size(), 2u);
  EXPECT_EQ(outlines, (std::vector<int>{0, 1}));
}

// The fill is centred on x = 150, so the right edge is expected at 300 minus the left: 98 goes
// with 202, 103 with 197 and 88 with 212. The 98 comes from the 4 wide thread, which reaches about
// 2 beyond the outermost stitches.
TEST(RemoveOverlapClassicCutlines, InsetsMoveTheCoverageInAndOut) {
  auto fill = Design(FillRows({100, 100, 200, 200}));
  std::vector<PointI> points;
  std::vector<int> counts, outlines;
  for (const auto& [inset, left] : {std::pair{0, 98}, std::pair{5, 103}, std::pair{-10, 88}}) {
    StitchAlgorithms::GetDesignCutlines(fill.get(), points, counts, outlines, inset, true);
    ASSERT_EQ(counts.size(), 1u) << inset;
    const RectI bounds = Maths::GetBoundingRectangle(points.data(), counts[0]);
    EXPECT_NEAR(bounds.left, left, 2) << inset;
    EXPECT_NEAR(bounds.right, 300 - left, 2) << inset;
  }
  // The lists still hold the polygon of the last inset, so this also shows that a null design
  // clears them.
  StitchAlgorithms::GetDesignCutlines(nullptr, points, counts, outlines, 0, true);
  EXPECT_TRUE(counts.empty());
}

// ---- Removal

TEST(RemoveOverlapClassic, AFillKeepsOnlyItsStitchesOutsideALaterFill) {
  const std::vector<PathPoint> path = FillRows({0, 0, 200, 200});
  auto first = Design(path);
  first->SetDesignNotes(L"first notes");
  auto second = Design(FillRows({100, 100, 300, 300}));
  const auto secondBefore = PositionsOf(*second);
  std::vector<IDesign*> designs{first.get(), second.get()};
  RecordingSink sink;
  EXPECT_TRUE(RemoveOverlapStitches(designs, true, false, 5, &sink));
  EXPECT_EQ(CountInside(*first, {106, 106, 300, 300}), 0);
  for (const PathPoint& p : path)
    if (p.at.x < 95 || p.at.y < 95) {
      EXPECT_TRUE(Has(*first, p.at)) << p.at.x << ',' << p.at.y;
    }
  EXPECT_EQ(PositionsOf(*second), secondBefore);
  EXPECT_EQ(first->GetDesignNotes(), L"first notes");
  EXPECT_EQ(sink.percents.back(), 100);
  EXPECT_EQ(sink.status, 2);
}

// Stitches outside the ring keep their place at the front, and those in its hole follow after
// them. firstInHole starts at the stitch count as a mark for "none found", and the limits stay 10
// away from the ring's edges so that stitches near a cut line do not blur the order.
TEST(RemoveOverlapClassic, StitchesInTheHoleOfACoveringRingComeLast) {
  const std::vector<PathPoint> path = FillRows({0, 0, 300, 300});
  auto fill = Design(path);
  auto ring = Design(FillRows({50, 50, 250, 250}, 2, 20, {100, 100, 200, 200}));
  std::vector<IDesign*> designs{fill.get(), ring.get()};
  EXPECT_TRUE(RemoveOverlapStitches(designs, false, false, 5, nullptr));
  EXPECT_EQ(CountInside(*fill, {60, 60, 240, 95}), 0);
  const auto& after = fill->Stitches();
  std::size_t lastOutside = 0, firstInHole = after.size();
  for (std::size_t i = 0; i < after.size(); ++i) {
    const PointI p = after[i].position;
    if (p.x < 40 || p.y < 40 || p.x > 260 || p.y > 260) lastOutside = i;
    if (110 < p.x && p.x < 190 && 110 < p.y && p.y < 190 && i < firstInHole) firstInHole = i;
  }
  ASSERT_LT(firstInHole, after.size());
  EXPECT_LT(lastOutside, firstInHole);
  // The same thread continues: no second colour.
  EXPECT_EQ(fill->GetColourCount(), 1u);
}

// The common rectangle from x = 100 to x = 100 has no width, which counts as thin, so the pair is
// dropped when thin overlaps are skipped. Otherwise it is cut: the second covers from about 98,
// growing by 10 takes that to about 88, and the first's stitches at x = 100 fall inside.
TEST(RemoveOverlapClassic, TouchingRectanglesAreExaminedAndAnsweredThin) {
  auto first = Design(FillRows({0, 0, 100, 100}));
  auto second = Design(FillRows({100, 0, 200, 100}));
  const auto before = PositionsOf(*first);
  CRemoveOverlapStitches worker;
  EXPECT_TRUE(worker.IsThinOverlap(first.get(), second.get(), {100, 0, 100, 100}));
  std::vector<IDesign*> designs{first.get(), second.get()};
  EXPECT_TRUE(RemoveOverlapStitches(designs, true, false, -10, nullptr));
  EXPECT_EQ(PositionsOf(*first), before);
  // Not skipped, the pair is cut: the second's coverage grown by 10 takes the first's edge.
  EXPECT_TRUE(RemoveOverlapStitches(designs, false, false, -10, nullptr));
  EXPECT_FALSE(Has(*first, {100, 0}));
  EXPECT_TRUE(Has(*first, {0, 0}));
}

// The three pairs start at 0, 33 and 67 percent, after an opening 0. A single design has no pair,
// so it reports 100 and the finished status but answers false. The designs lie apart and are not
// cut, so the same list can be used again for the stop request, which ends with status 1.
TEST(RemoveOverlapClassic, ProgressOfThreeDesignsApartAndFewerThanTwo) {
  auto a = Design(FillRows({0, 0, 100, 100}));
  auto b = Design(FillRows({1000, 0, 1100, 100}));
  auto c = Design(FillRows({2000, 0, 2100, 100}));
  std::vector<IDesign*> designs{a.get(), b.get(), c.get()};
  RecordingSink sink;
  EXPECT_TRUE(RemoveOverlapStitches(designs, true, false, 0, &sink));
  EXPECT_EQ(sink.percents, (std::vector<int>{0, 0, 33, 67, 100}));
  EXPECT_EQ(sink.status, 2);

  RecordingSink single;
  EXPECT_FALSE(RemoveOverlapStitches({a.get()}, true, false, 0, &single));
  EXPECT_EQ(single.percents, (std::vector<int>{100}));
  EXPECT_EQ(single.status, 2);

  RecordingSink stop(1);
  EXPECT_FALSE(RemoveOverlapStitches(designs, true, false, 0, &stop));
  EXPECT_EQ(stop.status, 1);
}

// Wrapped round, the first design cuts the last, so the last changes and the first stays whole.
// The pair is not taken again in the normal order, as cutting both would leave their common area
// bare.
TEST(RemoveOverlapClassic, WrapAroundCutsTheLastWithTheFirst) {
  auto first = Design(FillRows({0, 0, 200, 200}));
  auto middle = Design(FillRows({1000, 1000, 1100, 1100}));
  auto last = Design(FillRows({100, 100, 300, 300}));
  const auto firstBefore = PositionsOf(*first), lastBefore = PositionsOf(*last);
  std::vector<IDesign*> designs{first.get(), middle.get(), last.get()};
  EXPECT_TRUE(RemoveOverlapStitches(designs, false, true, 5, nullptr));
  EXPECT_EQ(PositionsOf(*first), firstBefore);
  EXPECT_NE(PositionsOf(*last), lastBefore);
}

// Without a cutting design the result is a full copy, notes included. Without a design to cut
// there is nothing to copy and the answer is null, even when a cutting design is given.
TEST(RemoveOverlapClassic, CuttingWithNoDesignGivesACopyWithNotes) {
  auto design = Design(FillRows({0, 0, 50, 50}));
  design->SetDesignNotes(L"kept");
  CRemoveOverlapStitches worker;
  auto copy = worker.CutDesignUsingAnotherDesign(design.get(), nullptr, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetDesignNotes(), L"kept");
  EXPECT_EQ(copy->GetStitchCount(), design->GetStitchCount());
  EXPECT_EQ(worker.CutDesignUsingAnotherDesign(nullptr, design.get(), nullptr), nullptr);

  auto more = Design(FillRows({0, 0, 50, 50}));
  const std::size_t total = design->GetStitchCount() + more->GetStitchCount();
  // The second design is appended to the first and changes it in place, so the total has to be
  // taken before this call.
  CRemoveOverlapStitches::AttachAdditionalDesign(*design, *more);
  EXPECT_EQ(design->GetStitchCount(), total - 1);  // the same thread goes on
  EXPECT_EQ(design->GetColourCount(), 1u);
}

}  // namespace

}  // namespace remove_overlap_stitches_test
