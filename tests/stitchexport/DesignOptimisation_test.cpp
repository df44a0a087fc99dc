/*
 * Checks how a list of designs becomes an output list, either merged into one or kept as separate
 * results, for both the IEmbSubDesign and the IDesign variants. Inputs are short rows of stitches
 * at different heights, so the positions in a result show which input each stitch came from and in
 * what order. Some expected positions are computed with the same merge, sort and placement
 * routines instead of being written out. To provoke failures or watch calls, tests swap single
 * cleanup steps for lambdas through a ScopedCleanupSteps object, which has to exist before the
 * optimiser is called. Several tests put an old entry into the output first, so leftovers would be
 * noticed.
 */
#include "stitchexport/DesignOptimisation.h"

#include <gtest/gtest.h>

#include "stitchalgorithms/coloursort/ColorSortZr4.h"
#include "stitchexport/CleanupSteps.h"
#include "stitchexport/ExportPreparation.h"
#include "stitchexport/StitchExportTestSupport.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace design_optimisation_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchExportTesting;
using namespace KyvSoftware::StitchAlgorithms;
using Export::ProcessingSettings;

namespace {

using Owned = std::vector<std::unique_ptr<IEmbSubDesign>>;

// Lends raw pointers in the same order, with a null entry staying null. The owning vector must
// outlive the result, and reordering it afterwards does not reorder the pointers already taken.
std::vector<const IEmbSubDesign*> Pointers(const Owned& designs) {
  std::vector<const IEmbSubDesign*> out;
  for (const auto& d : designs) out.push_back(d.get());
  return out;
}

// Appends the parts in argument order. An empty part adds nothing, which lets a left-out
// decoration be expressed as an empty middle.
std::vector<PointI> Concat(std::initializer_list<std::vector<PointI>> parts) {
  std::vector<PointI> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// An alignment sub-design, two ordinary ones with the same thread in separate blocks,
// and a closing alignment sub-design.
Owned FourKinds() {
  // Each row has its own y (0, 100, 200, 300, 400), so a stitch can be traced to its block by
  // height alone. Tests index this list by position, so changing the order or the row lengths
  // affects their expected values.
  Owned designs;
  designs.push_back(Design({{Thread("first"), Row(0, 0, 3)}}, EmbSubDesignType::AlignmentFirst));
  designs.push_back(Design({{Thread("red"), Row(0, 100, 4)}, {Thread("blue"), Row(0, 200, 4)}}));
  designs.push_back(Design({{Thread("red"), Row(0, 300, 4)}}));
  designs.push_back(Design({{Thread("last"), Row(0, 400, 3)}}, EmbSubDesignType::AlignmentLast));
  return designs;
}

TEST(OptimizeDesignsZR4, CombineKeepsAlignmentSubDesignsAtTheEnds) {
  const Owned designs = FourKinds();
  Owned out;
  // This old entry must be replaced, not added to: a size of one after the call proves it is gone.
  out.push_back(Design({{Thread("old"), Row(0, 0, 2)}}));
  ASSERT_EQ(OptimizeDesignsZR4(Pointers(designs), out, true, false, true,
                               ProcessingSettings::kDecorationCentreCrosses, false, false, 160, 8),
            kOptimizeSucceeded);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->GetType(), EmbSubDesignType::Ordinary);

  // The expected middle is built from the two ordinary designs only, merged and then sorted. The
  // alignment rows stay outside the sort, so if the optimiser let them into it, their positions
  // could move away from the two ends.
  Zr4::CEmbSubDesign middle;
  Zr4::StitchAlgorithms::MergeDesign(middle, *designs[1], true);
  Zr4::StitchAlgorithms::MergeDesign(middle, *designs[2], true);
  ASSERT_TRUE(ColourSortDesign(middle, nullptr));
  EXPECT_EQ(Positions(*out[0]), Concat({Positions(*designs[0]), Positions(middle), Positions(*designs[3])}));
  EXPECT_EQ(Codes(*out[0]).front(), "first");
  EXPECT_EQ(Codes(*out[0]).back(), "last");
}

TEST(OptimizeDesignsZR4, AlignmentKindsAwayFromTheEndsAreOrdinary) {
  Owned designs = FourKinds();
  std::swap(designs[0], designs[1]);  // the leading alignment now stands second
  // Declared before the scoped steps because the lambda holds a reference to it. Only the number
  // of stored pointers is used later; they are not dereferenced after the call.
  std::vector<const IEmbSubDesign*> seen;
  ScopedCleanupSteps steps([&] {
    CleanupSteps s = CleanupSteps::Defaults();
    // Answers success without touching the design, so the stitches keep the order in which they
    // were merged.
    s.colourSortZr4 = [&seen](IEmbSubDesign& d) {
      seen.push_back(&d);
      return true;
    };
    return s;
  }());
  Owned out;
  ASSERT_EQ(OptimizeDesignsZR4(Pointers(designs), out, true, false, true,
                               ProcessingSettings::kDecorationCentreCrosses, false, false, 160, 8),
            kOptimizeSucceeded);
  ASSERT_EQ(out.size(), 1u);
  // Not sorted, so the merged order shows where each went.
  EXPECT_EQ(Positions(*out[0]), Concat({Positions(*designs[0]), Positions(*designs[1]),
                                        Positions(*designs[2]), Positions(*designs[3])}));
  // A single call shows that the merged designs are sorted together and not one by one, with the
  // displaced alignment design among them.
  EXPECT_EQ(seen.size(), 1u);
}

TEST(OptimizeDesignsZR4, CombineHandlesDecorations) {
  Owned designs;
  designs.push_back(Design({{Thread("a"), Row(0, 0, 3)}}));
  designs.push_back(Decoration({{0, 500}, {50, 500}}));
  designs.push_back(Design({{Thread("last"), Row(0, 400, 3)}}, EmbSubDesignType::AlignmentLast));
  // The flag selects the placement shape: false gives what the centre crosses case expects, true
  // what the lines case expects. Taking both from the routine keeps this test independent of the
  // exact geometry.
  const auto placement = StitchFormats::CreatePlacementStitchesForDecorations(*designs[1], false);
  const auto lines = StitchFormats::CreatePlacementStitchesForDecorations(*designs[1], true);
  struct Case {
    ProcessingSettings::Decoration decoration;
    // Positions expected between the first design and the closing alignment design; empty when the
    // decoration is left out.
    std::vector<PointI> middle;
    bool hidden;
  };
  for (const Case& c : {Case{ProcessingSettings::kDecorationCentreCrosses, Positions(*placement), false},
                        Case{ProcessingSettings::kDecorationLines, Positions(*lines), false},
                        Case{ProcessingSettings::kDecorationLeftOut, {}, false},
                        Case{ProcessingSettings::kDecorationHidden, Positions(*designs[1]), true}}) {
    SCOPED_TRACE(static_cast<int>(c.decoration));
    Owned out;
    ASSERT_EQ(OptimizeDesignsZR4(Pointers(designs), out, true, false, false, c.decoration, false, false,
                                 160, 8),
              kOptimizeSucceeded);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Positions(*out[0]), Concat({Positions(*designs[0]), c.middle, Positions(*designs[2])}));
    const auto stitches = Stitches(*out[0]);
    // The decoration starts right after the first design's stitches. With three stitches there and
    // two in the decoration, indices 3 and 4 are the ones that must be invisible.
    const std::size_t begin = designs[0]->GetStitchCount();
    if (c.hidden) {
      for (std::size_t i = begin; i < begin + c.middle.size(); ++i) EXPECT_FALSE(stitches[i].visible);
    }
  }
}

