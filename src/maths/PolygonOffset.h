#pragma once
// Growing and shrinking outlines by a distance. A shape is a list of rings: ring 0 the
// outline (positive AreaOfPolygon), the others its holes (zero or negative area).
// OffsetPolygon goes through Clipper's offsetting on unscaled integer coordinates;
// OffsetPolygon6D is an own vertex-by-vertex offset of a single ring.
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

// Corner joins of OffsetPolygon; any value other than 0 and 1 squares corners off.
enum EJoinType : int {
  eJoinTypeMiter = 0,
  eJoinTypeRound = 1,
  eJoinTypeSquare = 2,
};

// Appends to result (not cleared) the shapes of the shape offset by delta: positive grows
// the outline and shrinks the holes. Every ring produced is closed and starts at its point
// nearest the input outline's first point; holes go with the outline that contains them,
// including outlines result held before, and a hole in no outline is dropped. With
// pixelLines every ring is a connected 8-neighbour pixel line. A delta of 0 appends the
// shape itself, closed and oriented. A shape shrunk away appends nothing, and so does a
// delta that is not a number or beyond 2^29 either way.
void OffsetPolygon(const std::vector<std::vector<PointI>>& shape, double delta, EJoinType join,
                   std::vector<std::vector<std::vector<PointI>>>& result, bool pixelLines);

// Erases every shape whose outline encloses less than minimumArea and every hole that
// does; an area equal to the minimum stays.
void FilterOutTinyOutlineOrHole(std::vector<std::vector<std::vector<PointI>>>& shapes,
                                float minimumArea);

// Replaces the ring by its offset by distance, into the ring when inward is set, outward
// otherwise. Offset points stay on the requested side of the ring and the offset ring does
// not cross it. The result is closed. A distance of 0 or a ring of fewer than three
// distinct points leaves the ring as it is. A distance that would carry points past the
// 32-bit range is cut to the largest that does not.
void OffsetPolygon6D(std::vector<PointI>& ring, unsigned distance, bool inward);

}  // namespace KyvSoftware::Maths
