#pragma once
// The paths of a drawing subtree as cut shapes for the vector writers: outlines flattened
// in document units (tenths of a millimetre, after each node's full transform), the
// transformed corner and curve points beside them where the path has them, and the
// path's style. Hidden paths are converted like any other; the plain Bezier path kind
// never is. Only reads the drawing.
#include <cstdint>
#include <utility>
#include <vector>

#include "draw/Curve.h"
#include "draw/Matrix3x3.h"
#include "draw/Node.h"
#include "draw/PathBase.h"
#include "fundamentals/CommonTypes.h"
#include "export/vectorwriting/VectorShape.h"

namespace KyvSoftware::RorodIdev {

// A path's colour (0xAARRGGBB: the fill colour when it has a fill, else the line colour
// when the line is visible, else 0) and its shape. The colour only groups shapes.
using ColourAndShape = std::pair<std::uint32_t, Graphics::VectorShape>;

// How a corner/curve sub-path becomes its outline; nothing else differs between the
// two conversions below.
enum class EPointCurveFlattening {
  // The transformed points through FlattenPointCurve: open ends for both path kinds.
  OpenEnds,
  // The path kind's own sections, transformed and flattened: a curve path whose ends
  // (of three or more points) lie under 0.01 apart becomes a closed loop.
  PathSections,
};

// At most one pair per path node, in pre-order (a node before its children, children in
// list order). With includeOpen false only closed sub-paths become outlines.
// For the cutting-machine export object:
std::vector<ColourAndShape> getColoursAndShapesFromRoot(const CNode& root, bool includeOpen);
// For the cutting-machine file content:
std::vector<ColourAndShape> getShapesFromRoot(const CNode& root, bool includeOpen);

// Appends the pair of one cardinal or curve path when at least one sub-path was admitted.
void collectShapesFromPointCurvePath(std::vector<ColourAndShape>& result, const CPathBaseT<StatesCornerNonCorner>& path,
                                     const CMatrix3x3& ctm, bool includeOpen, EPointCurveFlattening flattening);

// The fill only for a closed path with a fill type; the stroke when the line is visible,
// its width rounded half away from zero and held within 0..65535.
Graphics::VectorRenderParameters getPathNodeVectorRenderParameters(const CPathBase& path, bool closed);

std::vector<CommonTypes::PointF> TransformedPointArray(const std::vector<CommonTypes::PointF>& points,
                                                       CMatrix3x3 matrix);

// The corner/curve points (flags non-zero for a corner) as a polyline, open ends, default
// tension; fewer than two points give an empty polyline.
std::vector<CommonTypes::PointF> FlattenPointCurve(const CommonTypes::PointF* points, const std::int32_t* flags,
                                                   unsigned count);

}  // namespace KyvSoftware::RorodIdev
