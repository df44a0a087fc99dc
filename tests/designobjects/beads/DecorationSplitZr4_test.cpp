// Splitting a bead decoration by its beads, with the bead stitches of the design-object
// library installed as the application installs them.
#include "zr4/designcutter/DecorationSplitZr4.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "designobjects/beads/BeadStitches.h"
#include "maths/Rounding.h"
#include "zr4/designcutter/SplitterTestSupport.h"
#include "zr4/emb/BeadPlacement.h"

namespace decoration_split_zr4_test {

using namespace KyvSoftware::StitchAlgorithmsZr4;
using namespace KyvSoftware::StitchAlgorithmsZr4::Testing;
using KyvSoftware::StitchCreation::Beads::PerformOpForEachBead;
using KyvSoftware::StitchCreation::Beads::PlacementAndAngle;
using KyvSoftware::Zr4::EmbSubDesignType;
using KyvSoftware::Zr4::EmbTextType;
using KyvSoftware::Zr4::IEmbSubDesign;
using KyvSoftware::Zr4::RecreationParams::BeadsElement;
using KyvSoftware::Zr4::RecreationParams::CEmbBeadParam;

namespace {

// The splitter gets its bead generator through a setting that outlives a single test. It is
// installed before each test and cleared afterwards, so a test may clear it midway without
// affecting the next one.
class DecorationSplit : public ::testing::Test {
 protected:
  void SetUp() override { SetStitchesForBeads(&KyvSoftware::StitchCreation::Beads::StitchesForBeads); }
  void TearDown() override { SetStitchesForBeads(nullptr); }
};

BeadsElement RowOfBeads() {
  BeadsElement row;
  row.type = 1;
  // The fractions make rounding visible: a bead split out of this row must come back with y = 10,
  // not 10.4.
  row.points = {{{0.3f, 10.4f}, 1}, {{540.3f, 10.4f}, 1}};
  row.angle = 150;  // 15 degrees on top of the row's direction
  return row;
}

BeadsElement SingleBead(float x, float y) {
  BeadsElement bead;
  bead.type = 0;
  bead.point = {x, y};
  bead.angle = 900;
  return bead;
}

// Collects the placements unrounded and in row order, as the reference for what a split should
// produce.
std::vector<PlacementAndAngle> Placements(const BeadsElement& element) {
  std::vector<PlacementAndAngle> out;
  PerformOpForEachBead(element, [&out](const PlacementAndAngle& p, unsigned, unsigned) { out.push_back(p); });
  return out;
}

// A decoration of the elements, stitched, with texts.
std::unique_ptr<IEmbSubDesign> Decoration(std::vector<BeadsElement> elements) {
  // The split reads its beads from these parameters, not from the stitches, so they are attached
  // to the design after stitching.
  auto params = std::make_shared<CEmbBeadParam>();
  params->elements = std::move(elements);
  params->thread = Thread("bead");
  // Calls the generator directly instead of through the installed setting, so a decoration can
  // still be built after a test has cleared that setting. Line placement without trims is also
  // what the expected stitches of a split part are made with.
  auto design = KyvSoftware::StitchCreation::Beads::StitchesForBeads(*params, true, {});
  design->SetRecreationParams(params);
  design->SetDesignText(EmbTextType::Notes, std::string("notes"));
  design->SetDesignText(EmbTextType::Tags, std::string("tags"));
  return design;
}

// Everything left of x, closed.
std::vector<PointI> LeftOf(int x) { return {{x, -1000}, {x, 1000}, {-1000, 1000}, {-1000, -1000}, {x, -1000}}; }

// The local pointer ends with the call, so the reference relies on the design still holding its
// parameters. Keep the design alive while using the result.
const CEmbBeadParam& Params(const IEmbSubDesign& design) {
  const auto params = std::dynamic_pointer_cast<const CEmbBeadParam>(design.GetRecreationParams());
  EXPECT_NE(params, nullptr);
  return *params;
}

}  // namespace

TEST_F(DecorationSplit, ARowAcrossTheLineBecomesSingleBeadsOnEachSide) {
  const std::vector<PlacementAndAngle> beads = Placements(RowOfBeads());
  ASSERT_EQ(beads.size(), 5u);
  const auto design = Decoration({RowOfBeads()});
  // Halfway between the second and the third bead, so two of the five beads fall to the left and
  // three to the right. Dropping the fraction moves the line by less than one unit.
  const int cut = static_cast<int>((beads[1].position.x + beads[2].position.x) / 2);
  const std::vector<PointI> line = LeftOf(cut);
  const auto parts = SplitDesignDeco(*design, line.data(), static_cast<int>(line.size()));
  ASSERT_NE(parts, nullptr);
  ASSERT_NE(parts->first, nullptr);
  ASSERT_NE(parts->second, nullptr);

  // Ranges of bead indices, with the end excluded: 0 and 1 go to the first part, 2 to 4 to the
  // second.
  const struct {
    const IEmbSubDesign* part;
    std::size_t from, to;
  } sides[] = {{parts->first.get(), 0, 2}, {parts->second.get(), 2, 5}};
  for (const auto& side : sides) {
    const CEmbBeadParam& params = Params(*side.part);
    ASSERT_EQ(params.elements.size(), side.to - side.from);
    for (std::size_t i = side.from; i < side.to; ++i) {
      // Elements are counted from 0 again in each part, while i runs over the beads of the whole
      // row.
      const BeadsElement& e = params.elements[i - side.from];
      // A row that is cut cannot stay a row: each bead becomes an element of type 0 and the row's
      // points are dropped.
      EXPECT_EQ(e.type, 0);
      EXPECT_TRUE(e.points.empty());
      // Positions are rounded to whole units before they are stored as floats.
      EXPECT_EQ(e.point.x, static_cast<float>(KyvSoftware::Maths::RoundHalfAwayFromZero(beads[i].position.x)));
      EXPECT_EQ(e.point.y, 10.0f);
      // A placement holds degrees and an element tenths of a degree, so the row's extra 15 degrees
      // come back as 150.
      EXPECT_EQ(e.angle, beads[i].angle * 10);
      // Settings that the split does not change are carried over from the row.
      EXPECT_EQ(e.spacing, RowOfBeads().spacing);
    }
    EXPECT_EQ(params.thread.serialNumber, "bead");
    EXPECT_EQ(side.part->GetType(), EmbSubDesignType::Beads);
    // The part is stitched from its own beads, with the source's texts.
    const auto expected = KyvSoftware::StitchCreation::Beads::StitchesForBeads(params, true, {});
    EXPECT_EQ(Stitches(*side.part), Stitches(*expected));
    EXPECT_EQ(side.part->GetDesignText(EmbTextType::Notes, {}), "notes");
    EXPECT_EQ(side.part->GetDesignText(EmbTextType::Tags, {}), "tags");
  }
}

TEST_F(DecorationSplit, ElementsOnOneSideStayWhole) {
  const auto design = Decoration({RowOfBeads(), SingleBead(600, 40), SingleBead(-50, 40)});
  // The row's last point is at 540.3, beyond this line, yet all its beads lie left of it. Sides
  // are decided by the beads, so the row stays one element with both its points.
  const std::vector<PointI> line = LeftOf(500);
  const auto parts = SplitDesignDeco(*design, line.data(), static_cast<int>(line.size()));
  ASSERT_NE(parts, nullptr);
  const CEmbBeadParam& inside = Params(*parts->first);
  ASSERT_EQ(inside.elements.size(), 2u);
  EXPECT_EQ(inside.elements[0].type, 1);
  EXPECT_EQ(inside.elements[0].points.size(), 2u);
  // Elements keep their order within a part: the row first, then the bead at -50.
  EXPECT_EQ(inside.elements[1].point.x, -50.0f);
  const CEmbBeadParam& outside = Params(*parts->second);
  ASSERT_EQ(outside.elements.size(), 1u);
  EXPECT_EQ(outside.elements[0].point.x, 600.0f);
  EXPECT_EQ(outside.elements[0].angle, 900);
}

TEST_F(DecorationSplit, AllBeadsOnOneSideLeaveTheOtherPartNull) {
  const auto design = Decoration({RowOfBeads()});
  const std::vector<PointI> line = LeftOf(500);
  const auto parts = SplitDesignDeco(*design, line.data(), static_cast<int>(line.size()));
  ASSERT_NE(parts, nullptr);
  EXPECT_NE(parts->first, nullptr);
  EXPECT_EQ(parts->second, nullptr);

  // The fourth argument chooses the side: false asks for the outside, which has no bead and gives
  // null, and true asks for the inside, which keeps the row whole. The count of 5 includes the
  // closing point of the polygon.
  EXPECT_EQ(CutOutDesignWithPolygon(*design, line.data(), 5, false, true, false, false, nullptr, nullptr),
            nullptr);
  const auto kept = CutOutDesignWithPolygon(*design, line.data(), 5, true, true, false, false, nullptr, nullptr);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Params(*kept).elements.size(), 1u);

