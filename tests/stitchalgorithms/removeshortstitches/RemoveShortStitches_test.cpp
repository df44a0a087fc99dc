#include "stitchalgorithms/removeshortstitches/RemoveShortStitches.h"

#include <gtest/gtest.h>

#include <vector>

#include "stitchalgorithms/RecordingSink.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/ColourDataEx.h"

namespace remove_short_stitches_test {

using namespace KyvSoftware;
using KyvSoftware::StitchAlgorithms::CRemoveShortStitches;
using KyvSoftware::StitchAlgorithms::Testing::RecordingSink;

namespace {

ColourData Thread(const char* manufacturer) {
  return ColourDataEx(10, 20, 30, kCd_Weight40, kCd_MaterialRayon, manufacturer, "1", "Thread");
}

struct P {
  int x;
  std::uint8_t type = kAbsStitchNormal;
  friend bool operator==(const P&, const P&) = default;
};

std::ostream& operator<<(std::ostream& os, const P& p) { return os << int(p.type) << '@' << p.x; }

// A colour change at x = 0 of the given thread, then the points along the x axis.
CSimpleDesign Design(const char* manufacturer, const std::vector<P>& points) {
  CSimpleDesign d;
  d.AddColourStitch(Thread(manufacturer), CommonTypes::PointI{0, 0}, false);
  for (const P& p : points) {
    if (p.type == kAbsStitchColourChange)
      d.AddColourStitch(Thread(manufacturer), CommonTypes::PointI{p.x, 0}, false);
    else
      d.AddStitch(CAbsStitch({p.x, 0}, static_cast<std::int32_t>(d.GetColourCount()) - 1, p.type));
  }
  return d;
}

std::vector<P> Points(const CSimpleDesign& d) {
  std::vector<P> out;
  for (const CAbsStitch& s : d.Stitches()) out.push_back({s.position.x, s.type});
  return out;
}

}  // namespace

TEST(ClassicRemoveShortStitches, SameScoresAndWalkAsTheZr4Model) {
  CSimpleDesign d = Design("Maker", {{1}, {2}, {3}, {4}, {20}, {21}, {22}, {23}});
  EXPECT_TRUE(StitchAlgorithms::RemoveShortStitches(&d, 160, 8, nullptr));
  // No index range: the last stitch of the list is simply the block's end.
  EXPECT_EQ(Points(d), (std::vector<P>{{0, kAbsStitchColourChange}, {1}, {23}}));
  EXPECT_EQ(d.GetColourCount(), 1u);
}

TEST(ClassicRemoveShortStitches, JumpsTakePartButAreNeverScored) {
  CSimpleDesign d = Design("Maker", {{1}, {2, kAbsStitchJump}, {3}, {4}, {5}, {6}});
  EXPECT_TRUE(StitchAlgorithms::RemoveShortStitches(&d, 160, 8, nullptr));
  // 1 and 3 stand next to the jump; 4 and 5 lose all but their ends.
  EXPECT_EQ(Points(d),
            (std::vector<P>{{0, kAbsStitchColourChange}, {1}, {2, kAbsStitchJump}, {3}, {6}}));
}

TEST(ClassicRemoveShortStitches, CutworkThreadsKeepEveryStitchAndBreaksSplitBlocks) {
  CSimpleDesign cutwork = Design("Velmora Cutwork Needle", {{1}, {2}, {3}, {4}});
  EXPECT_TRUE(StitchAlgorithms::RemoveShortStitches(&cutwork, 160, 8, nullptr));
  EXPECT_EQ(Points(cutwork).size(), 5u);

  CSimpleDesign split =
      Design("Maker", {{1}, {2}, {3, kAbsStitchTrim}, {4}, {5, kAbsStitchStop}, {6}, {7}, {8}});
  EXPECT_TRUE(StitchAlgorithms::RemoveShortStitches(&split, 160, 8, nullptr));
  EXPECT_EQ(Points(split), (std::vector<P>{{0, kAbsStitchColourChange},
                                           {1},
                                           {2},
                                           {3, kAbsStitchTrim},
                                           {4},
                                           {5, kAbsStitchStop},
                                           {6},
                                           {8}}));
}

TEST(ClassicRemoveShortStitches, SelectedScopeAndColoursKept) {
  CSimpleDesign d;
  d.AddColourStitch(Thread("A"), CommonTypes::PointI{0, 0}, false);
  for (int x : {1, 2, 3}) d.AddStitch(CAbsStitch({x, 0}, 0, kAbsStitchNormal, 0));
  d.AddColourStitch(Thread("B"), CommonTypes::PointI{10, 0}, true);
  for (int x : {11, 12, 13}) d.AddStitch(CAbsStitch({x, 0}, 1, kAbsStitchNormal, 1));
  EXPECT_TRUE(StitchAlgorithms::RemoveShortStitchesSelected(&d, 160, 8, nullptr));
  EXPECT_EQ(
      Points(d),
      (std::vector<P>{
          {0, kAbsStitchColourChange}, {1}, {2}, {3}, {10, kAbsStitchColourChange}, {11}, {13}}));
  ASSERT_EQ(d.GetColourCount(), 2u);
  EXPECT_EQ(ColourDataText(d.GetColour(1).manufacturer), "B");
  EXPECT_EQ(d.Stitches()[4].flag, 1);
}

TEST(ClassicRemoveShortStitches, AnswersTrueWhenNothingWentAndFalseForUnusableInput) {
  CSimpleDesign satin = Design("Maker", {{40}, {80}, {120}});
  EXPECT_TRUE(StitchAlgorithms::RemoveShortStitches(&satin, 160, 8, nullptr));
  EXPECT_EQ(Points(satin).size(), 4u);

  EXPECT_FALSE(StitchAlgorithms::RemoveShortStitches(nullptr, 160, 8, nullptr));
  for (int maxShortLength : {2, 0}) {
    CSimpleDesign d = Design("Maker", {{1}, {2}, {3}, {4}});
    EXPECT_FALSE(StitchAlgorithms::RemoveShortStitches(&d, 160, maxShortLength, nullptr));
    EXPECT_EQ(Points(d).size(), 5u);
  }

  // More colour changes than colours cannot be rebuilt: the design stays as it was.
  CSimpleDesign lacking = Design("Maker", {{1}, {2}, {3}, {4}});
  lacking.AddStitch(CAbsStitch({5, 0}, 1, kAbsStitchColourChange));
  EXPECT_FALSE(StitchAlgorithms::RemoveShortStitches(&lacking, 160, 8, nullptr));
  EXPECT_EQ(Points(lacking).size(), 6u);
}

TEST(ClassicRemoveShortStitches, ProgressAndStopRequests) {
  {
    RecordingSink sink;
    CSimpleDesign d = Design("Maker", {{1}, {2}, {3}, {4}});
    EXPECT_TRUE(StitchAlgorithms::RemoveShortStitches(&d, 160, 8, &sink));
    // 20, then per stitch read of five (20 + i * 7), then per stitch written back of three
    // (60 + j * 10 / 3), then 100.
    EXPECT_EQ(sink.percents, (std::vector<int>{20, 20, 27, 34, 41, 48, 60, 63, 67, 100}));
    EXPECT_EQ(sink.status, 2);
    EXPECT_EQ(Points(d).size(), 3u);
  }
  for (int stopAt : {1, 2}) {
    SCOPED_TRACE(stopAt);
    RecordingSink sink(stopAt);
    CSimpleDesign d = Design("Maker", {{1}, {2}, {3}, {4}});
    EXPECT_FALSE(StitchAlgorithms::RemoveShortStitches(&d, 160, 8, &sink));
    EXPECT_EQ(sink.status, 1);
    EXPECT_EQ(Points(d).size(), 5u);
  }
}

}  // namespace remove_short_stitches_test
