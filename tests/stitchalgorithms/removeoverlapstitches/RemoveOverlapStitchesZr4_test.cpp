/*
 * Checks the removal of covered stitches on the Zr4 design model, where a later design cuts the
 * stitches of an earlier one beneath it. The tests follow the stages of the work: a design is
 * drawn into a one-bit mask, the borders of a mask become closed polygons moved in or out by an
 * inset, and the stitches inside those polygons leave the earlier design. The last group runs
 * whole lists of designs and looks at order, progress, stop requests and wrapping round. Those
 * runs change the designs in place, so tests take a StitchesOf snapshot before the call to compare
 * with.
 */
#include "stitchalgorithms/removeoverlapstitches/RemoveOverlapStitchesZr4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "stitchalgorithms/RecordingSink.h"
#include "maths/PlanarGeometry.h"
#include "stitchalgorithms/removeoverlapstitches/OverlapTestSupport.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace remove_overlap_stitches_zr4_test {

using namespace KyvSoftware;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::StitchAlgorithms::OverlapTesting::Border;
using KyvSoftware::StitchAlgorithms::OverlapTesting::FillRows;
using KyvSoftware::StitchAlgorithms::OverlapTesting::Image;
using KyvSoftware::StitchAlgorithms::OverlapTesting::PathPoint;
using KyvSoftware::StitchAlgorithms::Testing::RecordingSink;
using KyvSoftware::StitchAlgorithmsZr4::CRemoveOverlapStitches;
using KyvSoftware::StitchAlgorithmsZr4::GetDesignCutlines;
using KyvSoftware::StitchAlgorithmsZr4::RemoveOverlapStitches;
using Zr4::CEmbStitch;
using Zr4::CEmbSubDesign;
using Zr4::EmbStitchType;
using Zr4::EmbTextType;

