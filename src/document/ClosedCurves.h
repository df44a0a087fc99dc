#pragma once
// Whether a sub-path is closed. Sub-paths carry no closed flag: a closed one ends where it
// starts. Both tests compare exactly.
#include "draw/Curve.h"

namespace KyvSoftware::RorodIdev {

// At least two points, the last equal to the first.
bool isPointCurveClosed(const CCurve<StatesCornerNonCorner>& curve);

// Whole anchor triples (at least one), the last anchor equal to the first in position
// and state.
bool isKyvBezierCurveClosed(const CCurve<StatesBezierPoint>& curve);

}  // namespace KyvSoftware::RorodIdev
