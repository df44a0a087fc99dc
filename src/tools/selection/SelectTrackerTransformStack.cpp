/*
 * Turns a stack's named parameters into one affine matrix and, in the other direction, solves
 * parameters so that chosen points land where a handle was dragged. ShearRotate supplies the part
 * of the matrix without scale or flip; ToAffineTransform and AdjustForScaleOperation both build on
 * it, so their order of flip, scale, shear, rotate and translate has to stay the same. Shear and
 * rotation changes go through KeepPoint, which applies the change and then repairs the
 * translation. Sums are done in double and narrowed to float when stored.
 */
#include "tools/selection/SelectTrackerTransformStack.h"

#include <cmath>

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using Maths::AffineTransform;

// The shears and rotation as a 2 x 2 matrix (determinant 1).
struct Linear {
  double m11, m12, m21, m22;
};

// Multiplies the rotation by the combined shear. Shearing x first and then y with the new x gives
// the rows (1, sheerX) and (sheerY, sheerY * sheerX + 1). With sheerX 1 and sheerY 2 these are (1,
// 1) and (2, 3), whose determinant is 3 - 2 = 1.
Linear ShearRotate(const SelectTrackerTransformStack& s) {
  const double c = std::cos(double(s.rotation)), n = std::sin(double(s.rotation));
  const double h11 = 1, h12 = s.sheerX, h21 = s.sheerY, h22 = double(s.sheerY) * s.sheerX + 1;
  return {c * h11 - n * h21, c * h12 - n * h22, n * h11 + c * h21, n * h12 + c * h22};
}

// Applies just the flips, the first step of the stack: with flipX and origin.x 50, x = 30 becomes
// 70.
PointF Flipped(const SelectTrackerTransformStack& s, double x, double y) {
  return {static_cast<float>(s.flipX ? 2.0 * s.origin.x - x : x), static_cast<float>(s.flipY ? 2.0 * s.origin.y - y : y)};
}

void KeepPoint(PointF keep, SelectTrackerTransformStack& stack, void (*change)(SelectTrackerTransformStack&, float),
               float value) {
  // The inverse has to be taken before the change: q is the untransformed point that the old
  // parameters put at keep.
  const optional<AffineTransform> inverse = Inverse(stack.ToAffineTransform());
  const PointF q = inverse ? Maths::TransformPoint(*inverse, keep) : PointF{0, 0};
  change(stack, value);
  const PointF moved = Maths::TransformPoint(stack.ToAffineTransform(), q);
  // Translation is the last step of the stack, so adding the drift to it shifts the whole result
  // equally and brings q back to keep.
  stack.translation.x += keep.x - moved.x;
  stack.translation.y += keep.y - moved.y;
}

// Keeps a solved scale away from zero, since a zero scale would leave the matrix without an
// inverse for later steps. With a minimum of 1e-8, a solved -1e-10 becomes -1e-8, and an exact 0
// becomes +1e-8.
float SolvedScale(double solved, float old, float minimum) {
  if (!std::isfinite(solved)) return old;
  if (std::fabs(solved) < minimum) return solved < 0 ? -minimum : minimum;
  return static_cast<float>(solved);
}

}  // namespace

AffineTransform SelectTrackerTransformStack::ToAffineTransform() const {
  const Linear l = ShearRotate(*this);
  // Scale comes before shear and rotation, so it multiplies columns: scaleX the first, scaleY the
  // second.
  const double a11 = l.m11 * scaleX, a12 = l.m12 * scaleY, a21 = l.m21 * scaleX, a22 = l.m22 * scaleY;
  const double fx = flipX ? -1 : 1, fy = flipY ? -1 : 1;
  // A flip maps x to 2 * origin.x - x. The minus sign goes into fx, while the constant passes
  // through scale, shear and rotation into tx and ty. With flipX, origin.x 50, scaleX 2 and
  // nothing else set, a = -2 and tx = 200, so x = 50 maps to 100.
  const double ox = flipX ? 2.0 * origin.x : 0, oy = flipY ? 2.0 * origin.y : 0;
  AffineTransform t;
  // The layout is x' = a x + c y + tx and y' = b x + d y + ty, which is why a12 goes to c and a21
  // to b.
  t.a = static_cast<float>(a11 * fx);
  t.c = static_cast<float>(a12 * fy);
  t.b = static_cast<float>(a21 * fx);
  t.d = static_cast<float>(a22 * fy);
  t.tx = static_cast<float>(a11 * ox + a12 * oy + translation.x);
  t.ty = static_cast<float>(a21 * ox + a22 * oy + translation.y);
  return t;
}

