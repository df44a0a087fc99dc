#pragma once
// Moving one point of a line or a column, addressed by the index part of its point name,
// and changing the anchor kind of one Bezier triple. Every line, column and area object
// sets its points through these.
#include <cstddef>

#include "designobjects/base/PointContainers.h"

namespace ShapeListObjects {

// Gives the anchor of the triple holding index the anchor kind (3, 4 or 5) and places
// its two controls: on the anchor for a corner, else from the neighbouring anchors (on a
// closed line across the ends; else, or without one, the other neighbour mirrored).
// False for another kind, for a triple not complete, and for the only triple of a line
// with kind 4 or 5.
bool RIR_ConvertPointsTo(PointI* points, ECurvePointType* kinds, std::size_t count, bool closed,
                         std::size_t index, ECurvePointType kind);

// indexText is what follows the group name: leading dots, then the decimal index; with
// no digit the last point. A null point changes only the kind; kind -1 keeps it. A kind
// never moves a point between the corner-and-curve and the Bezier families. A Bezier
// point moves by the curve's editing rules, its triple with it. False for a bad index,
// a Bezier point outside any complete triple, and (outline only) a kind-only call whose
// kind is not 0, 1, 3, 4 or 5.
bool SetPointFn_Outline(MyObjPtsWithCorners* line, const char* indexText, const PointI* point,
                        ECurvePointType kind);
// The same on an interleaved column: a Bezier point moves within its own side's curve.
// A kind-only call answers true whatever the kind.
bool SetPointFn_Column(MyObjPtsWithCorners* column, const char* indexText, const PointI* point,
                       ECurvePointType kind);

}  // namespace ShapeListObjects
