#pragma once
// What the select tracker has done to the selection since it last read it, kept as named
// parameters (mirror, scale, shear, rotation, translation) so that each handle can change
// one of them while a chosen document point stays where it is.
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "maths/AffineTransform.h"

namespace KyvSoftware::RorodIdev {

// The scale operation's system has no solution (its two points share an x or a y).
class DivideByZero {};

struct SelectTrackerTransformStack {
  CommonTypes::PointF origin{0, 0};  // the flips mirror about it
  bool flipX = false;
  bool flipY = false;
  float scaleX = 1;
  float scaleY = 1;
  float minimumScale = 1e-8f;  // smallest magnitude a solved scale is given
  float sheerX = 0;
  float sheerY = 0;
  float rotation = 0;  // radians; positive turns clockwise on the y-down canvas
  CommonTypes::PointF translation{0, 0};

  // Flip about origin, scale, shear x, then shear y with the new x, rotate, translate.
  Maths::AffineTransform ToAffineTransform() const;
  friend bool operator==(const SelectTrackerTransformStack&, const SelectTrackerTransformStack&) = default;
};

// Solves the scales and translation so that P1 maps to D1 and P2 to D2, everything else
// kept. Throws DivideByZero, changing nothing, when the system is singular. Scales that are
// not finite keep their old value; tiny ones become the minimum scale with their sign.
void AdjustForScaleOperation(float p1x, float p1y, float d1x, float d1y, float p2x, float p2y, float d2x, float d2y,
                             SelectTrackerTransformStack& stack);
// Set a shear, or turn by delta radians, keeping the document point keep where it is
// (the point (0, 0) when the transform cannot be inverted).
void AdjustForSheerXOperation(CommonTypes::PointF keep, float value, SelectTrackerTransformStack& stack);
void AdjustForSheerYOperation(CommonTypes::PointF keep, float value, SelectTrackerTransformStack& stack);
void AdjustForRotateOperation(CommonTypes::PointF keep, float delta, SelectTrackerTransformStack& stack);

// a d - b c.
double Determinant(const Maths::AffineTransform& t);
// The inverse, or nothing for a zero determinant.
optional<Maths::AffineTransform> Inverse(const Maths::AffineTransform& t);
// First t, then u.
Maths::AffineTransform Then(const Maths::AffineTransform& t, const Maths::AffineTransform& u);

}  // namespace KyvSoftware::RorodIdev
