/*
 * Checks the list of relative stitch records, in which each record is a command with a small step.
 * A long move is split into jumps, with the requested command on the last record, and the steps
 * must add up exactly to the whole move. The needle position is summed from the steps, so it is
 * relative to the start of the list.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "stitchformats/StitchBuildingArray.h"

namespace stitch_building_array_test {

using namespace KyvSoftware;

namespace {

// Records are compared as text, so a mismatch prints every command and step.
std::string Show(const std::vector<CStitch>& records) {
  std::string out;
  for (const CStitch& r : records)
    out += "(" + std::to_string(r.command) + " " + std::to_string(r.dx) + " " + std::to_string(r.dy) + ")";
  return out;
}

}  // namespace

TEST(CStitchBuildingArray, AddLongStitchSplitsAndFoldsSmallRests) {
  struct Case {
    int x1, y1;
    double maximum;
    bool keepZero;
    std::vector<CStitch> records;
  };
  // For 162 the rest of 2 after two steps of 80 is folded into the last one, giving 82, so a
  // record can exceed the maximum slightly. For 170 the rest of 10 stays a record of its own.
  const Case cases[] = {
      {170, 0, 80, false, {{kCmdJump, 80, 0}, {kCmdJump, 80, 0}, {kCmdStitch, 10, 0}}},
      {162, 0, 80, false, {{kCmdJump, 80, 0}, {kCmdStitch, 82, 0}}},
      {160, 0, 80, false, {{kCmdJump, 80, 0}, {kCmdStitch, 80, 0}}},
      {-170, 0, 80, false, {{kCmdJump, -80, 0}, {kCmdJump, -80, 0}, {kCmdStitch, -10, 0}}},
      {0, 79, 80, false, {{kCmdStitch, 0, 79}}},
      {0, 0, 80, false, {}},
      {0, 0, 80, true, {{kCmdStitch, 0, 0}}},
      // Length 250: three steps of (48, 64) and the rest (6, 8), too large to fold.
      {150, 200, 80, false, {{kCmdJump, 48, 64}, {kCmdJump, 48, 64}, {kCmdJump, 48, 64}, {kCmdStitch, 6, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + ", " + std::to_string(c.y1));
    CStitchBuildingArray array;
    array.AddLongStitch(0, 0, c.x1, c.y1, c.maximum, kCmdStitch, c.keepZero);
    EXPECT_EQ(Show(array.Records()), Show(c.records));
  }
}

TEST(CStitchBuildingArray, LongMovesAddUpExactlyWithEveryStepInBounds) {
  // Many rounded steps drift; the rest is split again rather than let beyond the bound.
  const int moves[][2] = {{30001, 17}, {-25000, 24999}, {7, -99999}, {123456, 654321}};
  for (const auto& move : moves) {
    SCOPED_TRACE(std::to_string(move[0]) + ", " + std::to_string(move[1]));
    CStitchBuildingArray array;
    // The start (5, 5) leaves no trace in the records, so the needle position is the move alone.
    // The bound of 125 checked below allows for a folded rest on top of 120.
    array.AddLongStitch(5, 5, 5 + move[0], 5 + move[1], 120, kCmdJump, false);
    int x = 0, y = 0;
    array.GetNeedlePosition(&x, &y);
    EXPECT_EQ(x, move[0]);
    EXPECT_EQ(y, move[1]);
    for (const CStitch& r : array.Records()) {
      EXPECT_LE(std::abs(r.dx), 125);
      EXPECT_LE(std::abs(r.dy), 125);
    }
  }
}

TEST(CStitchBuildingArray, MaximumIsKeptWhereARecordCanHoldIt) {
  CStitchBuildingArray array;
  array.AddLongStitch(0, 0, 1000, 0, 500, kCmdStitch, false);  // taken as 122
  for (const CStitch& r : array.Records()) EXPECT_LE(r.dx, 127);
  int x = 0;
  array.GetNeedlePosition(&x, nullptr);
  EXPECT_EQ(x, 1000);
}

TEST(CStitchBuildingArray, NeedlePositionCountsOnlyMovesOfTheNeedle) {
  CStitchBuildingArray array;
  array.SetSize(1, 1);
  array.Add({kCmdStitch, 10, -3});
  array.Add({kCmdJump, 5, 5});
  array.Add({kCmdTrim, 100, 100});
  array.Add({kCmdColourChange, 7, 7});
  // Only the stitch and the jump count: 10 + 5 = 15 and -3 + 5 = 2.
  int x = 0, y = 0;
  array.GetNeedlePosition(&x, &y);
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, 2);

  array.Rotate180Degree();
  array.GetNeedlePosition(&x, &y);
  EXPECT_EQ(x, -15);
  EXPECT_EQ(y, -2);
  // The rotation negates the steps of every record, also of those that do not move the needle.
  EXPECT_EQ(array.GetStitch(3), (CStitch{kCmdColourChange, -7, -7}));
  // Four records were added, so index 4 is one past the end: reading gives kNoStitch and writing
  // returns 1, while a successful write returns 0.
  EXPECT_EQ(array.GetStitch(4), kNoStitch);
  EXPECT_EQ(array.PutStitch(4, {kCmdEnd, 0, 0}), 1);
  EXPECT_EQ(array.PutStitch(0, {kCmdEnd, 0, 0}), 0);
  EXPECT_EQ(array.GetStitch(0), (CStitch{kCmdEnd, 0, 0}));

  array.SetMask(300, 200);
  EXPECT_EQ(array.GetMaskX(), 300);
  EXPECT_EQ(array.GetMaskY(), 200);
  // Setting the size also drops the records.
  array.SetSize(10, 10);
  EXPECT_EQ(array.GetCount(), 0);
  array.Add({kCmdStitch, 1, 1});
  array.ClearStitches();
  EXPECT_EQ(array.GetCount(), 0);
}

TEST(CStitchBuildingArray, RotationOfTheSmallestStepWraps) {
  CStitchBuildingArray array;
  array.Add({kCmdStitch, -128, 127});
  array.Rotate180Degree();
  // The negation of -128 is 128, which a signed byte cannot hold, so it wraps back to -128; 127
  // becomes -127 as usual.
  EXPECT_EQ(array.GetStitch(0), (CStitch{kCmdStitch, -128, -127}));
}

}  // namespace stitch_building_array_test
