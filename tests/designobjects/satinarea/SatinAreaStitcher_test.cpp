/*
 * Checks how CSatinArea prepares a shape for stitching, from the stored direction line record to
 * the finished sections. Initialize trims closing points, validates and orients the lines, and
 * leaves a pixel line around the outline that sections refer to by index. For the 600 by 60
 * rectangle that line has 1320 pixels, starting at (0, 0) and running along y = 0 first. Most
 * expected numbers below are positions on it, so they change if the rectangle or its starting
 * point does.
 */
#include "designobjects/satinarea/SatinAreaStitcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../PointPrinter.h"
#include "SatinAreaTestShapes.h"
#include "designobjects/satinarea/RemoveEndPointsEqualToFirst.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/BaseArchiver.h"

namespace satin_area_stitcher_test {

using namespace SatinAreaTests;
using KyvSoftware::CBaseArchiver;
using KyvSoftware::Archivers::MemoryStreamRW;
using Lines = std::vector<SatinAreaDirectionLine>;

namespace {

// Gives the outline one kind per point, so a refusal comes from the lines or the points and not
// from mismatched arrays.
bool Valid(const Lines& lines, const std::vector<PointI>& outline = kRectangle) {
  const std::vector<int> kinds(outline.size(), 1);
  return CSatinArea_Initialize(outline.data(), IntKinds(kinds), static_cast<int>(outline.size()),
                               lines);
}

// Works on its own copy of the list, so the caller's lines stay as they were.
Lines WithLine(Lines lines, const SatinAreaDirectionLine& extra) {
  lines.push_back(extra);
  return lines;
}

// Sets the fields exactly as given, which allows values no real position has, such as segment -1
// or fraction 1.5. The points are not filled in.
SatinAreaDirectionLine Raw(int s1, double f1, int s2, double f2) {
  SatinAreaDirectionLine line;
  line.segment1 = s1;
  line.fraction1 = f1;
  line.segment2 = s2;
  line.fraction2 = f2;
  return line;
}

}  // namespace

TEST(SatinAreaDirectionLine, RecordIsFiftySixLittleEndianBytesAndRoundTrips) {
  SatinAreaDirectionLine line = Raw(1, 0.5, -2, 0.25);
  line.point1 = {3, 4};
  line.point2 = {-5, 6};
  line.edgePoint1 = {3, 4};
  line.edgePoint2 = {-5, 6};

  MemoryStreamRW<> out;
  CBaseArchiver writer(&out, true);
  ASSERT_TRUE(line.Serialize(writer));
  const std::vector<std::uint8_t> bytes = out.Bytes();
  ASSERT_EQ(bytes.size(), 56u);
  // Both segments come before the fractions, unlike the argument order of Raw: segment1 at byte 0,
  // segment2 at 4, fraction1 at 8 and fraction2 at 16.
  const std::vector<std::uint8_t> head{0x01, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,
                                       0, 0, 0, 0, 0, 0, 0xE0, 0x3F};  // 1, -2, 0.5
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16), head);
  // The points follow the fractions from byte 24 at 8 bytes each, so point2.x is at 32 and
  // edgePoint2.y at 52, the last four bytes of the record.
  EXPECT_EQ(bytes[24], 3);
  EXPECT_EQ(bytes[32], 0xFB);  // -5
  EXPECT_EQ(bytes[52], 6);

  MemoryStreamRW<> in(bytes);
  CBaseArchiver reader(&in, false);
  SatinAreaDirectionLine back;
  ASSERT_TRUE(back.Serialize(reader));
  MemoryStreamRW<> again;
  CBaseArchiver rewriter(&again, true);
  back.Serialize(rewriter);
  // Writing the line again and comparing bytes covers all fields at once, including those not
  // checked one by one above.
  EXPECT_EQ(again.Bytes(), bytes);
}

TEST(SatinAreaDirectionLine, ShortRecordIsRefusedAndLeavesTheLine) {
  // One byte short of a full record. Reading must fail without storing the part that did arrive,
  // or segment1 would hold 0x11111111.
  MemoryStreamRW<> in(std::vector<std::uint8_t>(55, 0x11));
  CBaseArchiver reader(&in, false);
  SatinAreaDirectionLine line = Raw(7, 0.5, 3, 0.5);
  EXPECT_FALSE(line.Serialize(reader));
  EXPECT_EQ(line.segment1, 7);
  EXPECT_EQ(line.fraction2, 0.5);
}