TEST(OptimizeDesignsZR4, SeparateDecorationsBecomePlacementsOrGo) {
  Owned designs;
  designs.push_back(Design({{Thread("a"), Row(0, 0, 3)}}));
  designs.push_back(Decoration({{0, 500}}));
  designs.push_back(nullptr);
  // Neither the null entry nor this empty design may yield a result, so four inputs give at most
  // two outputs: the ordinary design and the decoration's placement.
  designs.push_back(std::make_unique<Zr4::CEmbSubDesign>());  // no stitches
  const auto crosses = StitchFormats::CreatePlacementStitchesForDecorations(*designs[1], false);
  const auto lines = StitchFormats::CreatePlacementStitchesForDecorations(*designs[1], true);
  struct Case {
    ProcessingSettings::Decoration decoration;
    std::size_t count;
    std::vector<PointI> placement;
  };
  // Hidden differs from the merged mode here: as a separate result the decoration becomes centre
  // crosses, whereas merging keeps its own stitches and makes them invisible.
  for (const Case& c : {Case{ProcessingSettings::kDecorationCentreCrosses, 2, Positions(*crosses)},
                        Case{ProcessingSettings::kDecorationLines, 2, Positions(*lines)},
                        Case{ProcessingSettings::kDecorationLeftOut, 1, {}},
                        Case{ProcessingSettings::kDecorationHidden, 2, Positions(*crosses)}}) {
    SCOPED_TRACE(static_cast<int>(c.decoration));
    Owned out;
    ASSERT_EQ(OptimizeDesignsZR4(Pointers(designs), out, false, false, true, c.decoration, false, true,
                                 160, 8),
              kOptimizeSucceeded);
    // Has to be an assertion that stops the test, because the lines below index into the output.
    ASSERT_EQ(out.size(), c.count);
    EXPECT_EQ(Positions(*out[0]), Positions(*designs[0]));
    if (c.count == 2) {
      EXPECT_EQ(Positions(*out[1]), c.placement);
    }
  }
}

