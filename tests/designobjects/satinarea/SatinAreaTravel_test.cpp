#include <gtest/gtest.h>

#include <vector>

#include "../PointPrinter.h"
#include "SatinAreaTestShapes.h"

namespace satin_area_travel_test {

using namespace SatinAreaTests;
using Points = std::vector<PointI>;

TEST(CSatinArea, PixelsBelongToTheFirstSectionHoldingThem) {
  CSatinArea stitcher;
  ASSERT_TRUE(Load(stitcher, kRectangle, ThreeRungs()));
  struct Case {
    int pixel, section;
  };
  // Sections run from the right tip (x = 600) to the left one; rung pixels belong to the
  // section before them.
  const Case cases[] = {{630, 0}, {500, 0}, {400, 0}, {350, 1}, {910, 1}, {250, 2},
                        {100, 3}, {1300, 3}, {0, 3}};
  for (const Case& c : cases) EXPECT_EQ(stitcher.SectionOfPixel(c.pixel), c.section) << c.pixel;
}

TEST(CSatinArea, HiddenTravelRunsAlongTheMiddleThroughEverySection) {
  // From the bottom edge in the last section to the right tip: sections 3, 2, 1, 0.
  CSatinArea stitcher;
  ASSERT_TRUE(Load(stitcher, kRectangle, ThreeRungs()));
  stitcher.travelStitchLength = 20;
  stitcher.currentPoint = {100, 0};
  Points out;
  stitcher.StitchChosenType(630, out);
  ASSERT_GE(out.size(), 20u);
  EXPECT_EQ(out.front(), (PointI{100, 0}));
  for (std::size_t i = 1; i < out.size(); ++i) {
    EXPECT_GE(out[i].x, out[i - 1].x - 1) << i;
    if (out[i].x > 120) {
      EXPECT_NEAR(out[i].y, 30, 2) << i;
    }
  }
  EXPECT_NEAR(out.back().x, 600, 2);
  EXPECT_EQ(stitcher.currentPoint, out.back());
}

TEST(CSatinArea, HiddenTravelBackwardsInOneSectionMakesNothing) {
  CSatinArea stitcher;
  ASSERT_TRUE(Load(stitcher, kRectangle, ThreeRungs()));
  stitcher.currentPoint = {380, 0};
  Points out;
  EXPECT_TRUE(stitcher.AddHiddenTravelByInterpolation(out, {380, 0}, {320, 0}));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(stitcher.currentPoint, (PointI{380, 0}));

  // The other way round it travels.
  EXPECT_TRUE(stitcher.AddHiddenTravelByInterpolation(out, {320, 0}, {380, 0}));
  EXPECT_FALSE(out.empty());
}

TEST(CSatinArea, EdgeTravelTakesTheShorterWayAndBackwardOnATie) {
  CSatinArea stitcher;
  ASSERT_TRUE(Load(stitcher, kRectangle, ThreeRungs()));
  // Pixel 0 and pixel 660 lie half the outline apart both ways.
  Points tie;
  stitcher.EdgeTravel({0, 0}, {600, 60}, tie);
  ASSERT_GE(tie.size(), 3u);
  EXPECT_EQ(tie.front(), (PointI{0, 0}));
  EXPECT_EQ(tie[1].x, 0);  // up the left edge, not along the bottom
  EXPECT_GT(tie[1].y, 0);
  EXPECT_EQ(stitcher.currentPoint, (PointI{600, 60}));

  Points shorter;
  stitcher.EdgeTravel({0, 0}, {600, 0}, shorter);
  ASSERT_GE(shorter.size(), 3u);
  EXPECT_EQ(shorter[1].y, 0);  // along the bottom
  EXPECT_EQ(shorter.back(), (PointI{600, 0}));
}

TEST(CSatinArea, EdgePointsAreCollectedBothWaysAroundTheOutline) {
  CSatinArea stitcher;
  ASSERT_TRUE(Load(stitcher, kRectangle, ThreeRungs()));
  Points forward;
  stitcher.CollectEdgePoints(1318, 2, true, forward);
  EXPECT_EQ(forward, (Points{{0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}}));
  Points backward;
  stitcher.CollectEdgePoints(2, 1318, false, backward);
  EXPECT_EQ(backward, (Points{{2, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 2}}));
}

}  // namespace satin_area_travel_test
