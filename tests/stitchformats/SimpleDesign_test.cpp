/*
 * Checks the container that holds a design's stitches beside its thread colours: how readers walk
 * it, and how whole designs are copied, merged, moved and refilled. A colour change is itself a
 * record in the stitch list, and the n-th change belongs to the n-th colour; the copying, merging
 * and refilling operations have to keep that pairing. Most tests start from the same small design
 * of two blocks and compare the resulting records with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "DesignBuilding.h"
#include "stitchformats/AbsStitchList.h"
#include "stitchformats/SimpleDesign.h"

namespace simple_design_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Testing;

namespace {

// Two colour blocks: red at (0, 0) with two stitches, blue at (30, 5) with one.
CSimpleDesign TwoBlocks() {
  // Five records result: a change, two stitches, a change, one stitch. The third argument of
  // Stitch is the colour index and has to match the block the stitch stands in.
  CSimpleDesign design;
  design.AddColourStitch(Thread(255, 0, 0), {0, 0}, false);
  design.AddStitch(Stitch(10, 0, 0));
  design.AddStitch(Stitch(10, -20, 0));
  design.AddColourStitch(Thread(0, 0, 255), {30, 5}, true);
  design.AddStitch(Stitch(40, 5, 1));
  return design;
}

// First() rewinds the reader, so the result does not depend on where it stood before.
std::vector<CAbsStitch> Read(IIterator<const CAbsStitch>& reader) {
  std::vector<CAbsStitch> out;
  for (reader.First(); !reader.IsDone(); reader.Next()) out.push_back(reader.GetCurrentItem());
  return out;
}

}  // namespace

TEST(CSimpleDesign, ReadersWalkBothWaysAndStopAtTheEnd) {
  CSimpleDesign design = TwoBlocks();
  const std::vector<CAbsStitch>& stitches = design.Stitches();

  // The const overload gives the read-only reader that Read takes; the one from a non-const design
  // can also write.
  auto forward = std::as_const(design).GetStitchReader();
  EXPECT_EQ(Read(*forward), stitches);
  EXPECT_TRUE(forward->IsDone());
  forward->Next();  // never past the end
  EXPECT_THROW(forward->GetCurrentItem(), std::out_of_range);

  auto backward = design.GetReverseStitchReader();
  // A new reverse reader already stands on the last stitch, without a call to First().
  EXPECT_EQ(backward->GetCurrentItem(), stitches.back());
  const std::vector<CAbsStitch> reversed(stitches.rbegin(), stitches.rend());
  EXPECT_EQ(Read(*backward), reversed);

  // After Release() the reader has no stitches to return to, so even First() leaves it done.
  backward->Release();
  backward->First();
  EXPECT_TRUE(backward->IsDone());
}

TEST(CSimpleDesign, WritableReaderReplacesInPlace) {
  CSimpleDesign design = TwoBlocks();
  auto reader = design.GetStitchReader();
  reader->Next();
  reader->SetCurrentItem(Stitch(99, 98, 0));
  EXPECT_EQ(design.Stitches()[1], Stitch(99, 98, 0));

  design.ClearStitchesAndColours();  // a reader left behind reports, never reads freed memory
  EXPECT_THROW(reader->GetCurrentItem(), std::out_of_range);
  EXPECT_THROW(reader->SetCurrentItem(Stitch(0, 0)), std::out_of_range);
}

TEST(CSimpleDesign, RectangleColoursAndClone) {
  CSimpleDesign design = TwoBlocks();
  // The left edge 0 comes from the first colour change at (0, 0), as the leftmost stitch is at 10:
  // positions of colour changes count towards the rectangle.
  EXPECT_EQ(design.GetDesignRectangle(), (CommonTypes::RectI{0, -20, 40, 5}));
  // An empty design gives an inverted rectangle, its minimum above its maximum, so a width or
  // height must not be computed from it.
  EXPECT_EQ(CSimpleDesign().GetDesignRectangle(), (CommonTypes::RectI{INT_MAX, INT_MAX, INT_MIN, INT_MIN}));

  // An index past the end gives a colour with count 0 instead of throwing. The two colours have
  // indices 0 and 1, so 2 is the first one outside.
  const ColourData outside = design.GetColour(2);
  EXPECT_EQ(outside.count, 0u);
  EXPECT_EQ(outside.colours[0], 0u);
  EXPECT_EQ(design.GetColour(static_cast<std::size_t>(-1)).count, 0u);

  design.SetDesignNotes(L"n");
  const auto clone = design.Clone();
  const auto& copy = dynamic_cast<const CSimpleDesign&>(*clone);
  EXPECT_EQ(copy.Stitches(), design.Stitches());
  EXPECT_EQ(copy.GetColourCount(), 2u);
  EXPECT_EQ(copy.GetDesignNotes(), L"n");
}

TEST(CSimpleDesign, ColourStitchAtAStitchTakesOnlyItsPosition) {
  CSimpleDesign design;
  design.AddColourStitch(Thread(1, 2, 3), CAbsStitch({7, 8}, 42, kAbsStitchJump, 1, 0, 9), true);
  // Index 42, the jump type and the trailing 0 and 9 are not taken over: the record gets index 0
  // as the first colour change, and ends in 1 and 0.
  EXPECT_EQ(design.Stitches()[0], CAbsStitch({7, 8}, 0, kAbsStitchColourChange, 1, 1, 0));
}

TEST(CSimpleDesign, CopyRenumbersColourChangesAndCopiesNotesOnRequest) {
  CSimpleDesign source = TwoBlocks();
  source.SetDesignNotes(L"notes");
  // The target starts with notes and a stitch of its own, which the copy has to replace rather
  // than add to.
  CSimpleDesign target;
  target.SetDesignNotes(L"old");
  target.AddStitch(Stitch(1, 1));

  CSimpleDesign::Copy(source, target, false);
  EXPECT_EQ(target.Stitches(), source.Stitches());
  // Red is in the lowest byte, so the blue thread (0, 0, 255) reads 0xFF0000.
  EXPECT_EQ(target.GetColour(1).colours[0], 0xFF0000u);
  // Without the request the old notes are cleared, not kept.
  EXPECT_EQ(target.GetDesignNotes(), L"");

  CSimpleDesign::Copy(source, target, true);
  EXPECT_EQ(target.GetDesignNotes(), L"notes");

  CSimpleDesign::Copy(source, source, true);  // onto itself: unchanged
  EXPECT_EQ(source.GetStitchCount(), 5u);
}

TEST(CSimpleDesign, MergeAppendsAndJoinsOnlyAnEqualColour) {
  struct Case {
    const char* name;
    ColourData first;  // the source's first thread; the target ends in blue
    bool joinSameColour;
    std::size_t stitches;
    std::size_t colours;
    std::int32_t colourOfSourceStitch;
  };
  // The same blue under another name counts as a different thread, so it must not be joined.
  ColourData blueNamed = Thread(0, 0, 255);
  SetColourDataText(blueNamed.name, "other");
  // The target has 5 records and 2 colours, the source 2 records and 1 colour. Joining drops the
  // source's colour change: 5 + 1 = 6 records, still 2 colours, and the source stitch moves to
  // index 1. Otherwise all is appended: 7 records, 3 colours, and index 0 becomes 0 + 2 = 2.
  const Case cases[] = {
      {"joined", Thread(0, 0, 255), true, 6, 2, 1},
      {"not asked", Thread(0, 0, 255), false, 7, 3, 2},
      {"other colour", Thread(0, 255, 0), true, 7, 3, 2},
      {"same colour, other name", blueNamed, true, 7, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSimpleDesign target = TwoBlocks();
    CSimpleDesign source;
    source.AddColourStitch(c.first, {50, 0}, false);
    source.AddStitch(Stitch(60, 0, 0));
    CSimpleDesign::MergeDesign(target, source, false, c.joinSameColour);
    EXPECT_EQ(target.GetStitchCount(), c.stitches);
    EXPECT_EQ(target.GetColourCount(), c.colours);
    EXPECT_EQ(target.Stitches().back(), Stitch(60, 0, c.colourOfSourceStitch));
  }
}

TEST(CSimpleDesign, MergeNotesOnlyWhenAsked) {
  CSimpleDesign target;
  target.SetDesignNotes(L"a");
  CSimpleDesign source;
  source.SetDesignNotes(L"b");
  CSimpleDesign::MergeDesign(target, source, false, false);
  EXPECT_EQ(target.GetDesignNotes(), L"a");
  CSimpleDesign::MergeDesign(target, source, true, false);
  // The two notes are joined by U+2028, the Unicode line separator.
  EXPECT_EQ(target.GetDesignNotes(), L"a\u2028b");
}

TEST(CSimpleDesign, MergeOfADesignIntoItselfDoublesIt) {
  CSimpleDesign design = TwoBlocks();
  // The source grows while it is being read, so the merge may take only the five records there at
  // the start. The last stitch's index 1 is shifted by the two colours already present, giving 3.
  CSimpleDesign::MergeDesign(design, design, false, false);
  EXPECT_EQ(design.GetStitchCount(), 10u);
  EXPECT_EQ(design.GetColourCount(), 4u);
  EXPECT_EQ(design.Stitches()[9], Stitch(40, 5, 3));
}

TEST(CSimpleDesign, OffsetAndRotate) {
  CSimpleDesign design = TwoBlocks();
  CSimpleDesign::Offset(design, 5, -5);
  EXPECT_EQ(design.Stitches()[2].position, (CommonTypes::PointI{15, -25}));

  // A quarter turn about (5, -5): (15, -25) is 10 right and 20 up of it.
  CSimpleDesign::RotateDesign(design, {5, -5}, 1.5707963705062866);
  // The offset (10, -20) from the centre turns into (20, 10), and (5 + 20, -5 + 10) is (25, 5).
  // The angle is slightly more than a quarter turn, which puts x just below 25, so the result has
  // to be rounded; truncation would give 24.
  EXPECT_EQ(design.Stitches()[2].position, (CommonTypes::PointI{25, 5}));
  EXPECT_EQ(design.Stitches()[0].position, (CommonTypes::PointI{5, -5}));  // the centre stays
  CSimpleDesign::RotateDesign(design, {0, 0}, 0.0);
  EXPECT_EQ(design.Stitches()[2].position, (CommonTypes::PointI{25, 5}));
}

TEST(CSimpleDesign, AssignStitchesKeepsTheColoursInOrder) {
  CSimpleDesign design = TwoBlocks();
  design.SetDesignNotes(L"kept");
  // Both changes carry index 7, which no colour has. They come out as 0 and 1, by their order
  // alone.
  const std::vector<CAbsStitch> reordered = {
      CAbsStitch({1, 1}, 7, kAbsStitchColourChange, 1, 0), Stitch(2, 2, 0),
      CAbsStitch({3, 3}, 7, kAbsStitchColourChange, 0, 0), Stitch(4, 4, 1)};
  CSimpleDesign::AssignStitchesUsingExistingColours(design, reordered.begin(), reordered.end());
  ASSERT_EQ(design.GetStitchCount(), 4u);
  EXPECT_EQ(design.Stitches()[0], CAbsStitch({1, 1}, 0, kAbsStitchColourChange, 1, 1));
  EXPECT_EQ(design.Stitches()[2], CAbsStitch({3, 3}, 1, kAbsStitchColourChange, 0, 1));
  EXPECT_EQ(design.GetColour(1).colours[0], 0xFF0000u);
  EXPECT_EQ(design.GetDesignNotes(), L"kept");

  // Its own stitches as the range.
  const std::vector<CAbsStitch> before = design.Stitches();
  // The range points into the very list being replaced, so it has to be read out before that list
  // is cleared or reallocated.
  CSimpleDesign::AssignStitchesUsingExistingColours(design, design.Stitches().begin(), design.Stitches().end());
  EXPECT_EQ(design.Stitches(), before);
}

TEST(CSimpleDesign, AssignStitchesRefusesMoreColourChangesThanColours) {
  CSimpleDesign design = TwoBlocks();
  const std::vector<CAbsStitch> tooMany(3, CAbsStitch({0, 0}, 0, kAbsStitchColourChange));
  EXPECT_THROW(CSimpleDesign::AssignStitchesUsingExistingColours(design, tooMany.begin(), tooMany.end()),
               std::out_of_range);
  // Three changes against two colours are refused as a whole: the design still has its old
  // stitches after the throw.
  EXPECT_EQ(design.Stitches(), TwoBlocks().Stitches());
}

TEST(CSimpleDesign, AddNeedlePoint) {
  struct Case {
    const char* name;
    bool empty;
    CommonTypes::PointI point;
    bool skipIfSame;
    std::size_t stitchesAfter;
  };
  // The design's last record is at (40, 5), the point the skip compares with. A new needle point
  // takes the colour index of the last block, 1; an empty design has no block to continue and
  // stays empty.
  const Case cases[] = {
      {"empty design", true, {1, 1}, false, 0},
      {"same point skipped", false, {40, 5}, true, 5},
      {"same point added", false, {40, 5}, false, 6},
      {"new point", false, {41, 5}, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSimpleDesign design = c.empty ? CSimpleDesign() : TwoBlocks();
    CSimpleDesign::AddNeedlePoint(c.point, design, c.skipIfSame, false, true);
    ASSERT_EQ(design.GetStitchCount(), c.stitchesAfter);
    if (c.stitchesAfter == 6) {
      EXPECT_EQ(design.Stitches().back(), CAbsStitch(c.point, 1, kAbsStitchNormal, 1, 0));
    }
  }
}

TEST(CAbsStitchList, AssignFromABorrowedOrAnOwnedReader) {
  CSimpleDesign design = TwoBlocks();
  CAbsStitchList list;
  list.push_back(Stitch(-1, -1));
  list.Assign(design.GetStitchReader());
  EXPECT_EQ(std::vector<CAbsStitch>(list.begin(), list.end()), design.Stitches());

  auto reverse = design.GetReverseStitchReader();
  reverse->Next();
  // The reader stands on its second item here, yet the list still begins with the design's last
  // stitch.
  list.Assign(*reverse);  // from its first, whatever its position
  EXPECT_EQ(list.front(), design.Stitches().back());
  EXPECT_EQ(list.size(), 5u);
}

TEST(ColourDataEx, SoldierBlue) {
  const ColourData blue = ColourDataEx::MakeSoldierBlue();
  EXPECT_EQ(blue.count, 1u);
  // With red lowest this is red 0x00, green 0x43 and blue 0xB1.
  EXPECT_EQ(blue.colours[0], 0xB14300u);
  EXPECT_EQ(blue.weight, kCd_Weight40);
  EXPECT_EQ(blue.material, kCd_MaterialRayon);
  EXPECT_STREQ(blue.manufacturer, "Robison-Anton Rayon 40");
  EXPECT_STREQ(blue.code, "2527");
  EXPECT_STREQ(blue.name, "Soldier Blue");
}

}  // namespace simple_design_test