// An input without stitches counts as success, not as an error, in both modes. The old output
// entry must still be removed.
TEST(OptimizeDesignsZR4, NothingWithStitchesGivesAnEmptyResult) {
  Owned designs;
  designs.push_back(std::make_unique<Zr4::CEmbSubDesign>());
  for (bool combine : {false, true}) {
    Owned out;
    out.push_back(Design({{Thread("old"), Row(0, 0, 2)}}));
    EXPECT_EQ(OptimizeDesignsZR4(Pointers(designs), out, combine, true, true,
                                 ProcessingSettings::kDecorationCentreCrosses, true, true, 160, 8),
              kOptimizeSucceeded);
    EXPECT_TRUE(out.empty());
  }
}

TEST(OptimizeDesignsZR4, FlipMirrorsEverythingAppended) {
  Owned designs = FourKinds();
  Owned out;
  ASSERT_EQ(OptimizeDesignsZR4(Pointers(designs), out, true, false, false,
                               ProcessingSettings::kDecorationCentreCrosses, true, false, 160, 8),
            kOptimizeSucceeded);
  ASSERT_EQ(out.size(), 1u);
  const auto positions = Positions(*out[0]);
  // Mirroring negates x about zero and leaves y alone. The last row runs through x = 0, 20, 40 at
  // y = 400, so its final stitch lands on (-40, 400). Sorting is off in this call, so stitch order
  // is unaffected.
  EXPECT_EQ(positions.back(), (PointI{-40, 400}));
  EXPECT_EQ(positions.front(), (PointI{0, 0}));
  // The first stitch sits at x = 0 and looks the same mirrored or not; the second, moved from 20
  // to -20, is what shows that the opening alignment row was flipped too.
  EXPECT_EQ(positions[1], (PointI{-20, 0}));
}

