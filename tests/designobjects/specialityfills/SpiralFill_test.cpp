/*
 * Checks a fill that winds an Archimedean spiral out from a centre, with a pitch that is either
 * constant or follows density markers over the radius. Small helpers build the density data, and
 * most tests call the spiral builder or the density lookup directly. The last test goes the whole
 * way, from a 200 square and a density to written stitches. Coordinates have y pointing down, so
 * the direction flag shows as a mirroring from top to bottom.
 */
#include "designobjects/specialityfills/SpiralFill.h"

#include <gtest/gtest.h>

#include <vector>

#include "CanvasFillTestSupport.h"

namespace spiral_fill_test {

using namespace CanvasFillTests;
using ShapeListObjects::Properties::FillDensityData2;
using ShapeListObjects::Properties::FillDensityData2Ex;
using ShapeListObjects::Properties::FillDensityMarker;

namespace {

FillDensityMarker Marker(float position, float density) {
  FillDensityMarker m;
  m.position = position;
  m.density = density;
  return m;
}

// The markers go in exactly in the order given, so a test can pass them unsorted or leave some
// out.
FillDensityData2Ex Density(std::uint32_t type, int base, std::vector<FillDensityMarker> markers) {
  FillDensityData2Ex d;
  d.type = type;
  d.baseDensity = base;
  d.markers = std::move(markers);
  return d;
}

// A constant pitch of `base`. The two markers are still needed, because the spiral comes out empty
// with fewer than two even for single density.
FillDensityData2Ex Single(int base) {
  return Density(FillDensityData2::eSingleDensity, base, {Marker(0, 1), Marker(1, 1)});
}

// Uses a new fill for each call, and passes centre, density and direction as arguments instead of
// setting them on the fill.
std::vector<PointI> Spiral(const FillDensityData2Ex& d, bool clockwise, int maxRadius = 100,
                           PointI c = {500, 500}) {
  CSpiralFill fill;
  std::vector<PointI> out;
  fill.MakeArchimedeanSpiral(out, c, d, maxRadius, clockwise);
  return out;
}

}  // namespace

TEST(SpiralFill, StartsWithTheCentreAndTheFirstPointFiveOut) {
  struct Case {
    FillDensityData2Ex density;
    PointI p1;  // relative to the centre, direction flag set
  };
  // The radius grows by one pitch per full turn, so the first point, 5 out, lies at 5 / pitch x
  // 360 degrees. A pitch of 30 gives 60 degrees and (2.5, 4.33), rounded to (3, 4); a pitch of 2
  // gives two and a half turns and so points left. The multi-density case starts with a pitch of
  // 10 x 2 = 20, hence 90 degrees again.
  const Case cases[] = {
      {Single(20), {0, 5}},   // 90 degrees
      {Single(30), {3, 4}},   // 60 degrees
      {Single(2), {-5, 0}},   // 900 degrees
      {Density(FillDensityData2::eMultiDensity, 10, {Marker(0, 2), Marker(1, 5)}), {0, 5}},
  };
  const PointI c{500, 500};
  for (const Case& k : cases) {
    for (const bool clockwise : {true, false}) {
      const std::vector<PointI> out = Spiral(k.density, clockwise);
      const PointI p1{c.x + k.p1.x, c.y + (clockwise ? k.p1.y : -k.p1.y)};
      ASSERT_GE(out.size(), 4u);
      EXPECT_EQ(out[0], c);
      EXPECT_EQ(out[1], p1);
      // The first leg is covered three times: out, back to the centre, and out again.
      EXPECT_EQ(out[2], c);
      EXPECT_EQ(out[3], p1);
    }
  }
}

TEST(SpiralFill, NothingBelowTwoMarkersOrWithoutAPositivePitch) {
  // One bad marker is enough to refuse the whole spiral. In the last case the pitch would fall
  // from 20 towards -10 and reach 0 two thirds of the way out.
  const FillDensityData2Ex cases[] = {
      Density(FillDensityData2::eSingleDensity, 20, {Marker(0, 1)}),
      Density(FillDensityData2::eSingleDensity, 20, {}),
      // A pitch or marker density of 0 or less would never reach the largest radius.
      Single(0),
      Single(-4),
      Density(FillDensityData2::eMultiDensity, 10, {Marker(0, 0), Marker(1, 2)}),
      Density(FillDensityData2::eMultiDensity, 10, {Marker(0, 2), Marker(1, -1)}),
  };
  for (const auto& d : cases) {
    // The point put in beforehand shows that the output is emptied even when no spiral is made.
    std::vector<PointI> out{{1, 1}};
    CSpiralFill fill;
    fill.MakeArchimedeanSpiral(out, {0, 0}, d, 100, true);
    EXPECT_TRUE(out.empty());
  }
}

TEST(SpiralFill, TheClearedFlagMirrorsTopToBottom) {
  // The pitch goes from 6 up to 18 at half the radius and back to 12, so the mirroring is checked
  // with a changing pitch too.
  const FillDensityData2Ex d =
      Density(FillDensityData2::eMultiDensity, 6, {Marker(0, 1), Marker(0.5f, 3), Marker(1, 2)});
  const std::vector<PointI> down = Spiral(d, true, 300);
  const std::vector<PointI> up = Spiral(d, false, 300);
  ASSERT_EQ(down.size(), up.size());
  for (std::size_t i = 0; i < down.size(); ++i) {
    EXPECT_EQ(down[i].x, up[i].x) << i;
    EXPECT_EQ(down[i].y - 500, 500 - up[i].y) << i;
  }
}

TEST(SpiralFill, PointsKeepFiveApartAndGoOutPastTheLargestRadius) {
  for (const int base : {2, 7, 40}) {
    const std::vector<PointI> out = Spiral(Single(base), true, 250);
    ASSERT_GT(out.size(), 5u) << base;
    double far = 0.0;
    // The first four points are the repeated leg at the centre, so the check starts with the step
    // from the fourth point to the fifth.
    for (std::size_t i = 4; i < out.size(); ++i) {
      EXPECT_GE(Distance(out[i - 1], out[i]), 5.0) << base << " at " << i;
      far = std::max(far, Distance(out[i], {500, 500}));
    }
    EXPECT_GT(far, 250.0) << base;
    // The spiral may overshoot by about one pitch: with a base of 40 its farthest point must stay
    // below 296.
    EXPECT_LT(far, 250.0 + base + 6.0) << base;
    EXPECT_EQ(out, Spiral(Single(base), true, 250)) << base;  // the same on every run
  }
}

TEST(SpiralFill, DensityFollowsTheMarkersOverTheRadius) {
  // The pitch is the base times the marker density, interpolated at r / 100. At r = 40 the
  // position 0.4 is halfway between 0.2 and 0.6, so the density is 3 and the pitch 30. Two markers
  // share position 0.2, and interpolating between them would divide by zero; at that position the
  // first one counts.
  const FillDensityData2Ex multi = Density(FillDensityData2::eMultiDensity, 10,
                                           {Marker(0.2f, 1), Marker(0.2f, 2), Marker(0.6f, 4)});
  struct Case {
    const FillDensityData2Ex* density;
    double r;
    double expected;
  };
  const FillDensityData2Ex single = Single(7);
  const Case cases[] = {
      {&single, 50.0, 7.0},
      {&multi, 10.0, 10.0},   // before the first marker
      {&multi, 20.0, 10.0},   // at it
      {&multi, 40.0, 30.0},   // between the second and third: the first pair has no width
      {&multi, 60.0, 40.0},
      {&multi, 150.0, 40.0},  // beyond the last
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CSpiralFill::GetDensity(*c.density, 100, c.r), c.expected, 1e-5) << c.r;
  }
}

