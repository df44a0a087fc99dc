#pragma once
// Exact bounding boxes of path nodes as drawn: curves as cubic segments mapped to
// document space, bounded by their true extrema, optionally widened by the line.
#include "draw/Curve.h"
#include "draw/Matrix3x3.h"
#include "draw/PathBase.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class CBezierPath;
class CKyvBezierPath;

// The working form of a rectangle: edges.
struct RectLTRB {
  float left;
  float top;
  float right;
  float bottom;
};

// Each answers nothing for a path without curves. Points are mapped by GetCTM() x matrix
// (matrix first). withLine widens by half the line width (unmapped) when the line is
// visible and something was bounded.
//
// Cardinal paths are bounded as open curves, KyvCurve paths closed when their ends meet;
// a robot line of type 5 widens by half its effective width, and a robot fill of robot
// type 4 by its additional margin (also without withLine).
optional<CommonTypes::RectF> GetBoundBoxT(const CPathBaseT<StatesCornerNonCorner>& path, bool withLine,
                                          const CMatrix3x3& matrix);
// Bezier and KyvBezier paths through their sections; a path whose curves give no section
// answers the untouched accumulator (width and height about -1.7e38).
optional<CommonTypes::RectF> GetBoundBoxT(const CBezierPath& path, bool withLine, const CMatrix3x3& matrix);
optional<CommonTypes::RectF> GetBoundBoxT(const CKyvBezierPath& path, bool withLine, const CMatrix3x3& matrix);

// Edges that hold GetBoundBoxT(path, false, matrix) whole, as its x, y, x + width and
// y + height give them, told from the ends and reaching control points of the curves
// without bounding the curves: each mapped point lies within the map of their box, up to
// the rounding of the map. Nothing for a robot fill (its margin), a curve without points,
// or points that are not finite or come near the largest floats.
optional<RectLTRB> BoxAroundBoundBoxT(const CPathBaseT<StatesCornerNonCorner>& path, const CMatrix3x3& matrix);

}  // namespace KyvSoftware::RorodIdev