  // Through the splitter, which hands every decoration to the bead split.
  CDesignSplitter splitter;
  // Covers x from -1000 to -500, where no bead lies.
  const std::vector<PointI> right = LeftOf(-500);
  // Although only the inside is asked for, a decoration comes back with its outside part filled
  // and the inside null.
  const auto outsideOnly = splitter.SplitDesign(*design, right.data(), 5, ESplitDesignContains::InsideOnly);
  ASSERT_NE(outsideOnly, nullptr);
  EXPECT_EQ(outsideOnly->first, nullptr);
  EXPECT_NE(outsideOnly->second, nullptr);
}

TEST_F(DecorationSplit, WithoutBeadsOrAGeneratorThereIsNoSplit) {
  const std::vector<PointI> line = LeftOf(100);
  // No bead at all: an element of a kind that makes none.
  BeadsElement none = RowOfBeads();
  none.type = 7;
  const auto empty = Decoration({none});
  // Adds a stitch by hand, so that the design is not empty and the refusal comes from the lack of
  // beads alone.
  empty->AddColourStitch(Thread("x"), {0, 0}, true, true);
  EXPECT_EQ(SplitDesignDeco(*empty, line.data(), 5), nullptr);

  // An ordinary design carries no bead parameters.
  DesignBuilder ordinary;
  ordinary.Colour("A", {0, 0}).Stitch({10, 0});
  EXPECT_EQ(SplitDesignDeco(ordinary.design, line.data(), 5), nullptr);

  SetStitchesForBeads(nullptr);
  // This decoration has stitches, beads and parameters, so the cleared generator is the only
  // reason left for the null results below.
  const auto design = Decoration({RowOfBeads()});
  EXPECT_EQ(SplitDesignDeco(*design, line.data(), 5), nullptr);
  EXPECT_EQ(CutOutDesignWithPolygon(*design, line.data(), 5, true, true, false, false, nullptr, nullptr),
            nullptr);
}

