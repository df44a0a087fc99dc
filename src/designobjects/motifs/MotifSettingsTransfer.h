#pragma once
// Hands a motif object's settings (and a motif fill's outline and holes) to a freshly
// made motif front end, right before the object asks that front end for needle points.
// Defined in conversions/MotifSettingsTransfer.cpp, as it reads a line and a fill object.
#include "designobjects/motifs/MotifFillHelper.h"
#include "designobjects/motifs/MotifRunHelper.h"

namespace ShapeListObjects {
class CCurveRep;
class SMotifFill;
class SMotifLine;
}  // namespace ShapeListObjects

namespace ShapeListObjects::MotifParameters {

// Every contour, outline first: as a closed poly cubic Bezier when the contour has one
// (the outline's start and end index then one less, naming Bezier points), else as its
// raw points with the indices unchanged; then both motif slots and the other settings.
// Throws std::out_of_range when a contour has kinds, but fewer than points.
void CopySettings(const SMotifFill& fill, MotifRun::CMotifFillHelper& target);

// The curve's connected polyline as the path, then the motif and its spacing. The run
// kind and the mitred ends are the line's own business.
void CopySettings(const SMotifLine& line, MotifRun::CMotifRunHelper& target, CCurveRep& curve);

}  // namespace ShapeListObjects::MotifParameters
