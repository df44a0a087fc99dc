/*
 * Checks the conversion of a design with absolute positions into relative records of command, dx
 * and dy. Each test builds a design, converts it and compares the records, mostly as hex text,
 * along with colours and block starts. The conversion turns y around, splits long moves into jumps
 * and ends a design that has stitches with an end record. Turning by 180 degrees and replacing
 * stops by colour changes are then done on the converted records.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DesignBuilding.h"
#include "stitchformats/RelativeStitches.h"

namespace relative_stitches_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Testing;

namespace {

// The records as "80 0A 00, 81 00 88, ...".
std::string Hex(const CRelativeStitches& relative) {
  std::string out;
  for (const CStitch& r : relative.GetRecords()) {
    // Room for the longest piece, a separator and three byte pairs: 10 characters and the
    // terminating zero.
    char text[16];
    // The moves are cast to unsigned bytes first; otherwise a negative one would be widened and
    // -120 would print as FFFFFF88 instead of 88.
    std::snprintf(text, sizeof text, "%s%02X %02X %02X", out.empty() ? "" : ", ", r.command,
                  static_cast<std::uint8_t>(r.dx), static_cast<std::uint8_t>(r.dy));
    out += text;
  }
  return out;
}

}  // namespace

TEST(CRelativeStitches, ConversionRules) {
  struct Case {
    const char* name;
    std::vector<CAbsStitch> stitches;  // colour changes take the next red, green, blue
    const char* records;
    std::vector<std::uint32_t> colours;
  };
  // Colours are packed with red in the lowest byte, so Thread(255, 0, 0) reads 0x0000FF.
  const std::uint32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
  const auto change = [](int x, int y) { return Stitch(x, y, 0, kAbsStitchColourChange); };
  // In the hex text 80 is a stitch, 81 a jump, 82 a stop, 84 a colour change, 88 a trim and 90 the
  // end. In the first case the move from y 0 to 300 becomes -300: two jumps of -120 (88) and a
  // stitch of the remaining -60 (C4). The first colour change writes no 84 unless stitches came
  // before it.
  const Case cases[] = {
      {"long stitch split by jumps of 120",
       {change(0, 0), Stitch(10, 0), Stitch(10, 300)},
       "80 0A 00, 81 00 88, 81 00 88, 80 00 C4, 90 00 00",
       {red}},
      {"first block opened away from the origin: jumps, no 0x84",
       {change(50, -50), Stitch(60, -50)},
       "81 32 32, 80 0A 00, 90 00 00",
       {red}},
      {"colour change that moved: jumps, then 0x84 in place",
       {change(0, 0), Stitch(10, 0), change(20, 0), Stitch(30, 0)},
       "80 0A 00, 81 0A 00, 84 00 00, 80 0A 00, 90 00 00",
       {red, green}},
      {"stop and trim where they stand, after jumps",
       {change(0, 0), Stitch(10, 0), Stitch(10, 0, 0, kAbsStitchTrim), Stitch(15, 0, 0, kAbsStitchStop)},
       "80 0A 00, 88 00 00, 81 05 00, 82 00 00, 90 00 00",
       {red}},
      {"jumps and hidden stitches move; a zero jump is dropped, a zero stitch kept",
       {change(0, 0), Stitch(0, 0), Stitch(5, 0, 0, kAbsStitchJump, 0), Stitch(5, 0, 0, kAbsStitchJump),
        Stitch(9, 1, 0, kAbsStitchNormal, 0)},
       "80 00 00, 81 05 00, 81 04 FF, 90 00 00",
       {red}},
      {"stitches before the first colour change: a block of black",
       {Stitch(1, 0, -1), change(1, 0), Stitch(2, 0)},
       "80 01 00, 84 00 00, 80 01 00, 90 00 00",
       {0, red}},
      {"only moves: still one colour",
       {Stitch(7, 0, -1, kAbsStitchJump, 0)},
       "81 07 00, 90 00 00",
       {0}},
      {"three blocks", {change(0, 0), change(0, 0), change(0, 0)}, "84 00 00, 84 00 00, 90 00 00",
       {red, green, blue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSimpleDesign design;
    // One thread per colour change, taken in order, so a case may open at most three blocks.
    const ColourData threads[] = {Thread(255, 0, 0), Thread(0, 255, 0), Thread(0, 0, 255)};
    std::size_t next = 0;
    for (const CAbsStitch& stitch : c.stitches) {
      if (stitch.type == kAbsStitchColourChange)
        design.AddColourStitch(threads[next++], stitch, false);
      else
        design.AddStitch(stitch);
    }
    const CRelativeStitches relative(design);
    EXPECT_EQ(Hex(relative), c.records);
    // Guards the loop below, which indexes the expected colours by the actual count.
    ASSERT_EQ(relative.GetColorCount(), static_cast<int>(c.colours.size()));
    for (int i = 0; i < relative.GetColorCount(); ++i) EXPECT_EQ(relative.GetColorRGB(i), c.colours[i]);
  }
}

TEST(CRelativeStitches, AnEmptyDesignGivesNothing) {
  CSimpleDesign design;
  design.SetDesignNotes(L"n");
  const CRelativeStitches relative(design);
  // Not even an end record is written, yet the notes are still carried over.
  EXPECT_EQ(relative.GetCount(), 0);
  EXPECT_EQ(relative.GetColorCount(), 0);
  EXPECT_EQ(relative.GetDesignNotes(), L"n");
  EXPECT_EQ(relative.GetRect(), (CommonTypes::RectI{0, 0, 0, 0}));
}

TEST(CRelativeStitches, AccessorsRectangleAndTurn) {
  CSimpleDesign design;
  design.AddColourStitch(Thread(255, 0, 0), {0, 0}, false);
  design.AddStitch(Stitch(-10, 20));  // y down becomes y up: (-10, -20)
  design.AddColourStitch(Thread(0, 0, 255), {30, -40}, false);
  design.AddStitch(Stitch(30, -40, 1));
  const CRelativeStitches relative(design);
  // The command is in the lowest byte, dx in the next and dy in the third: EC is -20, F6 is -10.
  // An index outside the records gives 0.
  EXPECT_EQ(relative.GetStitch(0), 0xECF680u);  // 80, -10, -20
  EXPECT_EQ(relative.GetStitch(-1), 0u);
  EXPECT_EQ(relative.GetStitch(relative.GetCount()), 0u);
  EXPECT_EQ(relative.GetColorRGB(2), 0u);
  EXPECT_EQ(relative.GetColorStart(0), 0);
  EXPECT_EQ(relative.GetColorStart(1), 2);  // after the stitch and one jump
  // The design has two blocks, so index 2 is past the end. The answer is -1 because 0 is a valid
  // start.
  EXPECT_EQ(relative.GetColorStart(2), -1);
  EXPECT_EQ(relative.GetRect(), (CommonTypes::RectI{-10, -20, 30, 40}));

  CRelativeStitches turned = relative;
  turned.Rotate180();
  // Turning negates both axes, so the edges trade places: the old right edge 30 becomes the left
  // edge -30, and the old top -20 becomes the bottom 20.
  EXPECT_EQ(turned.GetRect(), (CommonTypes::RectI{-30, -40, 10, 20}));
  EXPECT_EQ(turned.GetStitch(0), 0x140A80u);
}

TEST(CRelativeStitches, EveryStepOfAFarMoveFitsTheBound) {
  CSimpleDesign design;
  design.AddColourStitch(Thread(1, 1, 1), {0, 0}, false);
  // At 120 units a step this move takes more than 300 records.
  design.AddStitch(Stitch(-40000, 31111));
  design.AddStitch(Stitch(1, 1));
  const CRelativeStitches relative(design);
  long x = 0, y = 0;
  for (const CStitch& r : relative.GetRecords()) {
    EXPECT_LE(std::abs(r.dx), 125);
    EXPECT_LE(std::abs(r.dy), 125);
    x += r.dx;
    y += r.dy;
  }
  // The steps must add up exactly to the last stitch, with y turned around; any rounding in the
  // split would show here.
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, -1);
}

TEST(CRelativeStitches, StopsTurnIntoColourChangesToTheirBlocksThread) {
  CSimpleDesign design;
  design.AddStitch(Stitch(0, 0, -1, kAbsStitchStop));  // ahead of every block: the first block's thread
  design.AddColourStitch(Thread(255, 0, 0), {0, 0}, false);
  design.AddStitch(Stitch(10, 0));
  design.AddStitch(Stitch(10, 0, 0, kAbsStitchStop));
  design.AddStitch(Stitch(20, 0));
  design.AddColourStitch(Thread(0, 0, 255), {20, 0}, false);
  design.AddStitch(Stitch(30, 0, 1));
  design.AddStitch(Stitch(30, 0, 1, kAbsStitchStop));
  CRelativeStitches relative(design);
  // The stop ahead of the first block opens no black block of its own, unlike a stitch in that
  // place, so no 84 follows it.
  ASSERT_EQ(Hex(relative), "82 00 00, 80 0A 00, 82 00 00, 80 0A 00, 84 00 00, 80 0A 00, 82 00 00, 90 00 00");
  // Replaces each 82 by 84 in place. The number of records stays the same, so the blue block still
  // starts at record 4.
  relative.TurnStopsIntoColourChanges();
  EXPECT_EQ(Hex(relative), "84 00 00, 80 0A 00, 84 00 00, 80 0A 00, 84 00 00, 80 0A 00, 84 00 00, 90 00 00");
  const std::uint32_t red = 0x0000FF, blue = 0xFF0000;
  // Start record and colour of each block. Two blocks and three stops make five. The stop at
  // record 0 leaves an empty first block, which is why two blocks start at 0.
  const std::vector<std::pair<int, std::uint32_t>> blocks = {{0, red}, {0, red}, {2, red}, {4, blue}, {6, blue}};
  ASSERT_EQ(relative.GetColorCount(), static_cast<int>(blocks.size()));
  for (int i = 0; i < relative.GetColorCount(); ++i) {
    EXPECT_EQ(relative.GetColorStart(i), blocks[i].first) << i;
    EXPECT_EQ(relative.GetColorRGB(i), blocks[i].second) << i;
  }
}

}  // namespace relative_stitches_test
