#pragma once
// The quick test the renderer makes before drawing a path into a clip rectangle.
#include "draw/PathBase.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

// True when the bounds of some sub-path (exact cubic extrema, widened by the line width
// when the line is visible), mapped through GetCTM(), meet rect (document coordinates;
// touching counts). Bounds are cached in the sub-paths until they change; a sub-path
// whose points lie far enough off is passed over without them, which holds for the
// sections of the KyvCurve and KyvBezier kinds, the callers. Paths of other point kinds
// always answer true.
bool PathOverlapsRectImpl(CPathBase& path, const CommonTypes::RectF& rect);
// The same for a path whose point kind is known, without telling it from the node.
bool PathOverlapsRectImpl(CPathBaseT<StatesCornerNonCorner>& path, const CommonTypes::RectF& rect);
bool PathOverlapsRectImpl(CPathBaseT<StatesBezierPoint>& path, const CommonTypes::RectF& rect);

// The bounds the test caches for one sub-path of path, in the path's own space: the line
// sections' ends and the cubic sections' exact extrema; absent when it has neither.
template <class States>
optional<CommonTypes::RectF> SubPathBounds(const CPathBaseT<States>& path, const CCurve<States>& curve);

}  // namespace KyvSoftware::RorodIdev
