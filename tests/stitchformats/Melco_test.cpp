/*
 * Checks the EXP format in both directions through the dispatch. Writing is compared with exact
 * bytes; reading is a table of small byte strings with the commands and colour count they must
 * give. Much of the table is about trims, which a file may carry either as a code of its own or as
 * a run of three jumps, and which must not be reported twice for one run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FormatTestSupport.h"
#include "StitchBuffers.h"

namespace melco_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

TEST(Melco, WrittenBytes) {
  // Each command is picked for a different output rule; the expected bytes below follow in the
  // same order.
  CStitches stitches = Filled({{kCmdStitch, 5, -5},
                               {kCmdJump, -3, 4},
                               {kCmdStop, 0, 0},
                               {kCmdColourChange, 0, 0},
                               {kCmdTrim, 0, 0},
                               {kCmdColourChange, 2, 0},  // its move goes ahead as a jump
                               {kCmdStitch, -128, 6},     // x -128 would read as the escape
                               {kCmdEnd, 0, 0}});
  int status = -1;
  const Bytes bytes = SavedAs(kFormatEXP, stitches, status);
  ASSERT_EQ(status, kStatusOk);
  // Plain moves are two bytes, and 80 starts an escape: 80 04 is a jump, 80 01 a colour change.
  // Stop and colour change give the same four bytes. The trim is three jumps of -4, 2 and 2, which
  // add up to no movement. The stitch of -128, 6 is halved into two of -64, 3 (C0 03). The end
  // command writes nothing, so the file simply stops.
  const Bytes expected = {0x05, 0xFB, 0x80, 0x04, 0xFD, 0x04, 0x80, 0x01, 0x00, 0x00,
                          0x80, 0x01, 0x00, 0x00, 0x80, 0x04, 0xFC, 0x00, 0x80, 0x04,
                          0x02, 0x00, 0x80, 0x04, 0x02, 0x00, 0x80, 0x04, 0x02, 0x00,
                          0x80, 0x01, 0x00, 0x00, 0xC0, 0x03, 0xC0, 0x03};
  EXPECT_EQ(bytes, expected);
}

TEST(Melco, Reading) {
  struct Case {
    const char* name;
    Bytes bytes;
    // The records expected after loading, including the end command that the loader adds itself.
    std::vector<CStitch> commands;
    // Starts at one even for an empty file, and each colour change adds one.
    int colours;
  };
  // Three jumps in a row after a stitch put a trim ahead of them; two do not. The code 80 80 is a
  // trim, its following two bytes are dropped, and a plain record straight after that is read as a
  // jump: 80 80 33 33 02 02 gives a trim and a jump of 2, 2. A trim code or colour change already
  // seen in the run stops the jumps from adding a trim. An escape cut off by the end of the file
  // becomes a zero stitch and adds no colour, and a single leftover byte is ignored.
  const Case cases[] = {
      {"a written trim", {0x01, 0x01, 0x80, 0x04, 0xFC, 0x00, 0x80, 0x04, 0x02, 0x00, 0x80, 0x04, 0x02, 0x00},
       {{kCmdStitch, 1, 1}, {kCmdTrim, 0, 0}, {kCmdJump, -4, 0}, {kCmdJump, 2, 0}, {kCmdJump, 2, 0},
        {kCmdEnd, 0, 0}}, 1},
      {"one jump", {0x01, 0x01, 0x80, 0x04, 0x07, 0x00, 0x01, 0x01},
       {{kCmdStitch, 1, 1}, {kCmdJump, 7, 0}, {kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}}, 1},
      {"two jumps", {0x01, 0x01, 0x80, 0x04, 0x07, 0x00, 0x80, 0x04, 0x07, 0x00, 0x01, 0x01},
       {{kCmdStitch, 1, 1}, {kCmdJump, 7, 0}, {kCmdJump, 7, 0}, {kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}}, 1},
      {"jump codes before any stitch are no trim",
       {0x80, 0x04, 0x01, 0x00, 0x80, 0x04, 0x01, 0x00, 0x80, 0x04, 0x01, 0x00},
       {{kCmdJump, 1, 0}, {kCmdJump, 1, 0}, {kCmdJump, 1, 0}, {kCmdEnd, 0, 0}}, 1},
      {"a trim code skips its record", {0x01, 0x01, 0x80, 0x80, 0x33, 0x33, 0x02, 0x02},
       {{kCmdStitch, 1, 1}, {kCmdTrim, 0, 0}, {kCmdJump, 2, 2}, {kCmdEnd, 0, 0}}, 1},
      {"a trim code is the trim of the jumps after it",
       {0x00, 0x00, 0x0A, 0x00, 0x80, 0x80, 0x07, 0x00, 0x80, 0x04, 0x64, 0x00, 0x80, 0x04, 0x64, 0x00,
        0x80, 0x04, 0x64, 0x00, 0x0A, 0x00},
       {{kCmdStitch, 0, 0}, {kCmdStitch, 10, 0}, {kCmdTrim, 0, 0}, {kCmdJump, 100, 0}, {kCmdJump, 100, 0},
        {kCmdJump, 100, 0}, {kCmdStitch, 10, 0}, {kCmdEnd, 0, 0}}, 1},
      {"a colour change is the trim of the jumps after it",
       {0x00, 0x00, 0x0A, 0x00, 0x80, 0x01, 0x00, 0x00, 0x80, 0x04, 0x64, 0x00, 0x80, 0x04, 0x64, 0x00,
        0x80, 0x04, 0x64, 0x00, 0x0A, 0x00},
       {{kCmdStitch, 0, 0}, {kCmdStitch, 10, 0}, {kCmdColourChange, 0, 0}, {kCmdJump, 100, 0},
        {kCmdJump, 100, 0}, {kCmdJump, 100, 0}, {kCmdStitch, 10, 0}, {kCmdEnd, 0, 0}}, 2},
      {"three jumps and a trim code carry one trim",
       {0x00, 0x00, 0x0A, 0x00, 0x80, 0x04, 0x64, 0x00, 0x80, 0x04, 0x64, 0x00, 0x80, 0x04, 0x64, 0x00,
        0x80, 0x80, 0x07, 0x00, 0x0A, 0x00},
       {{kCmdStitch, 0, 0}, {kCmdStitch, 10, 0}, {kCmdTrim, 0, 0}, {kCmdJump, 100, 0}, {kCmdJump, 100, 0},
        {kCmdJump, 100, 0}, {kCmdJump, 10, 0}, {kCmdEnd, 0, 0}}, 1},
      {"two trim codes in one run carry one trim",
       {0x01, 0x01, 0x80, 0x80, 0x00, 0x00, 0x80, 0x04, 0x05, 0x00, 0x80, 0x80, 0x00, 0x00, 0x02, 0x02},
       {{kCmdStitch, 1, 1}, {kCmdTrim, 0, 0}, {kCmdJump, 5, 0}, {kCmdJump, 2, 2}, {kCmdEnd, 0, 0}}, 1},
      {"a trim code after a colour change is kept",
       {0x01, 0x01, 0x80, 0x01, 0x00, 0x00, 0x80, 0x80, 0x00, 0x00, 0x80, 0x04, 0x05, 0x00, 0x02, 0x02},
       {{kCmdStitch, 1, 1}, {kCmdColourChange, 0, 0}, {kCmdTrim, 0, 0}, {kCmdJump, 5, 0}, {kCmdStitch, 2, 2},
        {kCmdEnd, 0, 0}}, 2},
      {"the jumps after the next stitch may carry a trim again",
       {0x01, 0x01, 0x80, 0x80, 0x00, 0x00, 0x02, 0x02, 0x03, 0x03, 0x80, 0x04, 0x01, 0x00, 0x80, 0x04,
        0x01, 0x00, 0x80, 0x04, 0x01, 0x00, 0x04, 0x04},
       {{kCmdStitch, 1, 1}, {kCmdTrim, 0, 0}, {kCmdJump, 2, 2}, {kCmdStitch, 3, 3}, {kCmdTrim, 0, 0},
        {kCmdJump, 1, 0}, {kCmdJump, 1, 0}, {kCmdJump, 1, 0}, {kCmdStitch, 4, 4}, {kCmdEnd, 0, 0}}, 1},
      {"a zero record after a colour change is consumed",
       {0x01, 0x01, 0x80, 0x01, 0x00, 0x00, 0x02, 0x02},
       {{kCmdStitch, 1, 1}, {kCmdColourChange, 0, 0}, {kCmdStitch, 2, 2}, {kCmdEnd, 0, 0}}, 2},
      {"so is one summing to zero", {0x01, 0x01, 0x80, 0x03, 0x05, 0xFB, 0x02, 0x02},
       {{kCmdStitch, 1, 1}, {kCmdColourChange, 0, 0}, {kCmdStitch, 2, 2}, {kCmdEnd, 0, 0}}, 2},
      {"any other is read again", {0x01, 0x01, 0x80, 0x01, 0x05, 0x05},
       {{kCmdStitch, 1, 1}, {kCmdColourChange, 0, 0}, {kCmdStitch, 5, 5}, {kCmdEnd, 0, 0}}, 2},
      {"a file ending in a colour change", {0x01, 0x01, 0x02, 0x02, 0x80, 0x01},
       {{kCmdStitch, 1, 1}, {kCmdStitch, 2, 2}, {kCmdStitch, 0, 0}, {kCmdEnd, 0, 0}}, 1},
      {"a trailing odd byte", {0x01, 0x01, 0x07}, {{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}}, 1},
      {"plain records only", {0x01, 0x01, 0x02, 0x02},
       {{kCmdStitch, 1, 1}, {kCmdStitch, 2, 2}, {kCmdEnd, 0, 0}}, 1},
      {"nothing", {}, {{kCmdEnd, 0, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const CStitches loaded = LoadedAs(kFormatEXP, c.bytes, status);
    EXPECT_EQ(status, kStatusOk);
    EXPECT_EQ(Records(loaded), c.commands);
    // Must stop the test on a mismatch, since the loop below asks for colours up to the expected
    // count.
    ASSERT_EQ(loaded.GetNumberColours(), c.colours);
    // The loaded colours come from a fixed palette in turn, starting at entry 1 rather than 0:
    // block 0 gets entry 1, block 1 entry 2, and after entry 28 it would start at 1 again.
    for (int i = 0; i < c.colours; ++i) EXPECT_EQ(loaded.GetColour(i), GetBrlqRGB(i % 28 + 1));
  }
}

TEST(Melco, AStopReadsBackAsAColourChange) {
  // No movement on the stop, so its four bytes are 80 01 00 00 and the loader consumes the zero
  // record instead of making a stitch of it.
  CStitches stitches = Filled({{kCmdStitch, 3, 3}, {kCmdStop, 0, 0}, {kCmdStitch, 4, 4}, {kCmdEnd, 0, 0}});
  int status = -1;
  const Bytes bytes = SavedAs(kFormatEXP, stitches, status);
  const CStitches loaded = LoadedAs(kFormatEXP, bytes, status);
  EXPECT_EQ(status, kStatusOk);
  EXPECT_EQ(Records(loaded), (std::vector<CStitch>{{kCmdStitch, 3, 3},
                                                   {kCmdColourChange, 0, 0},
                                                   {kCmdStitch, 4, 4},
                                                   {kCmdEnd, 0, 0}}));
  // The buffer held a single block before saving; the stop now separates two.
  EXPECT_EQ(loaded.GetNumberColours(), 2);
}

TEST(Melco, RefusedInputAndOutput) {
  int status = -1;
  // The bytes hold the container marker, which is refused before any record is decoded. Only the
  // status matters, so the returned stitches are dropped.
  LoadedAs(kFormatEXP, ContainerBytes(), status);
  EXPECT_EQ(status, kStatusMalformed);

  CStitches stitches = Filled({{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}});
  RefusingRetriever invalid;
  EXPECT_EQ(stitches.Save(invalid, kFormatEXP, nullptr, nullptr), kStatusNoOutput);
  // First the retriever itself was invalid; now it is valid but its stream takes no bytes. Both
  // must end in the same status.
  invalid.valid = true;
  EXPECT_EQ(stitches.Save(invalid, kFormatEXP, nullptr, nullptr), kStatusNoOutput);
}

}  // namespace melco_test