TEST(SpiralFill, SetDensitySortsTheMarkers) {
  CSpiralFill fill;
  fill.SetDensity(Density(FillDensityData2::eMultiDensity, 3, {Marker(1, 4), Marker(0, 2)}));
  ASSERT_EQ(fill.density.markers.size(), 2u);
  EXPECT_EQ(fill.density.markers[0].position, 0.0f);
  EXPECT_EQ(fill.density.markers[1].density, 4.0f);
  EXPECT_EQ(fill.density.type, FillDensityData2::eMultiDensity);
  EXPECT_EQ(fill.density.baseDensity, 3);
  // Passing the fill its own density must not lose or double the markers while they are being
  // replaced.
  fill.SetDensity(fill.density);
  EXPECT_EQ(fill.density.markers.size(), 2u);
}

TEST(SpiralFill, StitchesTheAreaAboutItsCentre) {
  // Everything is built anew inside the lambda, so the comparison below sets two independent runs
  // side by side.
  const auto stitch = [] {
    CSpiralFill fill;
    Shape().Add(Square(0, 0, 200)).GiveTo(fill, 0, 2, true);
    fill.centre = {100, 100};
    fill.directionFlag = false;
    fill.SetDensity(Single(20));
    Sink sink;
    fill.MakeStitches(*sink.ctx);
    return PositionsOf(sink.Written());
  };
  const std::vector<PointI> stitches = stitch();
  // Rules out a nearly empty result, for which the bounds check below would pass without testing
  // much.
  ASSERT_GT(stitches.size(), 100u);
  EXPECT_EQ(stitches, stitch());
  for (std::size_t i = 0; i < stitches.size(); ++i) {
    const PointI p = stitches[i];
    EXPECT_TRUE(p.x >= -1 && p.x <= 201 && p.y >= -1 && p.y <= 201) << i;
  }
}

}  // namespace spiral_fill_test
