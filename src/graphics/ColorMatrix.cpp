/*
 * Composes colour transforms into one matrix and applies it to value vectors or packed pixels.
 * Each builder fills a temporary identity matrix with its few entries and hands it to Multiply,
 * which combines it with the current one on the side the order asks for. Hue rotation also needs
 * two shared matrices, preHue and postHue, which InitHue builds once from their identity start and
 * RotateHue then only reads.
 */
#include "graphics/ColorMatrix.h"

#include <cmath>
#include <mutex>

#include "maths/Angles.h"

namespace KyvSoftware::Graphics {

namespace {

constexpr double kRadiansPerDegree = Maths::kDegreesToRadians;

// Luminance weights as single-precision values widened to double.
constexpr double kLumRed = static_cast<double>(0.3086f);
constexpr double kLumGreen = static_cast<double>(0.6094f);
constexpr double kLumBlue = static_cast<double>(0.0820f);

// Fixed values of the hue set-up, not computed sines.
constexpr double kCos45 = 0.7071067811865476;
constexpr double kSin45 = 0.7071067811865475;
constexpr double kCos35 = 0.8191520442889918;
constexpr double kSin35 = 0.573576436351046;

bool IsChannel(std::int32_t c) { return c >= 0 && c < 5; }

// The rotation in the plane of channels x and y: T[x][x] = T[y][y] = c, T[y][x] = s, T[x][y] = -s.
ColorMatrix Rotation(double c, double s, int x, int y) {
  ColorMatrix t;
  t.m[x][x] = c;
  t.m[y][y] = c;
  t.m[y][x] = s;
  t.m[x][y] = -s;
  return t;
}

std::once_flag g_hueOnce;

}  // namespace

// Both must still be the identity when InitHue first runs, because it multiplies into them rather
// than assigning.
ColorMatrix ColorMatrix::preHue;
ColorMatrix ColorMatrix::postHue;
bool ColorMatrix::initialized = false;

std::int32_t ColorMatrix::Reset() {
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) m[i][j] = i == j ? 1.0 : 0.0;
  return Ok;
}

void ColorMatrix::Copy(const ColorMatrix& other) {
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) m[i][j] = other.m[i][j];
}

// Computes b x a, where b is the matrix that acts first on a row vector. Row 4 of b picks up the
// offsets of a through b.m[4][4] = 1, so earlier offsets are transformed and later ones added.
std::int32_t ColorMatrix::Multiply(const ColorMatrix* other, MatrixOrder order) {
  if (other == nullptr) return BadArgument;
  const ColorMatrix& a = order == MatrixOrderAppend ? *other : *this;
  const ColorMatrix& b = order == MatrixOrderAppend ? *this : *other;
  // The product is gathered apart because a or b is this matrix, and other may be as well; writing
  // in place would feed new entries into later sums.
  double product[5][4];
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 5; ++k) sum += b.m[i][k] * a.m[k][j];
      product[i][j] = sum;
    }
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = product[i][j];
  return Ok;
}

std::int32_t ColorMatrix::TransformVector(double* values) const {
  // A null pointer is refused even when count would be 0; a count of 0 or less changes nothing.
  if (values == nullptr) return BadArgument;
  double out[4];
  for (int j = 0; j < 4; ++j) {
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) sum += values[k] * m[k][j];
    out[j] = sum + m[4][j];
  }
  // Written back only after all four sums, since each of them reads all four inputs.
  for (int j = 0; j < 4; ++j) values[j] = out[j];
  return Ok;
}

std::int32_t ColorMatrix::TransformColors(std::uint32_t* pixels, std::int32_t count) const {
  if (pixels == nullptr) return BadArgument;
  for (std::int32_t p = 0; p < count; ++p) {
    const std::uint32_t pixel = pixels[p];
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = static_cast<double>((pixel >> (8 * i)) & 0xFFu);
    std::uint32_t result = 0;
    for (int j = 0; j < 4; ++j) {
      double out = m[4][j];
      for (int i = 0; i < 4; ++i) out += v[i] * m[i][j];
      // NaN from a NaN matrix lands on 0 instead of an undefined conversion.
      const double clamped = !(out > 0.0) ? 0.0 : (out > 255.0 ? 255.0 : out);
      // The clamp above also keeps each channel within its own 8 bits, so that the OR cannot spill
      // into the next one. The cast cuts the fraction: 127.9 becomes 127.
      result |= static_cast<std::uint32_t>(clamped) << (8 * j);
    }
    pixels[p] = result;
  }
  return Ok;
}

