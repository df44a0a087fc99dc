#pragma once
// New paths of one kind made from paths of another, the source left untouched. Each new
// path has a fresh UUID, change id 1 and no multiply settings, and takes the source's
// matrix, fill, line and name; the flags and the parent link as each function says. The
// parent link does not add the new path to the parent's children: until the caller puts
// it in place, its GetCTM() is the source's. Sub-paths are converted in order; one that
// cannot be converted is left out without a gap. The handles a conversion makes can lie
// beyond the drawing range when the path comes near its edge: who puts the new path in a
// drawing holds it to the range first (PointsInDrawingRange).
#include <memory>

#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"

namespace KyvSoftware::RorodIdev {

// Flags taken; no parent link. Runs of four or more points become the cubics of their
// cardinal spline, shorter runs straight lines.
std::unique_ptr<CBezierPath> ConvertCardinalToBezierPath(const CCardinalPath& path);
// Flags taken; no parent link. Anchors from the cardinal spline at tension 0.6.
std::unique_ptr<CKyvBezierPath> ConvertCardinalToKyvBezierPath(const CCardinalPath& path);
// Flags and parent link taken. A sub-path whose ends are the same point gets, at a curve
// point end, the handles of the spline through the seam's neighbours.
std::unique_ptr<CKyvBezierPath> ConvertKyvCurvePathToKyvBezierPath(const CKyvCurvePath& path);
// Flags and parent link taken.
std::unique_ptr<CKyvBezierPath> ConvertBezierPathToKyvBezierPath(const CBezierPath& path);
// Flags and parent link taken. The curve is flattened and refitted on the integer
// lattice, so the coordinates come out whole. Sub-paths that are not whole triples with
// a state per point are left out, and so are those with a coordinate that is not finite
// or lies beyond +-2^24, where floats no longer hold every whole number. The whole path
// has one fitting budget (Maths::kFittingPixelBudget): past it every sub-path is fitted
// on a coarser lattice, its coordinates multiples of the step.
std::unique_ptr<CCardinalPath> ConvertKyvBezierPathToCardinal(const CKyvBezierPath& path);
std::unique_ptr<CKyvCurvePath> ConvertKyvBezierPathToKyvCurvePath(const CKyvBezierPath& path);
// True when the two conversions above surely keep every point of path within the drawing
// range, known from its point count without fitting it; false tells nothing.
bool RefittedPointsSurelyInRange(const CKyvBezierPath& path);
// No flags, no parent link. Sub-paths copied with both ends made corners.
std::unique_ptr<CKyvCurvePath> MakeKyvCurveFromCardinalPath(const CCardinalPath& path);

}  // namespace KyvSoftware::RorodIdev
