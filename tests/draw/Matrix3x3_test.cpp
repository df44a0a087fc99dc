/*
 * Fixes the conventions of the row-major 3x3 transform: points are column vectors, translation
 * sits at indices 2 and 5, and inversion reports failure through an empty optional.
 */
#include "draw/Matrix3x3.h"

#include <gtest/gtest.h>

#include <limits>

namespace matrix3x3_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

TEST(Matrix3x3, DefaultIsIdentity) {
  const CMatrix3x3 m;
  EXPECT_EQ(m.m, (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(m.Transform({3, -4}), (PointF{3, -4}));
}

TEST(Matrix3x3, ProductAppliesTheRightFactorFirst) {
  const CMatrix3x3 t = CMatrix3x3::MakeTranslation(10, 0);
  const CMatrix3x3 s = CMatrix3x3::MakeScale(2, 2, 0, 0);
  // (1, 1) is scaled to (2, 2) and then moved to (12, 2). In the other order it moves to (11, 1)
  // first and ends at (22, 2).
  EXPECT_EQ((t * s).Transform({1, 1}), (PointF{12, 2}));
  EXPECT_EQ((s * t).Transform({1, 1}), (PointF{22, 2}));
}

TEST(Matrix3x3, ScaleAboutAPointKeepsThePoint) {
  const CMatrix3x3 m = CMatrix3x3::MakeScale(3, -1, 5, 7);
  EXPECT_EQ(m.Transform({5, 7}), (PointF{5, 7}));
  // (6, 8) lies (1, 1) from the centre; scaled by (3, -1) that becomes (3, -1), hence (8, 6).
  EXPECT_EQ(m.Transform({6, 8}), (PointF{8, 6}));
}

TEST(Matrix3x3, AffineInverseUndoesTheTransform) {
  // The determinant is 2 * 3 - 1 * (-1) = 7, whose reciprocal is inexact in float, so the check
  // needs a tolerance.
  const CMatrix3x3 m({2, 1, 5, -1, 3, 7, 0, 0, 1});
  const CMatrix3x3 inv = m.AffineInverse();
  for (PointF p : {PointF{0, 0}, PointF{1.5f, -2}, PointF{100, 40}}) {
    const PointF back = inv.Transform(m.Transform(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
  }
}

TEST(Matrix3x3, InverseOfRefusesSingularAndNonFiniteTransforms) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the last entry the determinant is 1, but the inverse would need a translation of -1e20 *
  // 1e30 = -1e50, beyond float range.
  const CMatrix3x3 refused[] = {
      CMatrix3x3({1, 2, 0, 2, 4, 0, 0, 0, 1}),  // rows in proportion
      CMatrix3x3::MakeScale(0, 1, 0, 0),
      CMatrix3x3({1, 0, inf, 0, 1, 0, 0, 0, 1}),
      CMatrix3x3({nan, 0, 0, 0, 1, 0, 0, 0, 1}),
      CMatrix3x3({1e-20f, 0, 1e30f, 0, 1e20f, 0, 0, 0, 1}),  // the inverse's translation overflows
  };
  for (const CMatrix3x3& m : refused) EXPECT_FALSE(InverseOf(m).has_value()) << m[0] << " " << m[2];

  const KyvSoftware::optional<CMatrix3x3> inverse = InverseOf(CMatrix3x3::MakeScale(2, 4, 0, 0));
  ASSERT_TRUE(inverse.has_value());
  EXPECT_EQ(inverse->Transform({2, 4}), (PointF{1, 1}));
}

}  // namespace matrix3x3_test