std::int32_t ColorMatrix::RotateColor(double degrees, std::int32_t x, std::int32_t y, MatrixOrder order) {
  if (!IsChannel(x) || !IsChannel(y)) return BadArgument;
  const double angle = degrees * kRadiansPerDegree;
  const ColorMatrix t = Rotation(std::cos(angle), std::sin(angle), x, y);
  return Multiply(&t, order);
}

std::int32_t ColorMatrix::ShearColor(std::int32_t x, std::int32_t y1, double d1, std::int32_t y2, double d2,
                                     MatrixOrder order) {
  if (!IsChannel(x) || !IsChannel(y1) || !IsChannel(y2)) return BadArgument;
  ColorMatrix t;
  // Column x receives the shares: with x = 0, y1 = 1 and d1 = 0.5, red becomes red + 0.5 * green.
  // If y1 equals y2, d2 replaces d1.
  t.m[y1][x] = d1;
  t.m[y2][x] = d2;
  return Multiply(&t, order);
}

std::int32_t ColorMatrix::Scale(double s0, double s1, double s2, double s3, MatrixOrder order) {
  ColorMatrix t;
  t.m[0][0] = s0;
  t.m[1][1] = s1;
  t.m[2][2] = s2;
  t.m[3][3] = s3;
  return Multiply(&t, order);
}

std::int32_t ColorMatrix::Translate(double t0, double t1, double t2, double t3, MatrixOrder order) {
  ColorMatrix t;
  // Row 4 is added in pixel levels, so 0.1 shifts a channel by 25.5.
  t.m[4][0] = 255.0 * t0;
  t.m[4][1] = 255.0 * t1;
  t.m[4][2] = 255.0 * t2;
  t.m[4][3] = 255.0 * t3;
  return Multiply(&t, order);
}

std::int32_t ColorMatrix::SetSaturation(double saturation, MatrixOrder order) {
  // The weights add up to 1, so each column of the 3 x 3 part does too and greys keep their level
  // at any saturation. At 0.5 the red row is 0.6543, 0.1543, 0.1543.
  const double lum[3] = {kLumRed, kLumGreen, kLumBlue};
  ColorMatrix t;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.m[i][j] = lum[i] * (1.0 - saturation) + (i == j ? saturation : 0.0);
  return Multiply(&t, order);
}

void ColorMatrix::InitHue() {
  // Concurrent first callers wait here until the set-up has finished, so both matrices are
  // complete when the call returns.
  std::call_once(g_hueOnce, [] {
    const ColorMatrix r1 = Rotation(kCos45, kSin45, 2, 1);
    const ColorMatrix r2 = Rotation(kCos35, kSin35, 2, 0);
    preHue.Multiply(&r1, MatrixOrderPrepend);
    preHue.Multiply(&r2, MatrixOrderAppend);

    // Shear so that the luminance vector lies along the blue axis.
    double lum[4] = {kLumRed, kLumGreen, kLumBlue, 1.0};
    preHue.TransformVector(lum);
    const double sx = lum[0] / lum[2];
    const double sy = lum[1] / lum[2];
    ColorMatrix shear;
    shear.m[0][2] = sx;
    shear.m[1][2] = sy;
    preHue.Multiply(&shear, MatrixOrderAppend);

    // postHue undoes preHue step by step in reverse order: the shear first, then the second
    // rotation, then the first. A hue rotation of 0 degrees therefore comes out as the identity up
    // to rounding.
    ColorMatrix unshear;
    unshear.m[0][2] = -sx;
    unshear.m[1][2] = -sy;
    postHue.Multiply(&unshear, MatrixOrderPrepend);
    const ColorMatrix r2back = Rotation(kCos35, -kSin35, 2, 0);
    const ColorMatrix r1back = Rotation(kCos45, -kSin45, 2, 1);
    postHue.Multiply(&r2back, MatrixOrderAppend);
    postHue.Multiply(&r1back, MatrixOrderAppend);
    initialized = true;
  });
}

std::int32_t ColorMatrix::RotateHue(double degrees) {
  InitHue();
  if (!initialized) return HueNotSetUp;
  const double angle = degrees * kRadiansPerDegree;
  const ColorMatrix h = Rotation(std::cos(angle), std::sin(angle), 1, 0);
  // The order matters: into the space where luminance lies along blue, turn there in the red-green
  // plane, which leaves blue alone, and back out.
  Multiply(&preHue, MatrixOrderAppend);
  Multiply(&h, MatrixOrderAppend);
  Multiply(&postHue, MatrixOrderAppend);
  return Ok;
}

}  // namespace KyvSoftware::Graphics
