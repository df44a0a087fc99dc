#pragma once
// One line of a design object as the stitch generators see it. The line comes either in
// the corner-and-curve form (kinds 0 and 1, cardinal splines) or as Bezier triples
// (kinds 2 to 5); the form is fixed by the first kind, and a first kind of neither family
// leaves the representation empty, which every query answers with an empty result or
// (0, 0). The representation never changes after construction; Polyline and AsKyvCurve
// compute once and hand out their cache by reference. Coordinates are stitch units.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "designobjects/base/PointNameProtocol.h"
#include "fundamentals/Optional.h"

namespace ShapeListObjects {

// Points and the indices of the corners among them, or (for AsKyvCurve) points and one
// kind per point, 1 corner and 0 curve point.
using PointsAndInts = std::pair<std::vector<PointI>, std::vector<int>>;
using PointsAndKinds = std::pair<std::vector<PointI>, std::vector<ECurvePointType>>;

class CCurveRep {
 public:
  // In the corner-and-curve form every non-zero kind is a corner.
  CCurveRep(const PointI* points, PointTypeView kinds, std::size_t count, bool closed);
  // A finished connected polyline: Polyline(true) answers it and GetTruePoint0 its first
  // point; every other query is empty.
  CCurveRep(std::vector<PointI> polyline, bool closed, std::vector<int> cornerIndices);
  ~CCurveRep();
  CCurveRep(const CCurveRep&) = delete;
  CCurveRep& operator=(const CCurveRep&) = delete;

  // Smooth stretches keep about one point in every step pixels of the connected line,
  // each corner is kept and a straight corner-to-corner segment keeps only its ends.
  // Corner indices ascending, each once. A step below 1 counts as 1.
  PointsAndInts PolylineN(int step) const;
  // The flattened line (a pixel line when connected) and its corner indices; valid as long
  // as the representation.
  const PointsAndInts& Polyline(bool connected) const;
  // The line in the corner-and-curve form (kinds, not indices).
  const PointsAndInts& AsKyvCurve() const;
  // The first anchor or point; (0, 0) when there is none.
  PointI GetTruePoint0() const;
  // A Bezier line as a closed poly cubic Bezier, one kind per point, every anchor that is
  // not smooth within about eight degrees a corner (3). Empty for other forms.
  KyvSoftware::optional<PointsAndKinds> AsClosedPolyCubicBezier() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

// A Bezier satin column as a corner-and-curve column, points alternating side one, side
// two, about one pair every 12 pixels of the longer side and at least three per segment.
// Empty unless the column is in Bezier form with sides of equal length.
KyvSoftware::optional<PointsAndInts> KyvBezierColumnPtsToKyvCurveColumnPts(const PointI* points,
                                                                           const int* kinds,
                                                                           std::size_t count);

}  // namespace ShapeListObjects
