/*
 * Checks the changes made to a design before export or preview: quarter turn, mirror, hiding,
 * placement stitches for bead decorations, and the queries for felting needles and beads. Tests
 * build small designs with the shared helpers, run one function and compare positions and thread
 * codes. The codes matter as much as the positions, because a turn or mirror must also renumber
 * cutwork needles. The preview test chains mirror and turn on several designs.
 */
#include "stitchexport/ExportPreparation.h"

#include <gtest/gtest.h>

#include "stitchexport/StitchExportTestSupport.h"
#include "zr4/emb/ColourEffects.h"

namespace export_preparation_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchExportTesting;
using namespace KyvSoftware::StitchFormats;
using Export::ProcessingSettings;

namespace {

// Needles 1 to 4 in order, seven points in all, with unequal and negative coordinates so that a
// swapped axis or lost sign shows up in the expected lists.
std::unique_ptr<IEmbSubDesign> FourCutworkNeedles() {
  return Design({{CutworkThread(1), {{10, 0}, {10, 5}}},
                 {CutworkThread(2), {{0, 20}, {-7, 3}}},
                 {CutworkThread(3), {{100, -30}}},
                 {CutworkThread(4), {{-1, -2}, {5, 9}}}});
}

// Gives a thread whose effect holds a second, complete thread. Codes reports the first code; the
// second sits in the effect's colour, and the distance of 25 is a marker the flip test looks for
// afterwards.
CEmbThread TwinThread(const std::string& first, const std::string& second) {
  auto twin = std::make_shared<Zr4::CE_TwinNeedle>();
  twin->distanceBetweenNeedles = 25;
  twin->colour = Thread(second);
  CEmbThread thread = Thread(first);
  thread.colourEffect = twin;
  return thread;
}

// A quarter turn maps (x, y) to (-y, x), so (10, 5) becomes (-5, 10). Needles 1 and 3 change
// places, and so do 2 and 4.
TEST(RotateDesignBy90ForExport, TurnsPositionsAndRenumbersCutworkNeedles) {
  auto design = FourCutworkNeedles();
  RotateDesignBy90ForExport(*design);
  EXPECT_EQ(Codes(*design), (std::vector<std::string>{"3", "4", "1", "2"}));
  EXPECT_EQ(Positions(*design), (std::vector<PointI>{{0, 10}, {-5, 10}, {-20, 0}, {-3, -7},
                                                      {30, 100}, {2, -1}, {-9, 5}}));
  // The new thread carries the new needle's effect.
  const auto effect = design->GetColour(0).colourEffect;
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(dynamic_cast<const Zr4::CE_CutworkNeedle&>(*effect).needle, 3);
}

TEST(RotateDesignBy90ForExport, FourTurnsRestoreEverything) {
  auto design = FourCutworkNeedles();
  const auto before = Positions(*design);
  for (int i = 0; i < 4; ++i) {
    RotateDesignBy90ForExport(*design);
    // Two turns swap the needle numbers twice, which restores them, while the positions are still
    // negated and need all four turns.
    if (i == 1) {
      EXPECT_EQ(Codes(*design), (std::vector<std::string>{"1", "2", "3", "4"}));
    }
  }
  EXPECT_EQ(Positions(*design), before);
  EXPECT_EQ(Codes(*design), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST(RotateDesignBy90ForExport, LeavesTwinNeedleThreadsAlone) {
  auto design = Design({{TwinThread("a", "b"), {{1, 2}}}});
  RotateDesignBy90ForExport(*design);
  EXPECT_EQ(Codes(*design), std::vector<std::string>{"a"});
}

// Here x alone changes sign, so (-7, 3) becomes (7, 3), and needles 2 and 4 keep their numbers,
// unlike in the turn, which renumbers all four.
TEST(FlipDesignForExport, MirrorsAndSwapsNeedlesOneAndThree) {
  auto design = FourCutworkNeedles();
  FlipDesignForExport(*design);
  EXPECT_EQ(Codes(*design), (std::vector<std::string>{"3", "2", "1", "4"}));
  EXPECT_EQ(Positions(*design), (std::vector<PointI>{{-10, 0}, {-10, 5}, {0, 20}, {7, 3},
                                                      {-100, -30}, {1, -2}, {-5, 9}}));
}

TEST(FlipDesignForExport, CutworkThreadWithoutEffectStays) {
  CEmbThread plain = CutworkThread(1);
  // The thread keeps its code "1" without the effect, so the test shows that the swap goes by the
  // effect and not by the code.
  plain.colourEffect.reset();
  auto design = Design({{plain, {{1, 2}}}});
  FlipDesignForExport(*design);
  EXPECT_EQ(Codes(*design), std::vector<std::string>{"1"});
  EXPECT_EQ(design->GetColour(0).colourEffect, nullptr);
}

TEST(FlipDesignForExport, SwapsTwinNeedleThreadsAndTwiceRestoresThem) {
  auto design = Design({{TwinThread("a", "b"), {{1, 2}}}});
  FlipDesignForExport(*design);
  // The copied thread shares ownership of the effect, so the raw pointer twin stays valid until
  // thread is assigned again below.
  CEmbThread thread = design->GetColour(0);
  EXPECT_EQ(thread.serialNumber, "b");
  const auto* twin = dynamic_cast<const Zr4::CE_TwinNeedle*>(thread.colourEffect.get());
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->distanceBetweenNeedles, 25);
  EXPECT_EQ(twin->colour.serialNumber, "a");
  EXPECT_EQ(twin->colour.colourEffect, nullptr);

  FlipDesignForExport(*design);
  thread = design->GetColour(0);
  twin = dynamic_cast<const Zr4::CE_TwinNeedle*>(thread.colourEffect.get());
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(thread.serialNumber, "a");
  EXPECT_EQ(twin->colour.serialNumber, "b");
}

TEST(HideAllStitchesInDesign, ClearsOnlyTheVisibilityFlag) {
  auto design = Design({{Thread("a"), Row(0, 0, 3)}});
  HideAllStitchesInDesign(*design);
  for (const CEmbStitch& s : Stitches(*design)) {
    EXPECT_FALSE(s.visible);
    EXPECT_TRUE(s.flag);
  }
  EXPECT_EQ(Positions(*design), Row(0, 0, 3));
  // Hiding again finds nothing to change.
  bool changed = false;
  HideAllStitchesInDesign(*design);
  design->MutateStitches([&changed](CEmbStitch& s, unsigned, unsigned) {
    changed = changed || s.visible;
    return Zr4::MutateDidChange::No;
  });
  EXPECT_FALSE(changed);
}

// A null result means there is nothing to place. What counts is the recreation parameters, and
// both calls here get a design without them.
TEST(CreatePlacementStitchesForDecorations, OnlyForBeadDecorations) {
  auto plain = Design({{Thread("a"), Row(0, 0, 3)}});
  EXPECT_EQ(CreatePlacementStitchesForDecorations(*plain, false), nullptr);
  plain->SetType(EmbSubDesignType::Beads);  // the kind byte alone is no decoration
  EXPECT_EQ(CreatePlacementStitchesForDecorations(*plain, false), nullptr);
}

TEST(CreatePlacementStitchesForDecorations, CarriesACopyOfTheBeadParameters) {
  auto decoration = Decoration({{0, 0}, {1000, 0}});
  for (bool line : {false, true}) {
    auto placement = CreatePlacementStitchesForDecorations(*decoration, line);
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->GetType(), EmbSubDesignType::Beads);
    // Compares the pointers, not the contents: the placement design must hold a parameter object
    // of its own, so that changing one design's parameters leaves the other's alone.
    EXPECT_NE(placement->GetRecreationParams(), decoration->GetRecreationParams());
    const auto& params = dynamic_cast<const Zr4::RecreationParams::CEmbBeadParam&>(
        *decoration->GetRecreationParams());
    const auto expected = StitchCreation::Beads::StitchesForBeads(params, line, 300u);
    EXPECT_EQ(Positions(*placement), Positions(*expected));
  }
  // Far apart beads get a trim between them.
  const auto crosses = CreatePlacementStitchesForDecorations(*decoration, false);
  int trims = 0;
  for (const CEmbStitch& s : Stitches(*crosses)) trims += s.type == EmbStitchType::Trim;
  EXPECT_EQ(trims, 1);
}

TEST(ContainQueries, FeltingNeedleAndBeads) {
  auto felting = std::make_shared<Zr4::CE_FeltingNeedle>();
  CEmbThread felt = felting->AsEmbThread();
  felt.colourEffect = felting;
  EXPECT_TRUE(ContainFeltingNeedleColourEffect(*Design({{Thread("a"), {{0, 0}}}, {felt, {{1, 1}}}})));
  EXPECT_FALSE(ContainFeltingNeedleColourEffect(*FourCutworkNeedles()));

  std::vector<std::shared_ptr<IEmbSubDesign>> list{FourCutworkNeedles()};
  EXPECT_FALSE(ContainBeadsDesign(list));
  list.push_back(Decoration({{0, 0}}));
  EXPECT_TRUE(ContainBeadsDesign(list));
}

TEST(PrepareDesignForDrawingPreview, DecorationValuesMirrorThenTurn) {
  const std::vector<std::shared_ptr<IEmbSubDesign>> designs{
      Design({{Thread("a"), {{10, 5}, {20, 5}}}}), Decoration({{100, 0}})};
  struct Case {
    ProcessingSettings::Decoration decoration;
    std::size_t count;
  };
  for (const Case c : {Case{ProcessingSettings::kDecorationCentreCrosses, 2},
                       Case{ProcessingSettings::kDecorationLines, 2},
                       Case{ProcessingSettings::kDecorationLeftOut, 1},
                       Case{ProcessingSettings::kDecorationHidden, 2}}) {
    SCOPED_TRACE(static_cast<int>(c.decoration));
    // The entry put in first stays at index 0, so results start at index 1 and the size is count
    // plus one.
    std::vector<std::shared_ptr<IEmbSubDesign>> out{designs[0]};  // out is not emptied
    PrepareDesignForDrawingPreview(designs, out, c.decoration, true, true);
    ASSERT_EQ(out.size(), c.count + 1);
    // Mirrored (x -> -x), then turned ((x, y) -> (-y, x)).
    EXPECT_EQ(Positions(*out[1]), (std::vector<PointI>{{-5, -10}, {-5, -20}}));
    // A hidden decoration is still delivered, with its stitches made invisible; the left-out value
    // is the one that drops it and gives count 1.
    if (c.decoration == ProcessingSettings::kDecorationHidden) {
      for (const CEmbStitch& s : Stitches(*out[2])) EXPECT_FALSE(s.visible);
    }
  }
  // The same input designs serve all four cases, so the steps must work on copies; a change made
  // in place would also spoil the next case.
  EXPECT_EQ(Positions(*designs[0]), (std::vector<PointI>{{10, 5}, {20, 5}}));
}

}  // namespace

}  // namespace export_preparation_test
