#include "designobjects/specialityfills/RadialFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CanvasFillTestSupport.h"
#include "zr4/emb/EmbSubDesign.h"

namespace radial_fill_test {

using namespace CanvasFillTests;
using KyvSoftware::CRadialFill;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

constexpr double kPi = 3.141592653589793;

// A 200 square about (100, 100), largest radius 141.42; points 0 and 1 are its top
// corners, point 4 lies on its left edge at y 120.
Shape Square200() { return Shape().Add({{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 120}}); }

CRadialFill Radial(int start, int end, double spacing = 40.0) {
  CRadialFill fill;
  Square200().GiveTo(fill, start, end);
  fill.centre = {100, 100};
  fill.spacing = spacing;
  return fill;
}

std::vector<PointI> Canvas(CRadialFill& fill) {
  std::vector<PointI> canvas;
  fill.MakeCanvasStitchPoints(canvas);
  return canvas;
}

// Signed distance of p from the centre along the direction `degrees` (counterclockwise
// on screen).
double Along(PointI c, PointI p, double degrees) {
  const double a = degrees * kPi / 180.0;
  return (p.x - c.x) * std::cos(a) - (p.y - c.y) * std::sin(a);
}

}  // namespace

TEST(RadialFill, RingsHalveTheirAngleUntilOneReachesTheLargestRadius) {
  CRadialFill fill;
  fill.GetRadiusLayers(40.0, 141.42);
  ASSERT_EQ(fill.layers.size(), 3u);
  const double expected[3][2] = {{90.0, 20.0}, {45.0, 48.2843}, {22.5, 100.5468}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fill.layers[i].level, static_cast<int>(i) + 1);
    EXPECT_DOUBLE_EQ(fill.layers[i].angleStep, expected[i][0]);
    EXPECT_NEAR(fill.layers[i].radius, expected[i][1], 1e-3);
  }
  fill.GetRadiusLayers(40.0, 20.5);
  EXPECT_EQ(fill.layers.size(), 1u);
  fill.GetRadiusLayers(40.0, 19.9);
  EXPECT_TRUE(fill.layers.empty());
  fill.GetRadiusLayers(0.0, 100.0);
  EXPECT_TRUE(fill.layers.empty());
}

TEST(RadialFill, NothingWithoutRoomForARay) {
  // The centre as the only area point: largest radius 0.
  CRadialFill single;
  Shape().Add({{100, 100}, {100, 100}, {100, 100}}).GiveTo(single);
  single.centre = {100, 100};
  EXPECT_TRUE(Canvas(single).empty());

  // An area closer to the centre than half the spacing.
  CRadialFill small;
  Shape().Add(Square(95, 95, 10)).GiveTo(small);
  small.centre = {100, 100};
  small.spacing = 100.0;
  EXPECT_TRUE(Canvas(small).empty());

  // A spacing of 0 or less would never end the rings.
  for (const double spacing : {0.0, -40.0}) {
    CRadialFill fill = Radial(0, 1, spacing);
    EXPECT_TRUE(Canvas(fill).empty()) << spacing;
    Sink sink;
    fill.MakeStitches(*sink.ctx);
    EXPECT_TRUE(sink.Written().empty()) << spacing;
  }
}

TEST(RadialFill, EndAtTheStartGivesAFullTurnBackwardFromTheStartAngle) {
  CRadialFill fill = Radial(0, 0);
  const std::vector<PointI> canvas = Canvas(fill);
  // 16 rays of two points after the start point; 22.5 degrees apart; no closing point.
  ASSERT_EQ(canvas.size(), 33u);
  EXPECT_EQ(canvas[0], P(0, 0));
  const PointI c{100, 100};
  // Inner ends by ray index: through the centre on every fourth ray, the others staggered
  // by thirds of the gap to the ring before.
  const double inner[16] = {-26.0, 135.39, 67.14, 83.13, -26.0, 117.97, 38.86, 65.70,
                            -26.0, 135.39, 57.71, 83.13, -26.0, 117.97, 29.43, 65.70};
  for (int i = 0; i < 16; ++i) {
    const int k = 15 - i;
    const double angle = 135.0 - 22.5 * i;
    const bool outward = i % 2 == 1;  // rays alternate, the first sewn inward
    const PointI outer = canvas[static_cast<std::size_t>(1 + 2 * i + (outward ? 1 : 0))];
    const PointI in = canvas[static_cast<std::size_t>(1 + 2 * i + (outward ? 0 : 1))];
    EXPECT_NEAR(Along(c, outer, angle), 141.42, 1.0) << "ray " << k;
    EXPECT_NEAR(Along(c, in, angle), inner[k], 1.0) << "ray " << k;
    EXPECT_NEAR(Along(c, in, angle + 90.0), 0.0, 1.0) << "ray " << k;
  }
}