TEST_F(DecorationSplit, ADecorationIsCutOutByItsBeadsNotItsStitches) {
  const std::vector<PointI> square = Square(0, 0, 100);
  // A bead decoration is cut by its beads, not by its stitches: with its one bead outside,
  // the inside is refused rather than answered empty, and the outside keeps the bead.
  auto params = std::make_shared<CEmbBeadParam>();
  BeadsElement bead;
  bead.type = 0;
  // Lies 50 units to the right of the square, so the inside holds no bead.
  bead.point = {150, 50};
  params->elements = {bead};
  params->thread = Thread("bead");
  const auto beads = KyvSoftware::StitchCreation::Beads::StitchesForBeads(*params, true, {});
  ASSERT_NE(beads, nullptr);
  beads->SetRecreationParams(params);
  ASSERT_EQ(beads->GetType(), EmbSubDesignType::Beads);
  EXPECT_EQ(CutOutDesignWithPolygon(*beads, square.data(), 5, true, true, false, false, nullptr,
                                    nullptr),
            nullptr);
  const auto outside = CutOutDesignWithPolygon(*beads, square.data(), 5, false, true, false, false,
                                               nullptr, nullptr);
  ASSERT_NE(outside, nullptr);
  // The single bead goes over unchanged and is stitched again with the same settings, which gives
  // the same sequence.
  EXPECT_EQ(Stitches(*outside), Stitches(*beads));
  // Without the bead stitches of the design-object library, a decoration is not cut at all.
  SetStitchesForBeads(nullptr);
  EXPECT_EQ(CutOutDesignWithPolygon(*beads, square.data(), 5, false, true, false, false, nullptr,
                                    nullptr),
            nullptr);
}

}  // namespace decoration_split_zr4_test
