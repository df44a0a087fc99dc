/*
 * Checks how designs are held as relative stitch records and how such records become absolute
 * stitches again. Designs are added to a format object, which is then asked for records, colours
 * and extents counted across them. The other direction hands records one at a time to
 * AddStitchToDesign, while the caller's running stitch carries position and colour from call to
 * call. Records have y up and designs have y down, so y changes sign both ways. The last test
 * joins the two directions in a round trip.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "DesignBuilding.h"
#include "stitchformats/BaseReadWrite.h"

namespace base_read_write_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Testing;

namespace {

// Gives two absolute stitches, the colour change at `at` and a stitch at `to`. The records begin
// with a move only where `at` lies off the origin.
CSimpleDesign OneBlock(ColourData thread, CommonTypes::PointI at, CommonTypes::PointI to) {
  CSimpleDesign design;
  design.AddColourStitch(thread, at, false);
  design.AddStitch(Stitch(to.x, to.y));
  return design;
}

}  // namespace

TEST(CBaseReadWrite, RecordsAndColoursCountedOverTheDesigns) {
  CBaseReadWrite format;
  format.AddOutputDesign(OneBlock(Thread(255, 0, 0), {0, 0}, {10, -5}));  // 80 0A 05, 90
  format.AddOutputDesign(OneBlock(Thread(0, 0, 255), {-20, 30}, {-20, 40}));  // 81 EC E2, 80 00 F6, 90

  EXPECT_EQ(format.GetDesigns().size(), 2u);
  EXPECT_EQ(format.GetStitchCount(), 5);
  // The command is in the low byte, then x, then y, so 80 0A 05 reads as 0x050A80. Indexes run on
  // across the designs: 2 is the second design's opening move, and an index outside 0 to 4 gives
  // 0.
  EXPECT_EQ(format.GetStitch(0), 0x050A80u);
  EXPECT_EQ(format.GetStitch(1), 0x000090u);
  EXPECT_EQ(format.GetStitch(2), 0xE2EC81u);
  EXPECT_EQ(format.GetStitch(4), 0x000090u);
  EXPECT_EQ(format.GetStitch(5), 0u);
  EXPECT_EQ(format.GetStitch(-1), 0u);

  EXPECT_EQ(format.GetColorCount(), 2);
  // Blue is in the high byte: Thread(0, 0, 255) comes back as 0xFF0000. An index past the last
  // colour gives 0.
  EXPECT_EQ(format.GetColorRGB(1), 0xFF0000u);
  EXPECT_EQ(format.GetColorRGB(2), 0u);

  // Relative extents, y up; the designs' own rectangle, y down.
  EXPECT_EQ(format.GetMinX(), -20);
  EXPECT_EQ(format.GetMaxX(), 10);
  EXPECT_EQ(format.GetMinY(), -40);
  EXPECT_EQ(format.GetMaxY(), 5);
  EXPECT_EQ(format.GetDesignRectangle(), (CommonTypes::RectI{-20, -5, 10, 40}));
  EXPECT_EQ(format.GetDesignWidth(), 30);
  EXPECT_EQ(format.GetDesignHeight(), 45);
}

TEST(CBaseReadWrite, WithoutDesigns) {
  CBaseReadWrite format;
  EXPECT_EQ(format.GetStitchCount(), 0);
  EXPECT_EQ(format.GetMaxX(), 0);
  // With nothing to enclose, the rectangle stays inverted, its minimum above its maximum.
  // Subtracting these limits would overflow an int, so the width of 0 cannot be their plain
  // difference.
  EXPECT_EQ(format.GetDesignRectangle(), (CommonTypes::RectI{INT_MAX, INT_MAX, INT_MIN, INT_MIN}));
  EXPECT_EQ(format.GetDesignWidth(), 0);
}

TEST(CBaseReadWrite, AddedDesignIsACopy) {
  CSimpleDesign design = OneBlock(Thread(1, 2, 3), {0, 0}, {1, 1});
  CBaseReadWrite format;
  format.AddOutputDesign(design);
  design.AddStitch(Stitch(5, 5));
  // The two are OneBlock's colour change and stitch; the stitch added afterwards must not show.
  EXPECT_EQ(format.GetDesigns()[0]->GetStitchCount(), 2u);
}

TEST(CBaseReadWrite, AddStitchToDesign) {
  const std::vector<std::uint32_t> colours = {0x0000FF, 0x00FF00};
  struct Case {
    const char* name;
    std::vector<CStitch> records;
    bool keepJumps;
    std::vector<CAbsStitch> stitches;
    std::size_t colourCount;
  };
  const auto change = [](int x, int y, int colour) {
    return CAbsStitch({x, y}, colour, kAbsStitchColourChange, 0, 1);
  };
  // A colour opens only when something is to be put in it. A dropped jump just moves the needle,
  // so colour 0 opens at (50, 50); a kept jump is a stitch itself, so colour 0 opens before it at
  // (0, 0). In the last case the first colour change finds an empty design and opens both 0 and 1.
  const Case cases[] = {
      {"first stitch opens the first colour where the needle stood",
       {{kCmdStitch, 10, 5}},
       false,
       {change(0, 0, 0), Stitch(10, -5, 0)},
       1},
      {"jumps move only, unless kept",
       {{kCmdJump, 50, -50}, {kCmdStitch, 10, 0}},
       false,
       {change(50, 50, 0), Stitch(60, 50, 0)},
       1},
      {"kept jumps are hidden stitches",
       {{kCmdJump, 50, -50}, {kCmdStitch, 10, 0}},
       true,
       {change(0, 0, 0), Stitch(50, 50, 0, kAbsStitchJump, 0), Stitch(60, 50, 0)},
       1},
      {"colour change, stop and trim where the needle is",
       {{kCmdStitch, 1, 0}, {kCmdColourChange, 0, 0}, {kCmdStop, 0, 0}, {kCmdTrim, 2, 0}},
       false,
       {change(0, 0, 0), Stitch(1, 0, 0), change(1, 0, 1), Stitch(1, 0, 1, kAbsStitchStop),
        Stitch(3, 0, 1, kAbsStitchTrim)},
       2},
      {"a colour past the table is black; end and unknown commands do nothing",
       {{kCmdColourChange, 0, 0}, {kCmdColourChange, 0, 0}, {kCmdEnd, 9, 9}, {0x00, 9, 9}},
       false,
       {change(0, 0, 0), change(0, 0, 1), change(0, 0, 2)},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The format is const, so what passes from one record to the next lives in `design` and
    // `running`, and both start afresh for each case.
    const CBaseReadWrite format;
    CSimpleDesign design;
    CAbsStitch running;
    running.colourIndex = 0;
    for (const CStitch& record : c.records) format.AddStitchToDesign(design, record, colours, running, c.keepJumps);
    EXPECT_EQ(design.Stitches(), c.stitches);
    ASSERT_EQ(design.GetColourCount(), c.colourCount);
    EXPECT_EQ(design.GetColour(0).colours[0], 0x0000FFu);
    EXPECT_EQ(design.GetColour(0).count, 1u);
    if (c.colourCount == 3) {
      EXPECT_EQ(design.GetColour(2).colours[0], 0u);
    }
  }
}

TEST(CBaseReadWrite, RelativeFormReadsBackAsTheDesign) {
  // Colour changes, stitches, stops and trims, far moves included; no jumps, which a
  // read takes as moves only.
  CSimpleDesign design;
  design.SetDesignNotes(L"n");
  design.AddColourStitch(Thread(255, 0, 0), {40, -30}, false);
  design.AddStitch(Stitch(40, -30, 0));
  // From (40, -30) this is a move of 960 by 807, more than the signed bytes of one record hold.
  // The additional records it needs must come back as moves and not as stitches.
  design.AddStitch(Stitch(1000, 777, 0));
  design.AddStitch(Stitch(1000, 777, 0, kAbsStitchTrim));
  design.AddColourStitch(Thread(0, 255, 0), {-500, 20}, false);
  design.AddStitch(Stitch(-490, 20, 1));
  design.AddStitch(Stitch(-480, 20, 1, kAbsStitchStop));

  CBaseReadWrite format;
  format.AddOutputDesign(design);
  // Refers into `format`, which has to outlive it.
  const CRelativeStitches& relative = format.GetRelativeStitches()[0];
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < relative.GetColorCount(); ++i) colours.push_back(relative.GetColorRGB(i));

  CSimpleDesign back;
  CAbsStitch running;
  running.colourIndex = 0;
  for (const CStitch& record : relative.GetRecords())
    format.AddStitchToDesign(back, record, colours, running, false);
  EXPECT_EQ(back.Stitches(), design.Stitches());
  EXPECT_EQ(back.GetColour(1).colours[0], 0x00FF00u);
}

}  // namespace base_read_write_test
