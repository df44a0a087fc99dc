#include "maths/BezierSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace bezier_sampling_test {

using namespace KyvSoftware::Maths;

TEST(BezierSampling, ApproxLength) {
  const PointF straight[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  EXPECT_NEAR(ApproxLengthOfCubicBezier(straight), 3.0f, 1e-5f);
  // Quarter circle of radius 100: 157.08.
  const float k = 55.22847f;
  const PointF quarter[4] = {{100, 0}, {100, k}, {k, 100}, {0, 100}};
  EXPECT_NEAR(ApproxLengthOfCubicBezier(quarter), 157.08f, 0.2f);
  const PointF point[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
  EXPECT_EQ(ApproxLengthOfCubicBezier(point), 0.0f);
}

TEST(BezierSampling, EvenSamplesWithUnitDirections) {
  const PointF straight[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  const auto samples = SubdividePolyCubicBezier(straight, 4, 1.0f);
  ASSERT_EQ(samples.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(samples[static_cast<std::size_t>(i)].point.x, static_cast<float>(i), 1e-5f);
    EXPECT_EQ(samples[static_cast<std::size_t>(i)].direction, (PointF{1, 0}));
  }
  EXPECT_TRUE(SubdividePolyCubicBezier(straight, 4, 0.0f).empty());
  EXPECT_TRUE(SubdividePolyCubicBezier(straight, 4, -1.0f).empty());
  EXPECT_TRUE(SubdividePolyCubicBezier(straight, 3, 1.0f).empty());
}

TEST(BezierSampling, JointsBisectTheTangents) {
  struct Case {
    std::vector<PointF> bez;
    PointF direction;  // at the joint, bez[3]
  } cases[] = {
      // Right then down the page: the joint faces halfway.
      {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}, {0.70710677f, 0.70710677f}},
      // Nearly opposite angles across the -x axis: the bisector is -x, not +x.
      {{{30, -3}, {20, -2}, {10, -1}, {0, 0}, {-10, -1}, {-20, -2}, {-30, -3}}, {-1, 0}},
      // Straight along -x has the angle pi in single precision, which counts as
      // invalid: the joint takes the new segment's sample.
      {{{30, 0}, {20, 0}, {10, 0}, {0, 0}, {0, 10}, {0, 20}, {0, 30}}, {0, 1}},
  };
  for (const Case& c : cases) {
    const auto samples = SubdividePolyCubicBezier(c.bez.data(), static_cast<unsigned>(c.bez.size()), 1.0f);
    std::size_t at = 0;
    while (at < samples.size() && !(std::fabs(samples[at].point.x - c.bez[3].x) < 1e-4f &&
                                    std::fabs(samples[at].point.y - c.bez[3].y) < 1e-4f))
      ++at;
    ASSERT_LT(at, samples.size());
    EXPECT_NEAR(samples[at].direction.x, c.direction.x, 1e-5f) << c.bez[0].x;
    EXPECT_NEAR(samples[at].direction.y, c.direction.y, 1e-5f) << c.bez[0].x;
    for (std::size_t i = 1; i < samples.size(); ++i) EXPECT_NE(samples[i].point, samples[i - 1].point);
  }
}

TEST(BezierSampling, ZeroLengthSegmentGivesOneSample) {
  const PointF dot[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
  const auto one = SubdividePolyCubicBezier(dot, 4, 1.0f);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].point, (PointF{5, 5}));
  EXPECT_EQ(one[0].direction, (PointF{1, 0}));

  // Before a real segment the lone sample gives way to the real one; after it, it adds nothing.
  const PointF thenDown[7] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 6}, {5, 7}, {5, 8}};
  const auto a = SubdividePolyCubicBezier(thenDown, 7, 1.0f);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].direction, (PointF{0, 1}));
  const PointF downThen[7] = {{5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 5}, {5, 5}, {5, 5}};
  const auto b = SubdividePolyCubicBezier(downThen, 7, 1.0f);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[3].direction, (PointF{0, 1}));
}

}  // namespace bezier_sampling_test
