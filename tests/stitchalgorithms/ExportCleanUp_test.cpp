#include <gtest/gtest.h>

#include <vector>

#include "stitchalgorithms/coloursort/ColorSortZr4.h"
#include "stitchalgorithms/coloursort/ColourSortTestSupport.h"
#include "stitchalgorithms/removeshortstitches/RemoveShortStitchesZr4.h"
#include "zr4/emb/JumpStitchRemoverZr4.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace export_clean_up_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchAlgorithms::Testing;

// The clean-up every embroidery export runs on a merged sub-design: long moves hidden,
// colours sorted, short stitches removed.
TEST(ExportCleanUp, HideSortAndRemoveShortStitchesOnAMergedSubDesign) {
  DesignBuilder first, second;
  AddBlock(first, "A", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {51, 0}, {60, 0}});
  AddBlock(first, "B", {{0, 100}, {10, 100}, {20, 100}, {30, 100}});
  // A long move inside the block, then a row with two stitches at one position.
  AddBlock(second, "A",
           {{300, 0},
            {310, 0},
            {320, 0},
            {330, 0},
            {340, 0},
            {350, 0},
            {900, 0},
            {910, 0},
            {920, 0},
            {920, 0},
            {930, 0},
            {940, 0}});
  Zr4::CEmbSubDesign merged;
  Zr4::StitchAlgorithms::MergeDesign(merged, first.design, false);
  Zr4::StitchAlgorithms::MergeDesign(merged, second.design, false);
  ASSERT_EQ(ThreadCodes(merged), (std::vector<std::string>{"A", "B", "A"}));

  StitchAlgorithms::HideIrrelevantLongStitches(merged);
  EXPECT_TRUE(StitchAlgorithms::ColourSortDesign(merged, nullptr));
  EXPECT_TRUE(StitchAlgorithms::RemoveShortStitches(&merged, 160, 8, false));

  // 50 and 51 score alike: the first of them goes. Of the two stitches at 920 one goes.
  const std::vector<S> expected{
      CC(0, 100),     N(10, 100), N(20, 100), N(30, 100), CC(0, 0),  N(10, 0),
      N(20, 0),       N(30, 0),   N(40, 0),   N(51, 0),   N(60, 0),  Of(EmbStitchType::Trim, 60, 0),
      Hidden(300, 0), N(310, 0),  N(320, 0),  N(330, 0),  N(340, 0), N(350, 0),
      Hidden(900, 0), N(910, 0),  N(920, 0),  N(930, 0),  N(940, 0)};
  EXPECT_EQ(Stitches(merged), expected);
  EXPECT_EQ(ThreadCodes(merged), (std::vector<std::string>{"B", "A"}));
}

}  // namespace export_clean_up_test
