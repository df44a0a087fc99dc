#pragma once
// Any enumerated point group as one poly cubic Bezier (a start point, then groups of
// control, control, end point), whatever it holds: a line in the corner-and-curve form, a
// Bezier line, or a satin column with two sides (as one closed path round the column).
#include <cstddef>
#include <vector>

#include "designobjects/base/PointNameProtocol.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "maths/KyvBezierCurve.h"

namespace ShapeListObjects {

using KyvSoftware::CommonTypes::PointF;

// Empty when the group cannot be converted (no points or kinds, a first kind of no form,
// separate points, a Bezier column with uneven or too short sides); a present result may
// be empty. The integer form computes in float and rounds at the end.
template <class Point>
KyvSoftware::optional<std::vector<Point>> AsPolyCubicBezierT(const EnumData& data);

KyvSoftware::optional<std::vector<PointF>> AsPolyCubicBezierF(const EnumData& data);
KyvSoftware::optional<std::vector<PointI>> AsPolyCubicBezier(const EnumData& data);

// Appends one triple per complete (control, anchor, control) group; the anchor's kind
// when it is 3 to 5, else a corner. Nothing when count is not a multiple of 3.
void SetPoints(KyvSoftware::Maths::CKyvBezierCurve& curve, const PointI* points, std::size_t count,
               const EnumData& data);

}  // namespace ShapeListObjects
