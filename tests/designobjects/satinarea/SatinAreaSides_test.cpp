#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../PointPrinter.h"
#include "SatinAreaTestShapes.h"

namespace satin_area_sides_test {

using namespace SatinAreaTests;
using Points = std::vector<PointI>;

namespace {

// A straight side from x = 0 to 100 at height y, one point every 10.
Points Side(int y) {
  Points side;
  for (int x = 0; x <= 100; x += 10) side.push_back({x, y});
  return side;
}

int IndexOf(const Points& line, const PointI& p) {
  return static_cast<int>(std::find(line.begin(), line.end(), p) - line.begin());
}

}  // namespace

TEST(CSatinArea, CompensationMovesMiddleSidesApartByPercentOfTheWidth) {
  struct Case {
    int compensation;
    int yA, yB;
  };
  const Case cases[] = {{0, 0, 40}, {10, -4, 44}, {-10, 4, 36}, {25, -10, 50}};
  for (const Case& c : cases) {
    Points a = Side(0);
    Points b = Side(40);
    CSatinArea::CompensateSatinSides(a.data(), b.data(), static_cast<int>(a.size()),
                                     static_cast<int>(b.size()), c.compensation, {0, 0});
    EXPECT_EQ(a, Side(c.yA)) << c.compensation;
    EXPECT_EQ(b, Side(c.yB)) << c.compensation;
  }
}

TEST(CSatinArea, CompensationInATipFollowsTheEndRung) {
  // Side A (y = 0) against side B (y = 40); the end rung points from B to A. Both grow
  // along it by 10 percent of the local width, in opposite directions.
  Points a = Side(0);
  Points b = Side(40);
  CSatinArea::CompensateSatinSides(a.data(), b.data(), static_cast<int>(a.size()),
                                   static_cast<int>(b.size()), 10, {0, -40});
  EXPECT_EQ(a, Side(-4));
  EXPECT_EQ(b, Side(44));

  // A slanted rung carries the shift sideways as well.
  Points c = Side(0);
  Points d = Side(40);
  CSatinArea::CompensateSatinSides(c.data(), d.data(), static_cast<int>(c.size()),
                                   static_cast<int>(d.size()), 10, {30, -40});
  EXPECT_EQ(c.front(), (PointI{0 + 2, -3}));  // 4 along (0.6, -0.8)
  EXPECT_EQ(d.front(), (PointI{0 - 2, 43}));
}

TEST(CSatinArea, CompensationOfAWholeLineWidensTheColumn) {
  CSatinArea stitcher;
  ASSERT_TRUE(Load(stitcher, kRectangle, ThreeRungs()));
  const Points before = stitcher.pixelLine;
  stitcher.compensation = 10;
  stitcher.CompensatePixelLine();
  ASSERT_EQ(stitcher.pixelLine.size(), before.size());
  // Middle of the column: 60 wide becomes 72.
  EXPECT_EQ(stitcher.pixelLine[350], (PointI{350, -6}));
  EXPECT_EQ(stitcher.pixelLine[IndexOf(before, {350, 60})], (PointI{350, 66}));
  // The lookup follows the moved pixels.
  EXPECT_EQ(stitcher.pixelLookup.GetNearestPoint({350, -7}), 350);
}

TEST(CSatinArea, MinimumWidthPushesNarrowSidesApart) {
  // A column 6 wide with rungs at x = 100 and 300.
  const Points thin{{0, 0}, {100, 0}, {300, 0}, {400, 0}, {400, 6}, {300, 6}, {100, 6}, {0, 6}};
  CSatinArea stitcher;
  ASSERT_TRUE(Load(stitcher, thin, {Line(1.0, 6.0), Line(2.0, 5.0)}));
  ASSERT_EQ(stitcher.sections.size(), 3u);
  const Points before = stitcher.pixelLine;
  const int tip1 = stitcher.sections.front().sideAStart;
  const int bottom = IndexOf(before, {200, 0});
  const int top = IndexOf(before, {200, 6});
  stitcher.PostThickenPoints(10);

  // The middle section: one side moves 2, then the other the remaining 2.
  const PointI movedBottom = stitcher.pixelLine[bottom];
  const PointI movedTop = stitcher.pixelLine[top];
  EXPECT_EQ(movedBottom.x, 200);
  EXPECT_EQ(movedTop.x, 200);
  EXPECT_EQ(movedTop.y - movedBottom.y, 10);
  EXPECT_EQ(std::min(6 - movedTop.y, movedBottom.y), -2);
  EXPECT_EQ(std::max(6 - movedTop.y, movedBottom.y), -2);

  // The first section's tip pixel stays where it was.
  EXPECT_EQ(stitcher.pixelLine[tip1], before[tip1]);
  // Wide enough columns are left alone.
  CSatinArea wide;
  ASSERT_TRUE(Load(wide, kRectangle, ThreeRungs()));
  const Points wideBefore = wide.pixelLine;
  wide.PostThickenPoints(10);
  EXPECT_EQ(wide.pixelLine, wideBefore);
}

}  // namespace satin_area_sides_test