namespace {

// The defaults give an ordinary thread that is drawn 4 wide. Tests vary just the two values the
// drawing depends on: the weight number sets the line width, and the maker text decides whether
// the thread counts as cutwork.
Zr4::CEmbThread Thread(std::uint8_t weight = 40, const std::string& maker = "Maker") {
  return Zr4::MakeEmbThread(10, 20, 30, weight, Zr4::kMaterialRayon, maker, "1", "one");
}

// The path must not be empty, because its first point also places the colour start. That point is
// then added again as a normal stitch, so the first position occurs twice in the design.
std::unique_ptr<CEmbSubDesign> Design(const std::vector<PathPoint>& path,
                                      Zr4::CEmbThread thread = Thread()) {
  auto design = std::make_unique<CEmbSubDesign>();
  design->AddColourStitch(thread, path.front().at, true, true);
  for (const PathPoint& p : path)
    design->AddStitch(CEmbStitch(p.at, EmbStitchType::Normal, true, p.visible));
  return design;
}

// The part of a stitch the tests compare. Equality covers position, type and visibility, so two
// equal lists mean the same sewing in the same order, but say nothing about threads or colour
// blocks.
struct Sewn {
  PointI at;
  EmbStitchType type;
  bool visible;
  friend bool operator==(const Sewn& a, const Sewn& b) {
    return a.at == b.at && a.type == b.type && a.visible == b.visible;
  }
};

// Collects by visiting, and the callback answers Continue each time so that the visit runs to the
// end. The result is a copy, which stays valid as a snapshot when the design is cut later.
std::vector<Sewn> StitchesOf(const Zr4::IEmbSubDesign& design) {
  std::vector<Sewn> out;
  design.VisitStitches([&out](const CEmbStitch& s, unsigned, unsigned) {
    out.push_back({s.position, s.type, s.visible});
    return Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
  return out;
}

// Looks at the position alone: a hidden move or a trim ending at p counts as well. A false answer
// is therefore the stronger one, as nothing at all is left at that point.
bool Has(const std::vector<Sewn>& stitches, PointI p) {
  return std::any_of(stitches.begin(), stitches.end(), [p](const Sewn& s) { return s.at == p; });
}

int SetPixels(const Graphics::BWMap& mask) {
  int n = 0;
  for (std::uint32_t y = 0; y < mask.height; ++y)
    for (std::uint32_t x = 0; x < mask.width; ++x) n += mask.GetPixel(x, y);
  return n;
}

// A null mask is reported here but still returned, since a fatal gtest assertion cannot be used in
// a function that returns a value. Callers dereference the result at once, so the design needs
// stitches and the rectangle a reasonable size.
std::unique_ptr<Graphics::BWMap> Mask(const Zr4::IEmbSubDesign& design, RectI rect) {
  auto mask = CRemoveOverlapStitches::CreateDesignMonoDrawing(design, rect);
  EXPECT_NE(mask, nullptr);
  return mask;
}

// ---- Masks

TEST(RemoveOverlapZr4Masks, ADesignWithoutStitchesHasNone) {
  // The answer is a null pointer, not a blank mask, so callers have to test for it before reading
  // pixels.
  CEmbSubDesign empty;
  EXPECT_EQ(CRemoveOverlapStitches::CreateDesignMonoDrawing(empty, {0, 0, 10, 10}), nullptr);
}

// The limit is inclusive: a cutwork segment of 60 is drawn and one of 61 is not. Both ends lie
// inside the rectangle in either case, so length alone makes the difference.
TEST(RemoveOverlapZr4Masks, LongCutworkSegmentsAreNotCoverage) {
  for (const int length : {60, 61}) {
    CEmbSubDesign design;
    design.AddColourStitch(Thread(40, "Madeira Cutwork"), {0, 10}, true, true);
    design.AddStitch(CEmbStitch({length, 10}, EmbStitchType::Normal));
    auto mask = Mask(design, {-10, 0, 100, 20});
    EXPECT_EQ(SetPixels(*mask) > 0, length == 60) << length;
  }
  // An ordinary thread draws any length.
  CEmbSubDesign design;
  design.AddColourStitch(Thread(), {0, 10}, true, true);
  design.AddStitch(CEmbStitch({61, 10}, EmbStitchType::Normal));
  EXPECT_GT(SetPixels(*Mask(design, {-10, 0, 100, 20})), 0);
}

// The middle stitch at x = 50 separates two segments, sampled halfway at x = 30 and x = 70. A trim
// is still reached by a drawn segment but breaks the one after it. A hidden normal stitch does the
// reverse: the way to it is blank and the next segment is drawn. A stop breaks neither, even when
// hidden.
TEST(RemoveOverlapZr4Masks, TrimsAndHiddenStitchesLeaveGaps) {
  struct Case {
    const char* name;
    CEmbStitch middle;
    bool firstDrawn, secondDrawn;
  };
  const Case cases[] = {
      {"normal", CEmbStitch({50, 10}, EmbStitchType::Normal), true, true},
      {"trim", CEmbStitch({50, 10}, EmbStitchType::Trim), true, false},
      {"hidden", CEmbStitch({50, 10}, EmbStitchType::Normal, true, false), false, true},
      {"stop", CEmbStitch({50, 10}, EmbStitchType::Stop), true, true},
      {"hidden stop", CEmbStitch({50, 10}, EmbStitchType::Stop, true, false), true, true},
  };
  for (const Case& c : cases) {
    CEmbSubDesign design;
    design.AddColourStitch(Thread(), {0, 10}, true, true);
    design.AddStitch(CEmbStitch({10, 10}, EmbStitchType::Normal));
    design.AddStitch(c.middle);
    design.AddStitch(CEmbStitch({90, 10}, EmbStitchType::Normal));
    auto mask = Mask(design, {0, 0, 100, 20});
    EXPECT_EQ(mask->GetPixel(30, 10), c.firstDrawn ? 1 : 0) << c.name;
    EXPECT_EQ(mask->GetPixel(70, 10), c.secondDrawn ? 1 : 0) << c.name;
  }
}

// The blocks run from x = 20's side up to 40 and from 60 to 100, so column 50 lies in the jump
// between them and must be blank. Columns 20 and 80 measure line thickness by counting set pixels:
// the second block must use its own thinner thread, not go on with the width of the first.
TEST(RemoveOverlapZr4Masks, AColourChangeStartsAnUndrawnBlockWithItsThreadsWidth) {
  CEmbSubDesign design;
  design.AddColourStitch(Thread(0), {0, 20}, true, true);
  design.AddStitch(CEmbStitch({40, 20}, EmbStitchType::Normal));
  design.AddColourStitch(Thread(7), {60, 20}, true, true);
  design.AddStitch(CEmbStitch({100, 20}, EmbStitchType::Normal));
  auto mask = Mask(design, {0, 0, 120, 40});
  const auto column = [&mask](int x) {
    int n = 0;
    for (int y = 0; y < 40; ++y) n += mask->GetPixel(x, y);
    return n;
  };
  EXPECT_EQ(column(50), 0);  // from the first block's end to the colour change
  EXPECT_GT(column(20), column(80));
  EXPECT_GE(column(80), 2);
}

// The widths do not fall steadily with the number. 0, 3 and 8 give 6, 5 and 3, while 9 and 40 give
// the default of 4, so a real weight such as 40 is drawn with the default width.
TEST(RemoveOverlapZr4Masks, ThreadWidthByWeightNumber) {
  EXPECT_EQ(CRemoveOverlapStitches::GetThreadWidth(Thread(0)), 6);
  EXPECT_EQ(CRemoveOverlapStitches::GetThreadWidth(Thread(3)), 5);
  EXPECT_EQ(CRemoveOverlapStitches::GetThreadWidth(Thread(8)), 3);
  EXPECT_EQ(CRemoveOverlapStitches::GetThreadWidth(Thread(9)), 4);
  EXPECT_EQ(CRemoveOverlapStitches::GetThreadWidth(Thread(40)), 4);
}

// A segment may be left out when both ends lie beyond the same side, as from x = -20 to x = -10
// left of 0. Testing for an end inside the rectangle would not do: the segment from x = -10 to x =
// 150 has none, yet it crosses the whole width and has to be drawn.
TEST(RemoveOverlapZr4Masks, OnlySegmentsThatMayMeetTheRectangleAreDrawn) {
  CEmbSubDesign design;
  design.AddColourStitch(Thread(), {-100, 50}, true, true);
  design.AddStitch(CEmbStitch({-20, 60}, EmbStitchType::Normal));   // wholly left
  design.AddStitch(CEmbStitch({-10, 30}, EmbStitchType::Normal));   // still left
  design.AddStitch(CEmbStitch({150, 30}, EmbStitchType::Normal));   // across, no end inside
  auto mask = Mask(design, {0, 0, 100, 100});
  EXPECT_EQ(mask->GetPixel(50, 30), 1);
  EXPECT_EQ(mask->GetPixel(0, 60), 0);
  EXPECT_TRUE(CRemoveOverlapStitches::StrictLineOutsideRect({-20, 60}, {-10, 30}, {0, 0, 100, 100}));
  EXPECT_FALSE(CRemoveOverlapStitches::StrictLineOutsideRect({-10, 30}, {150, 30}, {0, 0, 100, 100}));
}

// The colour change comes in through AddStitch, which is given no thread. The block still has to
// be drawn, or its stitches would cover nothing.
TEST(RemoveOverlapZr4Masks, ColourChangesWithoutThreadsDrawAsDefaultThreads) {
  CEmbSubDesign design;
  design.AddStitch(CEmbStitch({0, 10}, EmbStitchType::ColourChange));  // no thread of its own
  design.AddStitch(CEmbStitch({90, 10}, EmbStitchType::Normal));
  auto mask = Mask(design, {0, 0, 100, 20});
  EXPECT_EQ(mask->GetPixel(50, 10), 1);
}

// The extents here do not fit an int: from INT_MIN to INT_MAX is about 4.29 billion, and the
// stitches themselves lie 4 billion apart. Size checks need wider arithmetic, and an oversized
// drawing is answered with null or empty lists before memory is taken for it.
TEST(RemoveOverlapZr4Masks, FarStitchesCostNoHugeMask) {
  auto design = Design({{{-2000000000, -2000000000}}, {{2000000000, 2000000000}}});
  EXPECT_EQ(CRemoveOverlapStitches::CreateDesignMonoDrawing(*design, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}),
            nullptr);
  std::vector<PointI> points;
  std::vector<int> counts, outlines;
  CRemoveOverlapStitches::GetDesignCutlines(*design, points, counts, outlines, 0, true);
  EXPECT_TRUE(counts.empty());
  // 10001 x 10001 pixels with the margin: too large as well.
  auto large = Design({{{0, 0}}, {{10000, 0}}, {{10000, 10000}}});
  CRemoveOverlapStitches::GetDesignCutlines(*large, points, counts, outlines, 0, true);
  EXPECT_TRUE(counts.empty());
  CRemoveOverlapStitches worker;
  // Without masks there is no overlap to measure, and the answer is "not thin". The pair below is
  // therefore not skipped as thin; it goes on to the cut, which finds no outlines and leaves the
  // design as it was.
  EXPECT_FALSE(worker.IsThinOverlap(large.get(), large.get(), {0, 0, 10000, 10000}));
  // Such a pair is examined but not cut.
  auto copy = large->Clone();
  std::vector<Zr4::IEmbSubDesign*> designs{large.get(), copy.get()};
  EXPECT_TRUE(RemoveOverlapStitches(designs, true, false, 5, nullptr));
  // The copy was taken before the run and comes last in the list, so without wrapping round it is
  // not cut. Being equal to it shows that the first design is unchanged.
  EXPECT_EQ(StitchesOf(*large), StitchesOf(*copy));
}

// ---- Cut lines

RectI BoundsOf(const std::vector<PointI>& points, std::size_t first, int count) {
  // The polygons lie one after another in points, so first is the sum of the counts before the
  // wanted one, and 0 for the first polygon.
  return Maths::GetBoundingRectangle(points.data() + first, count);
}

// The band is 8 rows high, 10 to 17. An inset of 5 from both sides needs 10 rows and leaves
// nothing, and the lists are then empty instead of holding a polygon without points. An inset of 2
// leaves 4 rows and one polygon.
TEST(RemoveOverlapZr4Cutlines, AnInsetSwallowsANarrowBand) {
  Image band(100, 40);
  band.Fill({10, 10, 90, 18});
  std::vector<PointI> points;
  std::vector<int> counts, outlines;
  CRemoveOverlapStitches::GetShrunkBorderPolygons(band.cells.data(), band.Size(), points, counts,
                                                  outlines, true, 5);
  EXPECT_TRUE(counts.empty());
  EXPECT_TRUE(outlines.empty());
  CRemoveOverlapStitches::GetShrunkBorderPolygons(band.cells.data(), band.Size(), points, counts,
                                                  outlines, true, 2);
  EXPECT_EQ(counts.size(), 1u);
}

// The square's cells run from 20 to 39, so growing by 3 reaches 17 and 42. The corner (17, 17) is
// 3 away on both axes, about 4.2 in a straight line, and stays outside. (19, 19) is about 1.4 away
// and falls inside, as do the points 2 beyond the middle of a side.
TEST(RemoveOverlapZr4Cutlines, ANegativeInsetGrowsWithRoundedCorners) {
  Image square(60, 60);
  square.Fill({20, 20, 40, 40});
  std::vector<PointI> points;
  std::vector<int> counts, outlines;
  CRemoveOverlapStitches::GetBorderPolygons(square.cells.data(), square.Size(), points, counts,
                                            outlines, true, -3);
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(outlines, (std::vector<int>{0}));
  EXPECT_EQ(points.front(), points.back());  // closed
  const RectI bounds = BoundsOf(points, 0, counts[0]);
  EXPECT_NEAR(bounds.left, 17, 1);
  EXPECT_NEAR(bounds.top, 17, 1);
  EXPECT_NEAR(bounds.right, 42, 1);
  EXPECT_NEAR(bounds.bottom, 42, 1);
  EXPECT_FALSE(Maths::CheckPointInPolygon(points.data(), counts[0], {17, 17}));
  EXPECT_TRUE(Maths::CheckPointInPolygon(points.data(), counts[0], {30, 18}));
  EXPECT_TRUE(Maths::CheckPointInPolygon(points.data(), counts[0], {18, 30}));
  EXPECT_TRUE(Maths::CheckPointInPolygon(points.data(), counts[0], {19, 19}));
}

// The entries of outlines are indexes into counts that mark outer borders; what follows up to the
// next entry are holes. {0, 2} thus means polygon 0 with hole 1, then the island as polygon 2.
// When holes are ignored the ring counts as solid and the island lies within it, so one polygon is
// left. The bounds end at 89 because Fill excludes its right and bottom edge.
TEST(RemoveOverlapZr4Cutlines, WithoutHolesAnIslandInARingsHoleGivesNothing) {
  Image ring(100, 100);
  ring.Fill({10, 10, 90, 90}).Fill({30, 30, 70, 70}, 0).Fill({45, 45, 55, 55});
  std::vector<PointI> points;
  std::vector<int> counts, outlines;
  CRemoveOverlapStitches::GetShrunkBorderPolygons(ring.cells.data(), ring.Size(), points, counts,
                                                  outlines, false, 0);
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(outlines, (std::vector<int>{0}));
  const RectI outer = BoundsOf(points, 0, counts[0]);
  EXPECT_EQ(outer, (RectI{10, 10, 89, 89}));

  CRemoveOverlapStitches::GetShrunkBorderPolygons(ring.cells.data(), ring.Size(), points, counts,
                                                  outlines, true, 0);
  ASSERT_EQ(counts.size(), 3u);  // the ring's outline and hole, the island
  EXPECT_EQ(outlines, (std::vector<int>{0, 2}));
}

// The rows run from 100 to 200 and the 4 wide thread adds about 2 on each side, so the coverage is
// roughly 98 to 202. An inset of 5 moves that to 103 and 197, and an inset of -10 to 88 and 212.
// The polygons come back in design coordinates, not mask pixels.
TEST(RemoveOverlapZr4Cutlines, ADesignsCutLinesFollowItsCoverage) {
  auto fill = Design(FillRows({100, 100, 200, 200}));
  std::vector<PointI> points;
  std::vector<int> counts, outlines;
  GetDesignCutlines(*fill, points, counts, outlines, 0, true);
  ASSERT_EQ(counts.size(), 1u);
  RectI bounds = BoundsOf(points, 0, counts[0]);
  EXPECT_NEAR(bounds.left, 98, 2);
  EXPECT_NEAR(bounds.right, 202, 2);
  GetDesignCutlines(*fill, points, counts, outlines, 5, true);
  ASSERT_EQ(counts.size(), 1u);
  bounds = BoundsOf(points, 0, counts[0]);
  EXPECT_NEAR(bounds.left, 103, 2);
  EXPECT_NEAR(bounds.bottom, 197, 2);
  GetDesignCutlines(*fill, points, counts, outlines, -10, true);
  ASSERT_EQ(counts.size(), 1u);
  bounds = BoundsOf(points, 0, counts[0]);
  EXPECT_NEAR(bounds.top, 88, 2);
  EXPECT_NEAR(bounds.right, 212, 2);

  // The lists still hold the polygons of the last call. An empty design has to clear them, or a
  // caller reusing its vectors would cut with stale outlines.
  CEmbSubDesign empty;
  GetDesignCutlines(empty, points, counts, outlines, 0, true);
  EXPECT_TRUE(points.empty() && counts.empty() && outlines.empty());
}

// ---- Removal

// Stitches of the first design inside the open square, normal ones only.
int CountInside(const std::vector<Sewn>& stitches, RectI open) {
  // The comparisons are strict, so stitches on the edge of the rectangle do not count: a left of
  // 99 and a right of 104 take in x from 100 to 103.
  int n = 0;
  for (const Sewn& s : stitches)
    if (s.type == EmbStitchType::Normal && s.visible && open.left < s.at.x && s.at.x < open.right &&
        open.top < s.at.y && s.at.y < open.bottom)
      ++n;
  return n;
}

// The second fill covers from about 98, and the inset of 5 puts the cut line near 103. The first
// fill has stitches at multiples of 20 in x, so those at x = 100 survive and those from x = 120 on
// go where the rows are covered as well. The 106 and 95 in the checks keep clear of the line
// itself, whose exact place depends on the drawing.
TEST(RemoveOverlapZr4, AFillKeepsOnlyItsStitchesOutsideTheShrunkCoverageOfALaterFill) {
  const std::vector<PathPoint> path = FillRows({0, 0, 200, 200});
  auto first = Design(path);
  auto second = Design(FillRows({100, 100, 300, 300}));
  const auto secondBefore = StitchesOf(*second);
  std::vector<Zr4::IEmbSubDesign*> designs{first.get(), second.get()};
  RecordingSink sink;
  EXPECT_TRUE(RemoveOverlapStitches(designs, true, false, 5, &sink));

  const auto after = StitchesOf(*first);
  EXPECT_EQ(CountInside(after, {106, 106, 300, 300}), 0);
  for (const PathPoint& p : path)
    if (p.at.x < 95 || p.at.y < 95) {
      EXPECT_TRUE(Has(after, p.at)) << p.at.x << ',' << p.at.y;
    }
  // Some of the covered stitches near the cut line stay: the coverage was shrunk by 5.
  EXPECT_GT(CountInside(after, {99, 99, 104, 201}) + CountInside(after, {99, 99, 201, 104}), 0);
  EXPECT_EQ(StitchesOf(*second), secondBefore);

  // The first 0 is the start of the run and the second the start of the only pair; 10 and 20 are
  // steps within that pair. The later steps are left open, apart from the closing 100. Status 2
  // stands for a finished run.
  ASSERT_GE(sink.percents.size(), 5u);
  EXPECT_EQ(std::vector<int>(sink.percents.begin(), sink.percents.begin() + 4),
            (std::vector<int>{0, 0, 10, 20}));
  EXPECT_EQ(sink.percents.back(), 100);
  EXPECT_EQ(sink.status, 2);
}

// The border's square encloses a quarter of the fill but covers just a thin strip of the common
// rectangle, so the pair is judged by its drawn coverage and not by its bounds. Its outline also
// has a hole, which is why (140, 150) survives the second run while (100, 150), right under the
// border, is lost.
TEST(RemoveOverlapZr4, AThinBorderOverAFillIsLeftAloneWhenThinOverlapsAreSkipped) {
  auto first = Design(FillRows({0, 0, 200, 200}));
  auto border = Design(Border({100, 100, 300, 300}));
  const auto before = StitchesOf(*first);
  std::vector<Zr4::IEmbSubDesign*> designs{first.get(), border.get()};
  CRemoveOverlapStitches worker;
  EXPECT_TRUE(worker.IsThinOverlap(first.get(), border.get(), {100, 100, 200, 200}));
  EXPECT_FALSE(worker.IsToRemoveOverlap(first.get(), border.get()));
  EXPECT_TRUE(RemoveOverlapStitches(designs, true, false, -3, nullptr));
  EXPECT_EQ(StitchesOf(*first), before);
  // Not skipped, the border grown by 3 takes the stitches under it; those inside it come
  // back.
  EXPECT_TRUE(RemoveOverlapStitches(designs, false, false, -3, nullptr));
  const auto after = StitchesOf(*first);
  for (const int y : {120, 150, 180}) {
    EXPECT_TRUE(Has(before, {100, y}));
    EXPECT_FALSE(Has(after, {100, y})) << y;
  }
  EXPECT_TRUE(Has(after, {140, 150}));
  EXPECT_TRUE(Has(after, {40, 150}));
}

// Both fills have x = 100 in their bounds, a common strip without width, and such a pair is passed
// over although the coverage grown by 10 would reach into the first. Starting at 99 gives the
// strip a width, and the pair is cut. The first design can serve both runs because the first one
// left it whole.
TEST(RemoveOverlapZr4, BoundsSharingOnlyAnEdgeAreNotCut) {
  auto first = Design(FillRows({0, 0, 100, 100}));
  auto second = Design(FillRows({100, 0, 200, 100}));
  const auto before = StitchesOf(*first);
  std::vector<Zr4::IEmbSubDesign*> designs{first.get(), second.get()};
  EXPECT_TRUE(RemoveOverlapStitches(designs, false, false, -10, nullptr));
  EXPECT_EQ(StitchesOf(*first), before);
  // One unit more and the grown coverage takes the first's right-hand stitches.
  auto overlapping = Design(FillRows({99, 0, 200, 100}));
  designs[1] = overlapping.get();
  EXPECT_TRUE(RemoveOverlapStitches(designs, false, false, -10, nullptr));
  EXPECT_FALSE(Has(StitchesOf(*first), {100, 0}));
  EXPECT_TRUE(Has(StitchesOf(*first), {0, 0}));
}

TEST(RemoveOverlapZr4, StitchesInTheHoleOfACoveringRingStayAndComeLast) {
  const std::vector<PathPoint> path = FillRows({0, 0, 300, 300});
  auto fill = Design(path);
  auto ring = Design(FillRows({50, 50, 250, 250}, 2, 20, {100, 100, 200, 200}));
  std::vector<Zr4::IEmbSubDesign*> designs{fill.get(), ring.get()};
  EXPECT_TRUE(RemoveOverlapStitches(designs, false, false, 5, nullptr));
  const auto after = StitchesOf(*fill);

  EXPECT_EQ(CountInside(after, {60, 60, 240, 95}), 0);   // under the ring
  EXPECT_EQ(CountInside(after, {60, 205, 240, 240}), 0);
  // firstInHole starts at the stitch count as a mark for "none found", which the assertion below
  // rules out before the order is compared. The limits of 40, 260, 110 and 190 stay 10 away from
  // the ring's edges, so stitches near a cut line are put in neither group.
  std::size_t lastOutside = 0, firstInHole = after.size();
  for (std::size_t i = 0; i < after.size(); ++i) {
    const PointI p = after[i].at;
    if (p.x < 40 || p.y < 40 || p.x > 260 || p.y > 260) lastOutside = i;
    if (110 < p.x && p.x < 190 && 110 < p.y && p.y < 190 && i < firstInHole) firstInHole = i;
  }
  ASSERT_LT(firstInHole, after.size());
  EXPECT_LT(lastOutside, firstInHole);
  for (const PathPoint& p : path)
    if (110 < p.at.x && p.at.x < 190 && 110 < p.at.y && p.at.y < 190) {
      EXPECT_TRUE(Has(after, p.at)) << p.at.x << ',' << p.at.y;
    }
}

// One applique stitch in the cutting design is enough to stop the run, and the design it would cut
// stays whole. The empty progress list and the status of 0 show that this is decided before the
// first report.
TEST(RemoveOverlapZr4, AnAppliqueAnywhereChangesNothing) {
  auto first = Design(FillRows({0, 0, 200, 200}));
  auto second = Design(FillRows({100, 100, 300, 300}));
  second->AddStitch(CEmbStitch({150, 150}, EmbStitchType::Applique));
  const auto before = StitchesOf(*first);
  std::vector<Zr4::IEmbSubDesign*> designs{first.get(), second.get()};
  RecordingSink sink;
  EXPECT_FALSE(RemoveOverlapStitches(designs, false, false, 5, &sink));
  EXPECT_EQ(StitchesOf(*first), before);
  EXPECT_TRUE(sink.percents.empty());
  EXPECT_EQ(sink.status, 0);
}

// False does not mean that something was interrupted here: the sink still gets 100 and the
// finished status, so a progress display is closed properly. This differs from the applique case,
// which answers false without a report.
TEST(RemoveOverlapZr4, FewerThanTwoDesignsReportDoneAndAnswerFalse) {
  auto only = Design(FillRows({0, 0, 100, 100}));
  for (const std::vector<Zr4::IEmbSubDesign*>& designs :
       {std::vector<Zr4::IEmbSubDesign*>{only.get()}, std::vector<Zr4::IEmbSubDesign*>{}}) {
    RecordingSink sink;
    EXPECT_FALSE(RemoveOverlapStitches(designs, true, true, 5, &sink));
    EXPECT_EQ(sink.percents, (std::vector<int>{100}));
    EXPECT_EQ(sink.status, 2);
  }
}

// Three designs make three pairs, (a, b), (a, c) and (b, c), starting at 0, 33 and 67 percent
// after the opening 0. Since no bounds meet, there are no steps within a pair.
TEST(RemoveOverlapZr4, ProgressOfThreeDesignsApart) {
  auto a = Design(FillRows({0, 0, 100, 100}));
  auto b = Design(FillRows({1000, 0, 1100, 100}));
  auto c = Design(FillRows({2000, 0, 2100, 100}));
  std::vector<Zr4::IEmbSubDesign*> designs{a.get(), b.get(), c.get()};
  RecordingSink sink;
  EXPECT_TRUE(RemoveOverlapStitches(designs, true, false, 5, &sink));
  EXPECT_EQ(sink.percents, (std::vector<int>{0, 0, 33, 67, 100}));
  EXPECT_EQ(sink.status, 2);
}

// Cuts are written into the designs pair by pair and are not rolled back, so after a false answer
// with status 1 the list may be partly worked. Callers that need all or nothing have to keep
// copies.
TEST(RemoveOverlapZr4, AStopRequestEndsThePassKeepingTheCutsMade) {
  auto a = Design(FillRows({0, 0, 200, 200}));
  auto b = Design(FillRows({100, 100, 300, 300}));
  auto c = Design(FillRows({150, 0, 250, 60}));
  std::vector<Zr4::IEmbSubDesign*> designs{a.get(), b.get(), c.get()};
  RecordingSink sink(2);  // stops before the second pair
  EXPECT_FALSE(RemoveOverlapStitches(designs, false, false, 5, &sink));
  EXPECT_EQ(sink.status, 1);
  const auto after = StitchesOf(*a);
  EXPECT_EQ(CountInside(after, {106, 106, 300, 300}), 0);  // the first pair's cut
  EXPECT_TRUE(Has(after, {160, 30}));                       // under c, not cut
}

// The run answers whether the first and the last design changed. Wrapped round, the first counts
// as sewn after the last and cuts it, so the first stays whole. The same pair must not come up
// again in the normal order: each would lose its stitches in the common area, and that area would
// be left bare. The middle design lies far off and just makes the list long enough.
TEST(RemoveOverlapZr4, WrapAroundCutsTheLastWithTheFirstAndSkipsThatPairLater) {
  const auto run = [](bool wrapAround) {
    auto first = Design(FillRows({0, 0, 200, 200}));
    auto middle = Design(FillRows({1000, 1000, 1100, 1100}));
    auto last = Design(FillRows({100, 100, 300, 300}));
    const auto firstBefore = StitchesOf(*first), lastBefore = StitchesOf(*last);
    std::vector<Zr4::IEmbSubDesign*> designs{first.get(), middle.get(), last.get()};
    EXPECT_TRUE(RemoveOverlapStitches(designs, false, wrapAround, 5, nullptr));
    return std::make_pair(StitchesOf(*first) != firstBefore, StitchesOf(*last) != lastBefore);
  };
  EXPECT_EQ(run(true), std::make_pair(false, true));
  EXPECT_EQ(run(false), std::make_pair(true, false));

  // With two designs there is nothing to wrap round.
  auto first = Design(FillRows({0, 0, 200, 200}));
  auto last = Design(FillRows({100, 100, 300, 300}));
  const auto lastBefore = StitchesOf(*last);
  std::vector<Zr4::IEmbSubDesign*> designs{first.get(), last.get()};
  EXPECT_TRUE(RemoveOverlapStitches(designs, false, true, 5, nullptr));
  EXPECT_EQ(StitchesOf(*last), lastBefore);
}

TEST(RemoveOverlapZr4, AfterWrappingAroundOnlyThePairOfFirstAndLastIsSkipped) {
  // The first's turn ends early (its cut by the second yields nothing); the pair of the
  // second and the last is still cut.
  auto first = Design(FillRows({0, 0, 100, 300}));
  auto second = Design(FillRows({98, 0, 200, 100}));
  auto last = Design(FillRows({50, 50, 250, 150}));
  const auto firstBefore = StitchesOf(*first), secondBefore = StitchesOf(*second);
  const auto lastBefore = StitchesOf(*last);
  std::vector<Zr4::IEmbSubDesign*> designs{first.get(), second.get(), last.get()};
  // The first cuts the last to begin with, taking away its left part up to about x = 92. What
  // remains still covers the second from there to x = 200, so that pair has an effect.
  EXPECT_TRUE(RemoveOverlapStitches(designs, false, true, 10, nullptr));
  EXPECT_NE(StitchesOf(*last), lastBefore);
  EXPECT_EQ(StitchesOf(*first), firstBefore);
  EXPECT_NE(StitchesOf(*second), secondBefore);
  EXPECT_FALSE(Has(StitchesOf(*second), {160, 80}));
}

TEST(RemoveOverlapZr4, ACutKeepsNotesAndSettingsAndLosesTags) {
  auto first = Design(FillRows({0, 0, 200, 200}));
  first->SetDesignText(EmbTextType::Notes, std::string("notes"));
  first->SetDesignText(EmbTextType::Tags, std::string("tags"));
  first->SetGroupId("group");
  auto second = Design(FillRows({100, 100, 300, 300}));
  std::vector<Zr4::IEmbSubDesign*> designs{first.get(), second.get()};
  EXPECT_TRUE(RemoveOverlapStitches(designs, false, false, 5, nullptr));
  // The cut result is written back into the caller's object, so first is still the design to ask.
  // The settings text was not set above, yet it is listed afterwards, with an empty value.
  EXPECT_EQ(first->EnumerateTextTypes(),
            (std::set<EmbTextType>{EmbTextType::Notes, EmbTextType::Settings}));
  EXPECT_EQ(first->GetDesignText(EmbTextType::Notes), "notes");
  EXPECT_EQ(first->GetDesignText(EmbTextType::Settings), "");
  EXPECT_EQ(first->GetGroupId(), "group");
}

TEST(RemoveOverlapZr4, ACutThatYieldsNothingEndsTheEarlierDesignsTurn) {
  // The second's bounds reach 2 into the first's, but its coverage moved in by 10 misses
  // them: the cut yields nothing, so the third, which does cover the first, is not looked
  // at for it.
  auto first = Design(FillRows({0, 0, 100, 300}));
  auto second = Design(FillRows({98, 0, 200, 100}));
  auto third = Design(FillRows({50, 200, 150, 300}));
  const auto before = StitchesOf(*first);
  std::vector<Zr4::IEmbSubDesign*> designs{first.get(), second.get(), third.get()};
  RecordingSink sink;
  // The third overlaps the first from x = 50 to 100 and y = 200 to 300, far more than the inset of
  // 10, so an unchanged first shows that this pair was not worked on.
  EXPECT_TRUE(RemoveOverlapStitches(designs, false, false, 10, &sink));
  EXPECT_EQ(StitchesOf(*first), before);
  // The pair (first, third) is passed over uncounted: the last pair starts at 1 / 3.
  EXPECT_NE(std::find(sink.percents.begin(), sink.percents.end(), 33), sink.percents.end());
  EXPECT_EQ(std::find(sink.percents.begin(), sink.percents.end(), 67), sink.percents.end());
}

TEST(RemoveOverlapZr4, CuttingWithNoDesignGivesAClone) {
  auto design = Design(FillRows({0, 0, 50, 50}));
  CRemoveOverlapStitches worker;
  auto clone = worker.CutDesignUsingAnotherDesign(design.get(), nullptr, nullptr);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(StitchesOf(*clone), StitchesOf(*design));
  EXPECT_EQ(worker.CutDesignUsingAnotherDesign(nullptr, nullptr, nullptr), nullptr);
  // A unique_ptr cannot be copied, so the method works on this very holder. With no polygons there
  // is nothing to remove, and the answer is false.
  std::unique_ptr<Zr4::IEmbSubDesign> owned = design->Clone();
  EXPECT_FALSE(worker.RemoveStitchesInShape({}, {}, {}, owned, nullptr));
}

// The appended design keeps its own colour start although both use the same thread, hence two
// colours and no stitch lost.
TEST(RemoveOverlapZr4, AttachingAppendsTheOtherDesign) {
  auto design = Design(FillRows({0, 0, 20, 20}));
  auto more = Design(FillRows({100, 0, 120, 20}));
  const std::size_t total = StitchesOf(*design).size() + StitchesOf(*more).size();
  CRemoveOverlapStitches::AttachAdditionalDesign(*design, *more);
  EXPECT_EQ(StitchesOf(*design).size(), total);
  EXPECT_EQ(design->GetColourCount(), 2u);
}

}  // namespace

}  // namespace remove_overlap_stitches_zr4_test