TEST(OptimizeDesignsZR4, NeedleThreadsAreRenewed) {
  auto felting = std::make_shared<Zr4::CE_FeltingNeedle>();
  felting->colour = 0x0000ff;
  CEmbThread felt = Thread("stale felting");  // the effect alone decides the new thread
  felt.colourEffect = felting;
  CEmbThread cutwork = Thread("stale cutwork");
  auto effect = std::make_shared<Zr4::CE_CutworkNeedle>();
  // The needle number is expected back as the new thread's serial number, \"2\", in place of the
  // stale text.
  effect->needle = 2;
  cutwork.colourEffect = effect;
  Owned designs;
  designs.push_back(Design({{felt, Row(0, 0, 3)}, {cutwork, Row(0, 100, 3)}, {Thread("plain"), Row(0, 200, 3)}}));
  for (bool combine : {false, true}) {
    Owned out;
    ASSERT_EQ(OptimizeDesignsZR4(Pointers(designs), out, combine, false, false,
                                 ProcessingSettings::kDecorationCentreCrosses, false, false, 160, 8),
              kOptimizeSucceeded);
    ASSERT_EQ(out.size(), 1u);
    // Sorting is off, so the colours keep their input order: felting at 0, cutwork at 1 and the
    // plain thread at 2.
    const CEmbThread feltOut = out[0]->GetColour(0);
    EXPECT_EQ(feltOut.nickName, "Felting Needle");
    EXPECT_EQ(feltOut.manufacturerName, "Velmora Felting Needle");
    EXPECT_EQ(feltOut.colours.front().colour, 0x0000ffu);
    ASSERT_NE(feltOut.colourEffect, nullptr);
    // Compares the shared pointers, not their contents, so the output must hold its own effect
    // object.
    EXPECT_NE(feltOut.colourEffect, felting);  // a copy of the effect
    const CEmbThread cutOut = out[0]->GetColour(1);
    EXPECT_EQ(cutOut.serialNumber, "2");
    EXPECT_EQ(cutOut.manufacturerName, "Velmora Cutwork Needle");
    // A thread without a needle effect keeps its own serial number.
    EXPECT_EQ(out[0]->GetColour(2).serialNumber, "plain");
  }
}

// A step made to fail answers its code and leaves out empty.
TEST(OptimizeDesignsZR4, FailingStepsAnswerTheirCodes) {
  const Owned designs = FourKinds();
  // The order matters: the expected code is the enum value plus one, so overlap answers 1, sort 2
  // and short stitches 3.
  enum Step { kOverlap, kSort, kShort };
  for (Step failing : {kOverlap, kSort, kShort}) {
    for (bool combine : {false, true}) {
      if (failing == kOverlap && !combine) continue;  // overlap removal only runs when merging
      SCOPED_TRACE(testing::Message() << failing << " " << combine);
      // Starts from the defaults and replaces one step, so the other steps really run and the code
      // can be pinned to the replaced one.
      CleanupSteps s = CleanupSteps::Defaults();
      if (failing == kOverlap) s.removeOverlapZr4 = [](const std::vector<IEmbSubDesign*>&) { return false; };
      if (failing == kSort) s.colourSortZr4 = [](IEmbSubDesign&) { return false; };
      if (failing == kShort) s.removeShortZr4 = [](IEmbSubDesign&, int, int) { return false; };
      ScopedCleanupSteps scoped(s);
      Owned out;
      out.push_back(Design({{Thread("old"), Row(0, 0, 2)}}));
      EXPECT_EQ(OptimizeDesignsZR4(Pointers(designs), out, combine, true, true,
                                   ProcessingSettings::kDecorationCentreCrosses, false, true, 160, 8),
                static_cast<int>(failing) + 1);
      EXPECT_TRUE(out.empty());
    }
  }
}

