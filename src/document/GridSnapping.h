#pragma once
// The point lists behind the snap adjustors of a document's properties: grid crossings,
// the pixels of drawn lines, and the pixels of a line that lie on grid lines.
#include <cstddef>
#include <set>
#include <vector>

#include "document/IProperties.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class CNode;

// A grid of more points than this has none, as an unknown division has: the document size
// and grid stored in a file could otherwise ask for some 10^12 points.
inline constexpr std::size_t kMaxGridPoints = 4'000'000;
// Line pixels gathered for snapping, and the length of a line walked along the grid, stop
// here; drawings of any sensible size stay far below.
inline constexpr std::size_t kMaxSnapPixels = 16'000'000;

// The spacing of grid points: the grid size divided by 1, 2, 3, 4, 5, 6, 8, 10 or 16;
// absent for a division outside that table.
optional<float> GridStep(float gridSize, IProperties::GridDivisions divisions);

// Crossings of the grid over the document's area (0.001 around it included), sorted by x
// then y, each point closer than 0.01 to the one kept before it dropped. Grid lines pass
// through (0, 0), or through the corner (-w/2, -h/2) for any origin but 0. Empty for an
// unknown division, a step below 0.001 or not finite, and beyond kMaxGridPoints.
std::vector<CommonTypes::PointF> MakeGridPoints(CommonTypes::SizeI documentSize, float gridSize,
                                                IProperties::GridOrigin origin,
                                                IProperties::GridDivisions divisions);

// To the nearest of points sorted by ascending x, kind grid; on equal distances the point
// met first in the list wins. Never adjusts for an empty list.
SnapAdjustor MakeNearestPointAdjustor(std::vector<CommonTypes::PointF> sortedByX);

// The pixels of every path under root (pre-order, excluded paths left out), in document
// coordinates, each section flattened into an 8-connected pixel line. A section longer than
// the pixels still allowed under kMaxSnapPixels is left out.
std::vector<CommonTypes::PointF> LinePixels(CNode& root, const std::set<CNode*>& excluded);

// The pixels of the line from (x0, y0) to (x1, y1), both ends included, whose x is a grid
// point's x or whose y a grid point's y (rounded), sorted by x keeping the walk's order.
// Empty for a line of more than kMaxSnapPixels pixels.
std::vector<CommonTypes::PointF> GridPixelsAlongLine(const std::vector<CommonTypes::PointF>& gridPoints, int x0,
                                                     int y0, int x1, int y1);

}  // namespace KyvSoftware::RorodIdev