TEST(RemoveEndPointsEqualToFirst, TrimsClosingCopiesDownToTwoPoints) {
  struct Case {
    std::vector<PointI> in, out;
  };
  // Trimming stops at two points even if they are equal, so four copies of (1, 1) leave two. An
  // empty list must be accepted and stay empty.
  const Case cases[] = {
      {{{1, 1}, {5, 1}, {1, 1}}, {{1, 1}, {5, 1}}},
      {{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}},
      {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {{1, 1}, {1, 1}}},
      {{{1, 1}, {5, 1}, {5, 5}, {1, 1}, {1, 1}}, {{1, 1}, {5, 1}, {5, 5}}},
      {{{1, 1}, {5, 1}, {5, 5}}, {{1, 1}, {5, 1}, {5, 5}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<PointI> points = c.in;
    RemoveEndPointsEqualToFirst(points);
    EXPECT_EQ(points, c.out) << "input of " << c.in.size() << " points";
  }
}

TEST(CSatinArea, ValidationAcceptsOnlyALadder) {
  // Comparisons with a NaN are false, so a check written as "below 0 or above 1" would let it
  // through; it needs its own case.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Lines lines;
    bool valid;
  };
  const Case cases[] = {
      {"no lines", {}, false},
      {"one rung", {Line(1.5, 5.5)}, true},
      {"two crossing lines", {Line(1.0, 5.0), Line(2.0, 6.0)}, false},
      {"three parallel rungs", ThreeRungs(), true},
      {"a fourth line on one side between rungs", WithLine(ThreeRungs(), Line(1.1, 1.3)), false},
      {"segment past the outline", {Raw(9, 0.0, 5, 0.0)}, false},
      {"negative segment", {Raw(-1, 0.5, 5, 0.0)}, false},
      {"fraction above one", {Raw(1, 1.5, 5, 0.0)}, false},
      {"negative fraction", {Raw(1, -0.1, 5, 0.0)}, false},
      {"fraction not a number", {Raw(1, nan, 5, 0.0)}, false},
      {"infinite fraction", {Raw(1, 0.5, 5, inf)}, false},
  };
  // The fourth line in the table runs from (220, 0) to (260, 0), with both ends on the same long
  // side, so it does not cross the column as a rung does.
  for (const Case& c : cases) EXPECT_EQ(Valid(c.lines), c.valid) << c.name;
  EXPECT_FALSE(CSatinArea_Initialize(nullptr, {}, 0, ThreeRungs()));
}

TEST(CSatinArea, RepeatedFirstPointsDoNotCount) {
  for (const int copies : {0, 1, 3}) {
    std::vector<PointI> outline = kRectangle;
    outline.insert(outline.end(), copies, kRectangle.front());
    const std::vector<int> kinds(outline.size(), 1);
    CSatinArea stitcher;
    ASSERT_TRUE(stitcher.Initialize(outline.data(), IntKinds(kinds), static_cast<int>(outline.size()),
                                    ThreeRungs()))
        << copies;
    EXPECT_EQ(stitcher.outlineCount, 8) << copies;
    // The repeated points stay in the array and one more closing point is added: three copies give
    // 8 + 3 + 1 = 12 entries. Loops over the shape must therefore use outlineCount, not the
    // array's size.
    EXPECT_EQ(stitcher.outlinePoints.size(), outline.size() + 1) << copies;
    EXPECT_EQ(stitcher.outlinePoints.back(), kRectangle.front());
  }
}

TEST(CSatinArea, SortingOrientsTheRungsFromTheFreeRungsTip) {
  CSatinArea stitcher;
  ASSERT_TRUE(Load(stitcher, kRectangle, ThreeRungs()));
  // The rung at x = 400 is the first free one: its tip is the right end, and every line
  // now starts on the top edge (segments 4 to 6) and ends on the bottom (1 and 2).
  const std::vector<double> ends1{5.0, 5.5, 6.0};
  const std::vector<double> ends2{2.0, 1.5, 1.0};
  ASSERT_EQ(stitcher.directionLines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const CSatinArea::DirectionLine& line = stitcher.directionLines[i];
    // Segment plus fraction gives the position along the outline: 5.0 is (400, 60) and 2.0 is
    // (400, 0). The sums are multiples of one half, which doubles hold exactly, so plain equality
    // works.
    EXPECT_EQ(line.segment1 + line.fraction1, ends1[i]) << i;
    EXPECT_EQ(line.segment2 + line.fraction2, ends2[i]) << i;
  }
}

TEST(CSatinArea, SectionsFormALadderBetweenTwoTips) {
  CSatinArea stitcher;
  ASSERT_TRUE(Load(stitcher, kRectangle, ThreeRungs()));
  const int n = static_cast<int>(stitcher.pixelLine.size());
  ASSERT_EQ(n, 1320);
  const int tip1 = 630;   // (600, 30)
  const int tip2 = 1290;  // (0, 30)
  ASSERT_EQ(stitcher.pixelLine[tip1], (PointI{600, 30}));
  ASSERT_EQ(stitcher.pixelLine[tip2], (PointI{0, 30}));
  struct Expected {
    int a0, a1, b0, b1;
  };
  // Side A climbs through the pixel indices while side B descends, and each section starts where
  // the previous one ended. Pixel 860 is 600 + 60 + 200, or (400, 60), opposite pixel 400. In the
  // last section side B goes from 200 down through 0 and wraps round to 1290.
  const Expected expected[] = {
      {tip1, 860, tip1, 400}, {860, 960, 400, 300}, {960, 1060, 300, 200}, {1060, tip2, 200, tip2}};
  ASSERT_EQ(stitcher.sections.size(), 4u);
  for (std::size_t j = 0; j < 4; ++j) {
    const CSatinArea::CStitchingSection& s = stitcher.sections[j];
    EXPECT_EQ(s.sideAStart, expected[j].a0) << j;
    EXPECT_EQ(s.sideAEnd, expected[j].a1) << j;
    EXPECT_EQ(s.sideBStart, expected[j].b0) << j;
    EXPECT_EQ(s.sideBEnd, expected[j].b1) << j;
    EXPECT_EQ(s.pixelCount, n);
  }

  CSatinArea one;
  ASSERT_TRUE(Load(one, kRectangle, {Line(1.5, 5.5)}));
  EXPECT_EQ(one.sections.size(), 2u);
  // In a tip section both sides meet in one pixel, here at the outer end of the first and the last
  // section.
  EXPECT_EQ(one.sections.front().sideAStart, one.sections.front().sideBStart);
  EXPECT_EQ(one.sections.back().sideAEnd, one.sections.back().sideBEnd);
}

TEST(CSatinArea, EndPointAddsARungBetweenRungsAndInLongTips) {
  struct Case {
    const char* name;
    PointI end;
    std::size_t sections;
  };
  // Four sections come from the three rungs; a fifth means a rung was added. The point (600, 25)
  // is only 5 pixels from the tip at (600, 30) and adds none, while (600, 0) is 30 away and does.
  const Case cases[] = {
      {"between two rungs", {350, 0}, 5},
      {"on the far side between two rungs", {350, 60}, 5},
      {"in a tip, far from its middle", {600, 0}, 5},
      {"in a tip, next to its middle", {600, 25}, 4},
      {"off the outline", {300, 30}, 4},
  };
  for (const Case& c : cases) {
    CSatinArea stitcher;
    ASSERT_TRUE(Load(stitcher, kRectangle, ThreeRungs(), c.end));
    EXPECT_EQ(stitcher.sections.size(), c.sections) << c.name;
  }
}

TEST(CSatinArea, EndPointRungCrossesAtTheProportionalPlace) {
  CSatinArea stitcher;
  ASSERT_TRUE(Load(stitcher, kRectangle, ThreeRungs()));
  int a = -1;
  int b = -1;
  // The result is the index of the section holding the end point. Pixel 350 is halfway along side
  // B from 400 to 300, so its partner is halfway from 860 to 960: pixel 910, which is (350, 60).
  EXPECT_EQ(stitcher.InsertDirectionLineAtEndPoint({350, 0}, a, b), 1);
  EXPECT_EQ(stitcher.pixelLine[a], (PointI{350, 60}));
  EXPECT_EQ(stitcher.pixelLine[b], (PointI{350, 0}));

  // In the tip section, pixel 600 is 30 of 230 steps from the tip on side B, and 30 of 230 steps
  // on side A gives pixel 660.
  EXPECT_EQ(stitcher.InsertDirectionLineAtEndPoint({600, 0}, a, b), 0);
  EXPECT_EQ(stitcher.pixelLine[b], (PointI{600, 0}));
  EXPECT_EQ(stitcher.pixelLine[a], (PointI{600, 60}));

  // Index 3 is still the last section, so the earlier calls have not added any to the list.
  EXPECT_EQ(stitcher.InsertDirectionLineAtEndPoint({0, 10}, a, b), 3);
  EXPECT_EQ(stitcher.InsertDirectionLineAtEndPoint({300, 30}, a, b), -1);
}

TEST(CSatinArea, EndPointOnARunOfOnePixelAddsNoRung) {
  // A single rung whose ends are neighbouring pixels: the run from its second end to the
  // tip is that one pixel.
  CSatinArea stitcher;
  ASSERT_TRUE(Load(stitcher, kRectangle, {Line(0.995, 1.0)}));
  const CSatinArea::DirectionLine& line = stitcher.directionLines.front();
  // Adding 1320 before the remainder keeps the distance from going negative if the two pixels lie
  // either side of the line's starting point.
  ASSERT_EQ((line.pixel1 - line.pixel2 + 1320) % 1320, 1);
  int a = -1;
  int b = -1;
  EXPECT_EQ(stitcher.InsertDirectionLineAtEndPoint(stitcher.pixelLine[line.pixel2], a, b), -1);
  EXPECT_EQ(stitcher.sections.size(), 2u);
}

}  // namespace satin_area_stitcher_test
