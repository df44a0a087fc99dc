/*
 * Checks how a 5 x 5 colour matrix is composed and then applied to packed 32-bit pixels or to a
 * vector of four doubles. The tests build a matrix from steps such as scaling, translation or hue
 * rotation, in append or prepend order, and compare the result with known values. Pixels are
 * transformed in place, cut to whole numbers and held within 0 to 255, while the vector path lets
 * values pass 255. Some tests also read the matrix entries directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/ColorMatrix.h"

namespace color_matrix_test {

using namespace KyvSoftware::Graphics;

namespace {

// Pixel layout: red in bits 0-7, alpha in 24-31.
constexpr std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}

// The pixel is taken by value, so the in-place transform changes a local copy. EXPECT is used
// because ASSERT needs a function returning void.
std::uint32_t Transformed(const ColorMatrix& matrix, std::uint32_t pixel) {
  EXPECT_EQ(matrix.TransformColors(&pixel, 1), ColorMatrix::Ok);
  return pixel;
}

// Column 4 must stay 0, 0, 0, 0, 1: offsets belong in row 4, not here.
void ExpectLastColumnUntouched(const ColorMatrix& matrix) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(matrix.m[i][4], i == 4 ? 1.0 : 0.0) << "row " << i;
}

}  // namespace

TEST(ColorMatrix, ResetLeavesPixelsAlone) {
  ColorMatrix matrix;
  matrix.Scale(2, 3, 4, 5, ColorMatrix::MatrixOrderAppend);
  matrix.Reset();
  std::vector<std::uint32_t> pixels{Rgba(0, 0, 0, 0), Rgba(1, 2, 3, 4), Rgba(255, 128, 7, 255), 0xFFFFFFFFu};
  const auto before = pixels;
  EXPECT_EQ(matrix.TransformColors(pixels.data(), static_cast<std::int32_t>(pixels.size())), ColorMatrix::Ok);
  EXPECT_EQ(pixels, before);
  // A negative count is accepted as nothing to do, not reported as a bad argument.
  EXPECT_EQ(matrix.TransformColors(pixels.data(), -3), ColorMatrix::Ok);
  EXPECT_EQ(pixels, before);
}

TEST(ColorMatrix, TranslateTruncatesAndClamps) {
  ColorMatrix matrix;
  matrix.Translate(0.5, 0, 0, 0, ColorMatrix::MatrixOrderAppend);
  // Offsets are fractions of full scale: 0.5 * 255 = 127.5, cut to 127. Below, 200 + 127.5 is
  // limited to 255.
  EXPECT_EQ(Transformed(matrix, Rgba(0, 10, 20, 30)), Rgba(127, 10, 20, 30));
  EXPECT_EQ(Transformed(matrix, Rgba(200, 0, 0, 255)), Rgba(255, 0, 0, 255));
  matrix.Reset();
  matrix.Translate(0, -1, 0, 0, ColorMatrix::MatrixOrderAppend);
  EXPECT_EQ(Transformed(matrix, Rgba(9, 200, 9, 9)), Rgba(9, 0, 9, 9));
}

TEST(ColorMatrix, SaturationAndHueKnownAnswers) {
  ColorMatrix grey;
  grey.SetSaturation(0, ColorMatrix::MatrixOrderAppend);
  EXPECT_EQ(Transformed(grey, Rgba(255, 0, 0, 255)), Rgba(78, 78, 78, 255));  // 78.69 truncated
  ColorMatrix same;
  same.SetSaturation(1, ColorMatrix::MatrixOrderAppend);
  EXPECT_EQ(Transformed(same, Rgba(12, 200, 99, 3)), Rgba(12, 200, 99, 3));

  ColorMatrix hue;
  EXPECT_EQ(hue.RotateHue(180), ColorMatrix::Ok);
  // Twice the grey level 78.69 is 157.38, giving 157 in green and blue; red becomes 157.38 - 255,
  // which clamps to 0.
  EXPECT_EQ(Transformed(hue, Rgba(255, 0, 0, 255)), Rgba(0, 157, 157, 255));
  EXPECT_TRUE(ColorMatrix::initialized);
  ExpectLastColumnUntouched(hue);

  // A hue rotation by 0 is the identity only up to rounding: at most one level lower.
  ColorMatrix zero;
  zero.RotateHue(0);
  for (std::uint32_t level : {0u, 1u, 77u, 128u, 200u, 255u}) {
    const std::uint32_t out = Transformed(zero, Rgba(level, level, level, 255));
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t got = (out >> (8 * c)) & 0xFF;
      EXPECT_LE(got, level) << level;
      // Adding 1 to got, rather than subtracting it from level, keeps level 0 from wrapping in
      // unsigned arithmetic.
      EXPECT_GE(got + 1, level) << level;
    }
  }
}

TEST(ColorMatrix, OrderOfComposition) {
  // Scale by 2 then add 10 differs from add 10 then scale by 2.
  ColorMatrix scaleFirst;
  scaleFirst.Scale(2, 2, 2, 1, ColorMatrix::MatrixOrderAppend);
  scaleFirst.Translate(10.0 / 255, 0, 0, 0, ColorMatrix::MatrixOrderAppend);
  // Append applies the new step last: 50 * 2 + 10 = 110.
  EXPECT_EQ(Transformed(scaleFirst, Rgba(50, 0, 0, 0)) & 0xFF, 110u);
  ColorMatrix translateFirst;
  translateFirst.Scale(2, 2, 2, 1, ColorMatrix::MatrixOrderAppend);
  translateFirst.Translate(10.0 / 255, 0, 0, 0, ColorMatrix::MatrixOrderPrepend);
  // Prepend applies it first: (50 + 10) * 2 = 120.
  EXPECT_EQ(Transformed(translateFirst, Rgba(50, 0, 0, 0)) & 0xFF, 120u);
}

TEST(ColorMatrix, RotateAndShearColor) {
  ColorMatrix rotate;
  rotate.RotateColor(90, 0, 1, ColorMatrix::MatrixOrderAppend);  // out[red] = green, out[green] = -red
  EXPECT_EQ(Transformed(rotate, Rgba(0, 200, 0, 255)), Rgba(200, 0, 0, 255));
  // Green would be -200 and clamps to 0.
  EXPECT_EQ(Transformed(rotate, Rgba(200, 0, 0, 255)), Rgba(0, 0, 0, 255));

  ColorMatrix shear;
  shear.ShearColor(2, 0, 0.5, 1, 0.25, ColorMatrix::MatrixOrderAppend);  // blue += red/2 + green/4
  // Blue is 10 + 100 / 2 + 40 / 4 = 70.
  EXPECT_EQ(Transformed(shear, Rgba(100, 40, 10, 255)), Rgba(100, 40, 70, 255));
  ExpectLastColumnUntouched(shear);
}

TEST(ColorMatrix, BadArgumentsChangeNothing) {
  ColorMatrix matrix;
  matrix.Scale(2, 3, 4, 5, ColorMatrix::MatrixOrderAppend);
  ColorMatrix copy;
  copy.Copy(matrix);
  EXPECT_EQ(matrix.Multiply(nullptr, ColorMatrix::MatrixOrderAppend), ColorMatrix::BadArgument);
  EXPECT_EQ(matrix.TransformVector(nullptr), ColorMatrix::BadArgument);
  EXPECT_EQ(matrix.TransformColors(nullptr, 4), ColorMatrix::BadArgument);
  EXPECT_EQ(matrix.RotateColor(30, 0, 5, ColorMatrix::MatrixOrderAppend), ColorMatrix::BadArgument);
  EXPECT_EQ(matrix.ShearColor(-1, 0, 1, 1, 1, ColorMatrix::MatrixOrderAppend), ColorMatrix::BadArgument);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(matrix.m[i][j], copy.m[i][j]);
}

TEST(ColorMatrix, TransformVectorUsesFourthValueAsAlpha) {
  ColorMatrix matrix;
  matrix.Translate(0, 0, 0, 1, ColorMatrix::MatrixOrderAppend);
  matrix.Scale(1, 1, 1, 2, ColorMatrix::MatrixOrderPrepend);
  double v[4] = {1, 2, 3, 4};
  EXPECT_EQ(matrix.TransformVector(v), ColorMatrix::Ok);
  EXPECT_EQ(v[0], 1);
  // The prepended scale runs before the offset, and an offset of 1 counts as 255 here too: 8 + 255
  // = 263, unclamped.
  EXPECT_EQ(v[3], 4 * 2 + 255);
}

}  // namespace color_matrix_test
