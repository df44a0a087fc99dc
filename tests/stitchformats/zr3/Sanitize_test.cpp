/*
 * Checks that Sanitize removes colour blocks without a normal stitch. It edits a design in place
 * and returns whether something was removed; if nothing that sews is left, it clears the shared
 * pointer and leaves the design itself alone. The list form also drops the designs that would be
 * empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../DesignBuilding.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/zr3/Sanitize.h"

namespace sanitize_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Testing;
using Designs = std::vector<std::shared_ptr<IDesign>>;

namespace {

// Red sews nothing (a jump and a trim), blue sews, green holds only its colour change.
std::shared_ptr<CSimpleDesign> WithEmptyBlocks() {
  auto design = std::make_shared<CSimpleDesign>();
  // This jump belongs to no colour block (index -1), so it has to survive the removal of the block
  // after it.
  design->AddStitch(Stitch(-1, -1, -1, kAbsStitchJump));
  design->AddColourStitch(Thread(255, 0, 0), {0, 0}, false);
  design->AddStitch(Stitch(5, 5, 0, kAbsStitchJump));
  design->AddStitch(Stitch(5, 5, 0, kAbsStitchTrim));
  design->AddColourStitch(Thread(0, 0, 255), {6, 6}, true);
  design->AddStitch(Stitch(7, 7, 1));
  design->AddColourStitch(Thread(0, 255, 0), {8, 8}, false);
  design->SetDesignNotes(L"kept");
  return design;
}

std::shared_ptr<CSimpleDesign> Sewing() {
  auto design = std::make_shared<CSimpleDesign>();
  design->AddColourStitch(Thread(1, 2, 3), {0, 0}, false);
  design->AddStitch(Stitch(1, 0, 0));
  return design;
}

}  // namespace

TEST(Sanitize, BlocksWithoutANormalStitchGo) {
  const std::shared_ptr<CSimpleDesign> design = WithEmptyBlocks();
  std::shared_ptr<IDesign> pointer = design;
  ASSERT_TRUE(StitchAlgorithms::Sanitize(pointer));
  ASSERT_EQ(pointer, design);
  // Red and green go together with their threads, so blue moves from index 1 to 0 and its stitches
  // are renumbered to match. The flag given to AddColourStitch stays on the colour change.
  const std::vector<CAbsStitch> expected = {
      Stitch(-1, -1, -1, kAbsStitchJump),
      CAbsStitch({6, 6}, 0, kAbsStitchColourChange, 1),
      Stitch(7, 7, 0),
  };
  EXPECT_EQ(design->Stitches(), expected);
  ASSERT_EQ(design->GetColourCount(), 1u);
  // Red sits in the low byte, so 0xFF0000 is the blue thread.
  EXPECT_EQ(design->GetColour(0).colours[0], 0xFF0000u);
  EXPECT_EQ(design->GetDesignNotes(), L"kept");
}

TEST(Sanitize, NothingToRemove) {
  const std::shared_ptr<CSimpleDesign> design = Sewing();
  std::shared_ptr<IDesign> pointer = design;
  EXPECT_FALSE(StitchAlgorithms::Sanitize(pointer));
  EXPECT_EQ(pointer, design);
  EXPECT_EQ(design->GetStitchCount(), 2u);

  // A null pointer is accepted and counts as nothing removed.
  std::shared_ptr<IDesign> none;
  EXPECT_FALSE(StitchAlgorithms::Sanitize(none));
}

TEST(Sanitize, ADesignThatSewsNothingEmptiesThePointer) {
  auto design = std::make_shared<CSimpleDesign>();
  design->AddColourStitch(Thread(1, 2, 3), {0, 0}, false);
  design->AddStitch(Stitch(3, 3, 0, kAbsStitchJump));
  std::shared_ptr<IDesign> pointer = design;
  EXPECT_TRUE(StitchAlgorithms::Sanitize(pointer));
  EXPECT_EQ(pointer, nullptr);
  EXPECT_EQ(design->GetStitchCount(), 2u);  // the design itself is left as it was
}

TEST(Sanitize, ListsLoseTheDesignsThatBecameEmpty) {
  auto empty = std::make_shared<CSimpleDesign>();
  empty->AddColourStitch(Thread(1, 2, 3), {0, 0}, false);
  const std::shared_ptr<CSimpleDesign> sewing = Sewing();
  const std::shared_ptr<CSimpleDesign> partly = WithEmptyBlocks();
  // The remaining designs keep their order, and partly loses two blocks in place, so other holders
  // of that pointer see the smaller design.
  Designs list{sewing, empty, partly};
  EXPECT_TRUE(StitchAlgorithms::Sanitize(list));
  EXPECT_EQ(list, (Designs{sewing, partly}));
  EXPECT_EQ(partly->GetColourCount(), 1u);

  Designs unchanged{sewing};
  EXPECT_FALSE(StitchAlgorithms::Sanitize(unchanged));
  EXPECT_EQ(unchanged.size(), 1u);
}

}  // namespace sanitize_test
