/*
 * Checks point mapping in float and integer form and the rotation angle on three simple
 * transforms.
 */
#include "maths/AffineTransform.h"

#include <gtest/gtest.h>

namespace affine_transform_test {

using namespace KyvSoftware::Maths;

TEST(AffineTransform, DefaultIsIdentityAndMapsInFloat) {
  const AffineTransform id;
  EXPECT_EQ(TransformPoint(id, PointF{1.5f, -2.0f}), (PointF{1.5f, -2.0f}));
  const AffineTransform t{0.0f, 1.0f, -1.0f, 0.0f, 10.0f, 20.0f};  // quarter turn, then a move
  // x = 0 * 2 - 1 * 3 + 10 = 7 and y = 1 * 2 + 0 * 3 + 20 = 22.
  EXPECT_EQ(TransformPoint(t, PointF{2.0f, 3.0f}), (PointF{7.0f, 22.0f}));
  EXPECT_NEAR(RotationInDegrees(t), 90.0, 1e-6);
  const AffineTransform half{0.5f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f};
  EXPECT_EQ(TransformPoint(half, PointI{3, -3}), (PointI{2, -2}));  // halves away from zero
}

}  // namespace affine_transform_test
