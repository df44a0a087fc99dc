/*
 * Checks the export pipeline from a list of designs to the finished parts: overlap removal, colour
 * sort, removal of short stitches, splitting at a hoop area and alignment stitches. A cleanup step
 * that reports failure is left out of the next attempt, and tests replace steps through
 * CleanupSteps to force that. Alignment results are measured against a second run with alignment
 * off. The last tests cover splitting and alignment for the classic IDesign form.
 */
#include "stitchexport/ExportProcessing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "stitchalgorithms/coloursort/ColorSortZr4.h"
#include "zr4/designcutter/DecorationSplitZr4.h"
#include "stitchalgorithms/removeshortstitches/RemoveShortStitchesZr4.h"
#include "stitchexport/CleanupSteps.h"
#include "stitchexport/StitchExportTestSupport.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace export_processing_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchExportTesting;
using namespace KyvSoftware::StitchAlgorithms;
using CommonTypes::RectI;
using CommonTypes::SizeI;
using Export::ProcessingSettings;
using StitchFormats::ExportProcessing;

namespace {

using Shared = std::vector<std::shared_ptr<IEmbSubDesign>>;

// The application's values, with the split and alignment arguments of a case.
bool Process(const Shared& designs, Shared& out, bool alignment = false,
             const std::vector<RectI>* areas = nullptr) {
  // The values 160 and 8 are also passed straight to RemoveShortStitches in the sorting test, so
  // the two places must change together. With the first two flags off, two designs stay two parts.
  return ExportProcessing(designs, out, false, false, true, true,
                          ProcessingSettings::kDecorationCentreCrosses, false, 160, 8, 1, 0, 0,
                          alignment, areas);
}

// Two colours in alternating blocks, with stitches 1 apart inside.
std::shared_ptr<IEmbSubDesign> Alternating() {
  // Eleven stitches in three blocks. The points at x = 30 and 31 in the red rows are the close
  // pair that short stitch removal works on, and sorting can join the two red blocks.
  return Design({{Thread("red"), {{0, 0}, {30, 0}, {31, 0}, {60, 0}}},
                 {Thread("blue"), {{0, 50}, {30, 50}, {60, 50}}},
                 {Thread("red"), {{0, 100}, {30, 100}, {31, 100}, {60, 100}}}});
}

// Wide rows of stitches from x = 0 to 1000.
std::shared_ptr<IEmbSubDesign> Wide(int y = 0) {
  // Ten rows of 51 points, 510 in all, run in alternating directions: an even row ends at x =
  // 1000, where the next begins, so there is no long jump back. Rows are 10 apart, from y to y +
  // 90.
  std::vector<PointI> points;
  for (int row = 0; row < 10; ++row)
    for (int i = 0; i <= 50; ++i) points.push_back({row % 2 ? 1000 - 20 * i : 20 * i, y + 10 * row});
  return Design({{Thread("w"), points}});
}

// The seven points of the cross with arms of 40, plus one more origin at each end, which makes the
// nine stitches counted in the alignment tests.
const std::vector<PointI> kCrossEnd{{0, 0}, {0, 0}, {0, 40}, {0, -40}, {0, 0},
                                    {-40, 0}, {40, 0}, {0, 0}, {0, 0}};

bool EndsWithCross(const IEmbSubDesign& design) {
  const auto p = Positions(design);
  // The size test must come first, since p.end() - 9 would reach before the start of a shorter
  // list.
  return p.size() >= kCrossEnd.size() && std::equal(kCrossEnd.begin(), kCrossEnd.end(), p.end() - 9);
}

TEST(ExportProcessing, EmptyInputLeavesOutAlone) {
  Shared out{Alternating()};
  const auto before = out[0];
  EXPECT_FALSE(Process({}, out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], before);
}

TEST(ExportProcessing, ApplicationValuesSortAndRemoveShortStitches) {
  // Two old entries are in out beforehand; the size of 2 afterwards shows that a successful run
  // replaces the contents instead of adding to them.
  Shared out{Alternating(), Alternating()};
  const Shared designs{Design({{Thread("plain"), Row(0, 0, 4)}}), Alternating()};
  ASSERT_TRUE(Process(designs, out));
  ASSERT_EQ(out.size(), 2u);
  // The first has no short stitch; the second still loses its own.
  EXPECT_EQ(Positions(*out[0]), Row(0, 0, 4));
  auto sorted = designs[1]->Clone();
  ASSERT_TRUE(ColourSortDesign(*sorted, nullptr));
  auto expected = sorted->Clone();
  ASSERT_TRUE(RemoveShortStitches(expected.get(), 160, 8, false));
  EXPECT_EQ(Positions(*out[1]), Positions(*expected));
  EXPECT_EQ(Codes(*out[1]), (std::vector<std::string>{"blue", "red"}));  // the reds joined
  EXPECT_LT(out[1]->GetStitchCount(), sorted->GetStitchCount());
  EXPECT_EQ(designs[1]->GetStitchCount(), 11u);  // the input is only read
}

TEST(ExportProcessing, ShortStitchFailureRetriesWithoutIt) {
  int calls = 0;
  CleanupSteps s = CleanupSteps::Defaults();
  // Fails on the first call and would succeed on a later one, so a count of 1 proves that the
  // retry skips the step instead of trying it again.
  s.removeShortZr4 = [&calls](IEmbSubDesign&, int, int) { return ++calls > 1; };
  ScopedCleanupSteps scoped(s);
  Shared out;
  ASSERT_TRUE(Process({Alternating()}, out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(calls, 1);
  auto sorted = Alternating();
  ASSERT_TRUE(ColourSortDesign(*sorted, nullptr));
  EXPECT_EQ(Positions(*out[0]), Positions(*sorted));  // sorted, short stitches kept
}

TEST(ExportProcessing, EachFailedStepIsLeftOutInTurn) {
  int overlap = 0, sort = 0, shorten = 0;
  CleanupSteps s = CleanupSteps::Defaults();
  // Each replacement counts its call and then reports failure through the comma operator. A failed
  // attempt drops one step, so the three failures use up three attempts and the fourth succeeds
  // with none of them left.
  s.removeOverlapZr4 = [&](const std::vector<IEmbSubDesign*>&) { return ++overlap, false; };
  s.colourSortZr4 = [&](IEmbSubDesign&) { return ++sort, false; };
  s.removeShortZr4 = [&](IEmbSubDesign&, int, int) { return ++shorten, false; };
  ScopedCleanupSteps scoped(s);
  Shared out;
  ASSERT_TRUE(ExportProcessing({Alternating(), Wide()}, out, true, true, true, true,
                               ProcessingSettings::kDecorationCentreCrosses, false, 160, 8, 0, 0, 0,
                               false, nullptr));
  EXPECT_EQ(overlap, 1);
  EXPECT_EQ(sort, 1);
  EXPECT_EQ(shorten, 1);
  EXPECT_EQ(out.size(), 1u);
}

// The answer 0 ends the run with success; 1, 2 or 3 clears the first, second or third flag for the
// next attempt. For 2, 1, 3, 0 the flags go step by step from all set to none. A 7 clears nothing,
// and after four such answers the result is false.
TEST(RunWithRetries, FourAttemptsAtMostClearingTheFailedFlag) {
  struct Case {
    std::vector<int> answers;
    bool result;
    std::vector<std::array<bool, 3>> flags;
  };
  const std::vector<Case> cases{
      {{0}, true, {{true, true, true}}},
      {{3, 0}, true, {{true, true, true}, {true, true, false}}},
      {{2, 1, 3, 0}, true, {{true, true, true}, {true, false, true}, {false, false, true}, {false, false, false}}},
      {{7, 7, 7, 7}, false, {{true, true, true}, {true, true, true}, {true, true, true}, {true, true, true}}},
  };
  for (const Case& c : cases) {
    std::vector<std::array<bool, 3>> seen;
    const bool result = Private::RunWithRetries(true, true, true, [&](bool a, bool b, bool d) {
      seen.push_back({a, b, d});
      return c.answers[seen.size() - 1];
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(seen, c.flags);
  }
}

TEST(ExportProcessing, SplitsOnlyAtExactlyOneArea) {
  const std::vector<RectI> none, one{{450, -500, 550, 500}}, two{{450, -500, 550, 500}, {0, 0, 1, 1}};
  struct Case {
    const std::vector<RectI>* areas;
    std::size_t parts;
  };
  for (const Case& c : {Case{nullptr, 1}, Case{&none, 1}, Case{&two, 1}, Case{&one, 2}}) {
    Shared out;
    ASSERT_TRUE(Process({Wide()}, out, false, c.areas));
    ASSERT_EQ(out.size(), c.parts);
    if (c.parts == 2) {
      // The area's edges are 450 and 550, so the limits of 600 and 400 let each part run less than
      // 50 past the area's far side.
      EXPECT_LT(Zr4::GetBounds(*out[0], Zr4::EGetBounds::Stitches).right, 600);
      EXPECT_GT(Zr4::GetBounds(*out[1], Zr4::EGetBounds::Stitches).left, 400);
    }
  }
}

TEST(ExportProcessing, BeadDecorationSplitsByItsBeads) {
  // Cleared first, so that the check at the end can pass only if the export itself has set the
  // bead stitch function.
  StitchAlgorithmsZr4::SetStitchesForBeads(nullptr);
  const std::vector<RectI> one{{450, -500, 550, 500}};
  Shared out;
  ASSERT_TRUE(Process({Decoration({{100, 0}, {200, 0}, {800, 0}})}, out, false, &one));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]->GetType(), EmbSubDesignType::Beads);
  EXPECT_EQ(out[1]->GetType(), EmbSubDesignType::Beads);
  EXPECT_TRUE(StitchAlgorithmsZr4::GetStitchesForBeads());
}

TEST(ExportProcessing, AlignmentOfTwoParts) {
  const std::vector<RectI> one{{450, -500, 550, 500}};
  Shared plain;
  ASSERT_TRUE(Process({Wide(100)}, plain, false, &one));
  Shared out;
  ASSERT_TRUE(Process({Wide(100)}, out, true, &one));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(EndsWithCross(*out[0]));
  const auto second = Positions(*out[1]);
  const auto before = Positions(*plain[1]);
  // The second part gains one stitch: its start moves to the origin and a copy takes the old
  // position. The cross closes the first part, and the origin start opens the next.
  ASSERT_EQ(second.size(), before.size() + 1);
  EXPECT_EQ(second[0], (PointI{0, 0}));
  EXPECT_EQ(second[1], before[0]);
  EXPECT_FALSE(EndsWithCross(*out[1]));
  const auto stitches = Stitches(*out[0]);
  for (auto it = stitches.end() - 9; it != stitches.end(); ++it) {
    EXPECT_EQ(it->type, EmbStitchType::Normal);
    EXPECT_TRUE(it->flag && it->visible);
  }
  // The start keeps its kind at the origin; the copy at its old place is a stitch.
  EXPECT_EQ(Stitches(*out[1])[0].type, Stitches(*plain[1])[0].type);
  EXPECT_EQ(Stitches(*out[1])[1].type, EmbStitchType::Normal);
}

TEST(ExportProcessing, AlignmentWithoutSplit) {
  const std::vector<RectI> one{{5000, -500, 5100, 500}};  // nothing reaches across
  Shared single;
  ASSERT_TRUE(Process({Alternating()}, single, true, &one));
  ASSERT_EQ(single.size(), 1u);
  EXPECT_FALSE(EndsWithCross(*single[0]));

  const Shared three{Wide(0), Wide(200), Wide(400)};
  Shared plain, out;
  ASSERT_TRUE(Process(three, plain, false, &one));
  ASSERT_TRUE(Process(three, out, true, &one));
  ASSERT_EQ(out.size(), 3u);
  // The cross goes on every part but the last and the origin start on every part but the first, so
  // the middle one gains 9 + 1 = 10 stitches.
  const bool starts[] = {false, true, true};
  const bool ends[] = {true, true, false};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(EndsWithCross(*out[i]), ends[i]);
    // Both conditions are needed: the first design starts at (0, 0) anyway, so only the repeated
    // old start at index 1 shows that an origin was added.
    EXPECT_EQ(Positions(*out[i])[0] == (PointI{0, 0}) && Positions(*out[i])[1] == Positions(*plain[i])[0],
              starts[i]);
    EXPECT_EQ(out[i]->GetStitchCount(), plain[i]->GetStitchCount() + (ends[i] ? 9 : 0) + (starts[i] ? 1 : 0));
  }
}

TEST(ExportProcessing, APairWithoutHalvesExportsTheDesignWhole) {
  CleanupSteps s = CleanupSteps::Defaults();
  // Returns a result object whose halves were never filled in, so the export has to look at the
  // halves and not just at the object.
  s.splitZr4 = [](const IEmbSubDesign&, const RectI&, int, int, int) {
    return std::make_unique<StitchAlgorithmsZr4::SplitDesignResult>();
  };
  ScopedCleanupSteps scoped(s);
  const std::vector<RectI> one{{450, -500, 550, 500}};
  Shared plain, out;
  ASSERT_TRUE(Process({Wide()}, plain));
  ASSERT_TRUE(Process({Wide()}, out, false, &one));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(Positions(*out[0]), Positions(*plain[0]));
}

TEST(AppendTurnableHoopCross, SevenStitches) {
  Zr4::CEmbSubDesign design;
  AppendTurnableHoopCross(design, SizeI{30, 20});
  // The width is the horizontal reach and the height the vertical one, each to both sides, so this
  // cross spans 60 by 40. The vertical arm comes first.
  EXPECT_EQ(Positions(design), (std::vector<PointI>{{0, 0}, {0, 20}, {0, -20}, {0, 0}, {-30, 0}, {30, 0}, {0, 0}}));
}

std::vector<PointI> ClassicPositions(const IDesign& design) {
  std::vector<PointI> out;
  for (auto r = design.GetStitchReader(); !r->IsDone(); r->Next()) out.push_back(r->GetCurrentItem().position);
  return out;
}

TEST(ClassicAlignment, CrossWithoutRepeatsAndNoneForAnEmptyDesign) {
  CSimpleDesign empty;
  AddAlignmentForTurnableHoopDesign(empty, true, false);
  EXPECT_EQ(empty.GetStitchCount(), 0u);

  CSimpleDesign design;
  design.AddColourStitch(ColourData{}, PointI{5, 5}, false);
  design.AddStitch(CAbsStitch({0, 0}, 0, kAbsStitchNormal));
  AddAlignmentForTurnableHoopDesign(design, true, false);
  // The design already ends at the origin, so that stitch serves as the first point of the cross
  // and six more follow.
  EXPECT_EQ(ClassicPositions(design),
            (std::vector<PointI>{{5, 5}, {0, 0}, {0, 40}, {0, -40}, {0, 0}, {-40, 0}, {40, 0}, {0, 0}}));
  for (const CAbsStitch& s : design.Stitches()) EXPECT_EQ(s.visible, 1);

  CSimpleDesign later;
  later.AddColourStitch(ColourData{}, PointI{5, 5}, false);
  later.AddStitch(CAbsStitch({9, 9}, 0, kAbsStitchNormal));
  AddAlignmentForTurnableHoopDesign(later, false, true);
  // Here the origin goes in after the colour stitch, at index 1, and the start stays at (5, 5); in
  // the sub-design form the start itself moves.
  EXPECT_EQ(ClassicPositions(later), (std::vector<PointI>{{5, 5}, {0, 0}, {9, 9}}));
  EXPECT_EQ(later.Stitches()[1], CAbsStitch({0, 0}, 0, 0, 0, 0, 0));
  EXPECT_EQ(later.GetColourCount(), 1u);
}

std::shared_ptr<IDesign> ClassicWide() {
  auto design = std::make_shared<CSimpleDesign>();
  design->AddColourStitch(ColourData{}, PointI{0, 0}, false);
  for (int row = 0; row < 10; ++row)
    for (int i = 0; i <= 50; ++i)
      design->AddStitch(CAbsStitch({row % 2 ? 1000 - 20 * i : 20 * i, 10 * row}, 0, kAbsStitchNormal));
  return design;
}

TEST(ClassicExportProcessing, SplitsAndAligns) {
  std::vector<std::shared_ptr<IDesign>> out;
  EXPECT_FALSE(StitchFormats::ExportProcessing({}, out, false, false, true, true, 160, 8, 1, 0, 0, true, nullptr));
  const std::vector<RectI> one{{450, -500, 550, 500}};
  ASSERT_TRUE(StitchFormats::ExportProcessing({ClassicWide()}, out, false, false, true, true, 160, 8, 1, 0, 0,
                                              false, nullptr));
  EXPECT_EQ(out.size(), 1u);
  ASSERT_TRUE(StitchFormats::ExportProcessing({ClassicWide()}, out, false, false, true, true, 160, 8, 1, 0, 0,
                                              true, &one));
  ASSERT_EQ(out.size(), 2u);
  // The first part ends on the last point of the cross; the second has the origin at index 1,
  // behind its first stitch.
  const auto first = ClassicPositions(*out[0]);
  EXPECT_EQ(first.back(), (PointI{0, 0}));
  EXPECT_EQ(ClassicPositions(*out[1])[1], (PointI{0, 0}));
}

}  // namespace

}  // namespace export_processing_test
