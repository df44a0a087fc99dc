#pragma once
// A satin column is one interleaved point list holding both sides: single points
// alternate in the corner-and-curve form, whole (control, anchor, control) triples in
// the Bezier form. These split such a list into its sides, write sides back, and on top
// of that reverse a column end to end, swap its sides and reverse an outline.
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include "designobjects/base/PointContainers.h"

namespace ShapeListObjects {

class MyObject;

// One side in stitching order.
using ColumnSide = std::vector<std::pair<PointI, ECurvePointType>>;
// Side one, side two and the column's form (corner-and-curve or Bezier). Empty: two
// empty sides and eKyvCurve.
using ColumnSides = std::tuple<ColumnSide, ColumnSide, ECurveType>;

// Where one source point goes: its side (0 or 1) and its position there.
struct GrabSideValue {
  std::size_t sourceIndex;
  unsigned side;
  std::size_t sideIndex;

  // Source indices 0 to count - 1 in consecutive groups of groupSize (the last may be
  // shorter), the groups alternating between side 0 and side 1. Empty for groupSize 0.
  static std::vector<GrabSideValue> Make(unsigned count, std::size_t groupSize);
};

// The form is read from the first kind; a first kind that is no form gives an empty
// result. With dropFlag a Bezier side loses its first and last element, so that it
// starts and ends on an anchor.
ColumnSides ExtractColumnSides(const PointI* points, PointTypeView kinds, std::size_t count,
                               bool dropFlag);
ColumnSides ExtractColumnSides(const MyObjPtsWithCorners& column, bool dropFlag);
// Empty for a group without points, without kinds or with count 0.
ColumnSides ExtractColumnSides(const EnumData& group, bool dropFlag);

// Writes the sides back into the group's points and kinds in place, laid out by the
// group's own first kind (the tuple's form is not read). False, and nothing written,
// when the group cannot take sides or the sides are shorter than its layout needs.
bool UnextractColumnSides(const EnumData& group, const ColumnSides& sides);

// Each changes the object's "column" (or "outline") group in place and marks the object
// dirty; false when there was nothing to change. Indices that refer to point positions
// (an area's start and end) are not adjusted.
bool ReverseColumnEndToEnd(MyObject& object);
// False, and the column unchanged, when its sides differ in length.
bool ReverseColumnSideToSide(MyObject& object);
bool ReverseOutline(MyObject& object);

}  // namespace ShapeListObjects
