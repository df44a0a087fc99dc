/*
 * Checks a piecewise mapping between slider position and zoom scale in both directions, using one
 * shared constant adjuster whose four points run from slider 0 to 40 and from scale 1 to 10000.
 */
#include "maths/ZoomAdjuster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace KyvSoftware::Maths {
namespace zoom_adjuster_test {
namespace {

// Four decades over three pieces of different steepness.
const CZoomAdjuster kAdjuster({0.0f, 10.0f, 20.0f, 40.0f}, {1.0f, 10.0f, 100.0f, 10000.0f});

TEST(ZoomAdjusterTest, PiecesAreLinearInTheLogarithmOfTheScale) {
  EXPECT_FLOAT_EQ(kAdjuster.Slope(0), 0.1f);
  EXPECT_FLOAT_EQ(kAdjuster.Slope(1), 0.1f);
  // The last piece climbs two decades over twenty slider units, (4 - 2) / (40 - 20) = 0.1, which
  // equals the slope of the first two.
  EXPECT_FLOAT_EQ(kAdjuster.Slope(2), 0.1f);
  EXPECT_FLOAT_EQ(kAdjuster.Intercept(0), 0.0f);
  EXPECT_NEAR(kAdjuster.SliderToScale(5.0f), std::sqrt(10.0f), 1e-5);
  EXPECT_NEAR(kAdjuster.SliderToScale(30.0f), 1000.0f, 1e-2);
  EXPECT_NEAR(kAdjuster.ScaleToSlider(1000.0f), 30.0f, 1e-4);
}

TEST(ZoomAdjusterTest, PointsMapOntoEachOtherAndBeyondThemHoldToTheEnds) {
  const float sliders[] = {0.0f, 10.0f, 20.0f, 40.0f};
  const float scales[] = {1.0f, 10.0f, 100.0f, 10000.0f};
  for (int i = 0; i < 4; ++i) {
    // The tolerance grows with the scale, reaching 0.1 at 10000, because float error is relative.
    EXPECT_NEAR(kAdjuster.SliderToScale(sliders[i]), scales[i], scales[i] * 1e-5) << i;
    EXPECT_NEAR(kAdjuster.ScaleToSlider(scales[i]), sliders[i], 1e-4) << i;
  }
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(kAdjuster.SliderToScale(-100.0f), 1.0f);
  EXPECT_EQ(kAdjuster.SliderToScale(infinity), 10000.0f);
  EXPECT_EQ(kAdjuster.SliderToScale(-infinity), 1.0f);
  EXPECT_EQ(kAdjuster.ScaleToSlider(1e30f), 40.0f);
  EXPECT_EQ(kAdjuster.ScaleToSlider(infinity), 40.0f);
  // Zero has no finite logarithm, yet it holds to the low end, while a negative scale gives NaN.
  EXPECT_EQ(kAdjuster.ScaleToSlider(0.0f), 0.0f);
  EXPECT_TRUE(std::isnan(kAdjuster.ScaleToSlider(-1.0f)));
  EXPECT_TRUE(std::isnan(kAdjuster.SliderToScale(std::nanf(""))));
}

}  // namespace
}  // namespace zoom_adjuster_test
}  // namespace KyvSoftware::Maths
