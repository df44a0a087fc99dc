#pragma once
// Selection tests of path nodes in document coordinates: by area and by point. Curves are
// flattened after their path kind's breakup rule and the node's GetCTM(); nodes that are
// not paths never hit.
#include <cstddef>

#include "draw/Node.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

// Whether the path's first curve lies inside the polygon (open or closed; even-odd).
// An open curve counts as closed from its last point back to its first when its outline
// is checked against the polygon's edges. False for fewer than one polygon point.
bool IsPathNodeInPolygon(const CNode& node, const CommonTypes::PointF* polygon, std::size_t count);

// Whether the point lies within half the line width plus tolerance (document units) of a
// vertex of the path's pixel outline, when the line is visible, or inside its area by the
// even-odd rule over all its curves, when it has a fill.
bool IsPathNodeUnderPoint(const CNode& node, const CommonTypes::PointF& point, float tolerance);

}  // namespace KyvSoftware::RorodIdev