TEST(OptimizeDesignsZR4, SeparateSortSkipsAlignmentSubDesignsAtTheEnds) {
  const Owned designs = FourKinds();
  std::vector<std::string> sorted, shortened;
  CleanupSteps s = CleanupSteps::Defaults();
  // Records the first thread of each design handed over, which is why \"blue\", the second thread
  // of its design, never shows up in the lists.
  s.colourSortZr4 = [&sorted](IEmbSubDesign& d) {
    sorted.push_back(d.GetColour(0).serialNumber);
    return true;
  };
  s.removeShortZr4 = [&shortened](IEmbSubDesign& d, int sensitivity, int minLength) {
    // The call below passes 140 and 6 where the other tests use 160 and 8, so this shows the
    // caller's values arrive unchanged and in this order.
    EXPECT_EQ(sensitivity, 140);
    EXPECT_EQ(minLength, 6);
    shortened.push_back(d.GetColour(0).serialNumber);
    return true;
  };
  ScopedCleanupSteps scoped(s);
  Owned out;
  ASSERT_EQ(OptimizeDesignsZR4(Pointers(designs), out, false, true, true,
                               ProcessingSettings::kDecorationCentreCrosses, false, true, 140, 6),
            kOptimizeSucceeded);
  EXPECT_EQ(out.size(), 4u);
  EXPECT_EQ(sorted, (std::vector<std::string>{"red", "red"}));
  // Short stitch removal covers all four designs, while sorting leaves out the alignment designs
  // at both ends.
  EXPECT_EQ(shortened, (std::vector<std::string>{"first", "red", "red", "last"}));
}

// Builds a row of n stitches spaced 20 apart at height y. The colour stitch is already the first
// one, so the loop starts at 1; an n below 1 still gives one stitch.
std::unique_ptr<IDesign> Classic(int y, int n) {
  auto design = std::make_unique<CSimpleDesign>();
  ColourData colour{};
  design->AddColourStitch(colour, PointI{0, y}, false);
  for (int i = 1; i < n; ++i) design->AddStitch(CAbsStitch({20 * i, y}, 0, kAbsStitchNormal));
  return design;
}

TEST(OptimizeDesignsZR3, CombineMergesAndSeparateClones) {
  std::vector<std::unique_ptr<IDesign>> designs;
  designs.push_back(Classic(0, 3));
  designs.push_back(Classic(100, 4));
  const std::vector<const IDesign*> input{designs[0].get(), designs[1].get()};
  std::vector<std::unique_ptr<IDesign>> out;
  ASSERT_EQ(OptimizeDesignsZR3(input, out, true, false, false, false, 160, 8), kOptimizeSucceeded);
  ASSERT_EQ(out.size(), 1u);
  // 3 + 4 = 7: merging adds no stitch at the join and drops none.
  EXPECT_EQ(out[0]->GetStitchCount(), 7u);
  // Reuses the output that still holds the merged design; ending with two entries instead of three
  // shows it was cleared first.
  ASSERT_EQ(OptimizeDesignsZR3(input, out, false, false, false, false, 160, 8), kOptimizeSucceeded);
  ASSERT_EQ(out.size(), 2u);
  // A separate result is a new object, so the caller's input stays its own.
  EXPECT_NE(out[0].get(), designs[0].get());
  EXPECT_EQ(out[1]->GetStitchCount(), 4u);
}

TEST(OptimizeDesignsZR3, FailingStepsAnswerTheirCodes) {
  std::vector<std::unique_ptr<IDesign>> designs;
  designs.push_back(Classic(0, 3));
  designs.push_back(Classic(100, 4));
  const std::vector<const IDesign*> input{designs[0].get(), designs[1].get()};
  for (int failing : {1, 2, 3}) {
    for (bool combine : {false, true}) {
      if (failing == 1 && !combine) continue;
      SCOPED_TRACE(testing::Message() << failing << " " << combine);
      CleanupSteps s = CleanupSteps::Defaults();
      // Each stub fails only for its own number, which is also the code expected back. With
      // failing = 2, overlap removal succeeds, the sort answers false and the call returns 2.
      s.removeOverlap = [failing](const std::vector<IDesign*>&) { return failing != 1; };
      s.colourSort = [failing](IDesign&) { return failing != 2; };
      s.removeShort = [failing](IDesign&, int, int) { return failing != 3; };
      ScopedCleanupSteps scoped(s);
      std::vector<std::unique_ptr<IDesign>> out;
      out.push_back(Classic(0, 2));
      EXPECT_EQ(OptimizeDesignsZR3(input, out, combine, true, true, true, 160, 8), failing);
      EXPECT_TRUE(out.empty());
    }
  }
}

}  // namespace

}  // namespace design_optimisation_test
