#pragma once
// A 5 x 5 affine colour transform. A colour is the row vector (red, green, blue, alpha, 1)
// in pixel levels 0-255; out[j] = sum over i of v[i] * m[i][j]. Rows 0-3 are the linear
// part, row 4 the offsets; column 4 stays (0, 0, 0, 0, 1) whatever the builders do.
#include <cstdint>

namespace KyvSoftware::Graphics {

class ColorMatrix {
 public:
  enum MatrixOrder : std::int32_t {
    MatrixOrderPrepend = 0,  // the new matrix acts first: this = N x this
    MatrixOrderAppend = 1,   // the new matrix acts after the current one: this = this x N
  };

  // Statuses of the operations that answer one.
  enum : std::int32_t {
    Ok = 0,
    HueNotSetUp = 1,
    BadArgument = 2,  // a null pointer, or a channel outside 0-4
  };

  // The identity; constant-initialised so the hue statics never depend on start-up order.
  constexpr ColorMatrix()
      : m{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}} {}

  std::int32_t Reset();
  void Copy(const ColorMatrix& other);
  // Only the first four columns of this are replaced.
  std::int32_t Multiply(const ColorMatrix* other, MatrixOrder order);
  // Four values; the fourth acts as alpha, the constant 1 is implied.
  std::int32_t TransformVector(double* values) const;
  // Pixels with red in bits 0-7 and alpha in 24-31; results clamped to 0-255 and truncated.
  std::int32_t TransformColors(std::uint32_t* pixels, std::int32_t count) const;

  std::int32_t RotateColor(double degrees, std::int32_t x, std::int32_t y, MatrixOrder order);
  std::int32_t ShearColor(std::int32_t x, std::int32_t y1, double d1, std::int32_t y2, double d2,
                          MatrixOrder order);
  std::int32_t Scale(double s0, double s1, double s2, double s3, MatrixOrder order);
  // Offsets in units of 255 levels.
  std::int32_t Translate(double t0, double t1, double t2, double t3, MatrixOrder order);
  // 1 keeps the colours, 0 turns them into their weighted luminance.
  std::int32_t SetSaturation(double saturation, MatrixOrder order);
  // Luminance-preserving rotation of the hue, always appended.
  std::int32_t RotateHue(double degrees);

  // Builds preHue and postHue once; safe to call from several threads.
  static void InitHue();

  double m[5][5];

  static ColorMatrix preHue;
  static ColorMatrix postHue;
  static bool initialized;
};

}  // namespace KyvSoftware::Graphics