TEST(RadialFill, ForwardRaysReachTheEndThenTheBackwardPassCompletesTheTurn) {
  struct Case {
    int end;
    std::size_t size;
    std::size_t centreAt;  // 0: the centre is not visited between the passes
    PointI last;
  };
  const Case cases[] = {
      // 12 forward rays end inward: the centre, 4 backward rays, the outer point at the end.
      {1, 37, 27, {200, 0}},
      // 4 forward rays end outward: two points back along the outer circle, 13 backward
      // rays, the outer point at the end's angle.
      {4, 38, 0, {-39, 128}},
  };
  for (const Case& c : cases) {
    CRadialFill fill = Radial(0, c.end);
    const std::vector<PointI> canvas = Canvas(fill);
    ASSERT_EQ(canvas.size(), c.size) << c.end;
    if (c.centreAt != 0) {
      EXPECT_EQ(canvas[c.centreAt], P(100, 100));
    }
    EXPECT_EQ(canvas.back(), c.last) << c.end;
  }
  CRadialFill fill = Radial(0, 4);
  const std::vector<PointI> canvas = Canvas(fill);
  EXPECT_EQ(canvas[9], P(0, 200));     // 225 degrees
  EXPECT_EQ(canvas[10], P(-31, 154));  // 202.5 degrees
  // The forward ray 0 passes through the centre; the backward pass starts at a0 again.
  EXPECT_NEAR(Along({100, 100}, canvas[2], 135.0), -26.0, 1.0);
  EXPECT_NEAR(Along({100, 100}, canvas[11], 135.0), 141.42, 1.0);
}

TEST(RadialFill, DesignStitchesLongLegsInRandomStepsTheSameEveryTime) {
  CRadialFill fill;
  std::vector<PointI> empty;
  EXPECT_EQ(fill.CreateDesignFromStitchPoints(empty), nullptr);

  std::vector<PointI> shortLegs{{0, 0}, {10, 0}, {50, 0}};
  const auto straight = fill.CreateDesignFromStitchPoints(shortLegs);
  ASSERT_NE(straight, nullptr);
  EXPECT_EQ(PositionsOf(*straight), (std::vector<PointI>{{0, 0}, {10, 0}, {50, 0}}));
  EXPECT_EQ(straight->GetStitchAt(0).type, EmbStitchType::ColourChange);
  EXPECT_EQ(straight->GetStitchAt(1).type, EmbStitchType::Normal);

  std::vector<PointI> longLeg{{0, 0}, {10, 0}, {210, 0}};
  const auto first = fill.CreateDesignFromStitchPoints(longLeg);
  const auto second = fill.CreateDesignFromStitchPoints(longLeg);
  const std::vector<PointI> stitches = PositionsOf(*first);
  EXPECT_EQ(stitches, PositionsOf(*second));
  ASSERT_GE(stitches.size(), 7u);  // 200 in steps of at most 48.125
  EXPECT_EQ(stitches.back(), P(210, 0));
  for (std::size_t i = 2; i < stitches.size(); ++i) {
    const double step = Distance(stitches[i - 1], stitches[i]);
    EXPECT_GT(step, 0.0) << i;
    EXPECT_LE(step, 50.0) << i;
  }
}

TEST(RadialFill, StitchesAroundAHoleAndAgainTheSame) {
  const Shape shape = Shape().Add(Square(0, 0, 200)).Add(Square(70, 70, 60));
  const auto stitch = [&shape] {
    CRadialFill fill;
    shape.GiveTo(fill, 0, 1);
    fill.centre = {100, 100};
    fill.spacing = 20.0;
    Sink sink;
    fill.MakeStitches(*sink.ctx);
    return PositionsOf(sink.Written());
  };
  const std::vector<PointI> stitches = stitch();
  ASSERT_GT(stitches.size(), 100u);
  EXPECT_EQ(stitches, stitch());
  for (std::size_t i = 0; i < stitches.size(); ++i) {
    const PointI p = stitches[i];
    EXPECT_TRUE(p.x >= -1 && p.x <= 201 && p.y >= -1 && p.y <= 201) << i;
    EXPECT_FALSE(p.x > 71 && p.x < 129 && p.y > 71 && p.y < 129) << i;
    if (i > 0) {
      EXPECT_LE(Distance(stitches[i - 1], p), 80.5) << i;
    }
  }
}

}  // namespace radial_fill_test