double Determinant(const AffineTransform& t) { return double(t.a) * t.d - double(t.b) * t.c; }

optional<AffineTransform> Inverse(const AffineTransform& t) {
  const double det = Determinant(t);
  if (det == 0 || !std::isfinite(det)) return {};
  AffineTransform r;
  r.a = static_cast<float>(t.d / det);
  r.b = static_cast<float>(-t.b / det);
  r.c = static_cast<float>(-t.c / det);
  r.d = static_cast<float>(t.a / det);
  // The inverse translation is the old one sent through the inverted linear part and negated: for
  // a = 2, d = 4, tx = 10 the determinant is 8 and the result is -40 / 8 = -5.
  r.tx = static_cast<float>((double(t.c) * t.ty - double(t.d) * t.tx) / det);
  r.ty = static_cast<float>((double(t.b) * t.tx - double(t.a) * t.ty) / det);
  return r;
}

// The matrix product with u on the left. If t doubles and u moves x by 10, x = 3 gives 16; with
// the arguments swapped it would give 26.
AffineTransform Then(const AffineTransform& t, const AffineTransform& u) {
  AffineTransform r;
  r.a = u.a * t.a + u.c * t.b;
  r.b = u.b * t.a + u.d * t.b;
  r.c = u.a * t.c + u.c * t.d;
  r.d = u.b * t.c + u.d * t.d;
  r.tx = u.a * t.tx + u.c * t.ty + u.tx;
  r.ty = u.b * t.tx + u.d * t.ty + u.ty;
  return r;
}

void AdjustForScaleOperation(float p1x, float p1y, float d1x, float d1y, float p2x, float p2y, float d2x, float d2y,
                             SelectTrackerTransformStack& stack) {
  const Linear l = ShearRotate(stack);
  const double det = l.m11 * l.m22 - l.m12 * l.m21;
  const PointF f1 = Flipped(stack, p1x, p1y), f2 = Flipped(stack, p2x, p2y);
  // Subtracting the equations of the two points removes the translation, and undoing L then leaves
  // one independent equation per axis. Without shear, rotation or flip, P1 (100, 100) to D1 (200,
  // 50) with P2 and D2 at (0, 0) gives scales 2 and 0.5.
  const double fdx = double(f1.x) - f2.x, fdy = double(f1.y) - f2.y;
  if (std::fabs(det) < 1e-20 || std::fabs(fdx) < 1e-20 || std::fabs(fdy) < 1e-20) throw DivideByZero();
  // S (F(P1) - F(P2)) = L^-1 (D1 - D2).
  const double ddx = double(d1x) - d2x, ddy = double(d1y) - d2y;
  const double wx = (l.m22 * ddx - l.m12 * ddy) / det, wy = (-l.m21 * ddx + l.m11 * ddy) / det;
  // When a scale is clamped or keeps its old value, both points can no longer be met; P1 still is,
  // and P2 may miss D2.
  stack.scaleX = SolvedScale(wx / fdx, stack.scaleX, stack.minimumScale);
  stack.scaleY = SolvedScale(wy / fdy, stack.scaleY, stack.minimumScale);
  // t = D1 - L S F(P1), with the scales as they now stand, so that P1 lands on D1.
  const double sx = double(stack.scaleX) * f1.x, sy = double(stack.scaleY) * f1.y;
  stack.translation = {static_cast<float>(d1x - (l.m11 * sx + l.m12 * sy)),
                       static_cast<float>(d1y - (l.m21 * sx + l.m22 * sy))};
}

void AdjustForSheerXOperation(PointF keep, float value, SelectTrackerTransformStack& stack) {
  KeepPoint(keep, stack, [](SelectTrackerTransformStack& s, float v) { s.sheerX = v; }, value);
}

void AdjustForSheerYOperation(PointF keep, float value, SelectTrackerTransformStack& stack) {
  KeepPoint(keep, stack, [](SelectTrackerTransformStack& s, float v) { s.sheerY = v; }, value);
}

void AdjustForRotateOperation(PointF keep, float delta, SelectTrackerTransformStack& stack) {
  // Unlike the shears, which are replaced, the angle accumulates and is not wrapped here;
  // ReportedDegrees brings it into one turn for display.
  KeepPoint(keep, stack, [](SelectTrackerTransformStack& s, float v) { s.rotation += v; }, delta);
}

}  // namespace KyvSoftware::RorodIdev
