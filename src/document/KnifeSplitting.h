#pragma once
// The knife's work on one curve: map it into document coordinates, find its cut
// positions, split it into pieces, join the two end pieces of a closed curve, and pull
// every cut end back by about one unit so that neighbouring pieces do not touch.
// KyvBezier curves (and Cardinal curves in their KyvBezier form) give pieces of anchor
// triples; KyvCurve curves are cut on their Bezier form and give corner/curve points.
#include <vector>

#include "document/KnifeCutPositions.h"
#include "draw/Curve.h"
#include "draw/Matrix3x3.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

// The pieces of the cut curve in document coordinates, in curve order, or none when the
// curve is not cut. ctm is the current transform of the curve's path; width is the snap
// distance (5 when absent): cuts closer than it to an anchor go to the anchor.
std::vector<CCurve<StatesBezierPoint>> CutKyvBezierCurveByPoint(const CCurve<StatesBezierPoint>& curve, CMatrix3x3 ctm,
                                                                CommonTypes::PointF point, float tolerance,
                                                                optional<float> width);
std::vector<CCurve<StatesBezierPoint>> CutKyvBezierCurveByLine(const CCurve<StatesBezierPoint>& curve, CMatrix3x3 ctm,
                                                               CommonTypes::PointF from, CommonTypes::PointF to,
                                                               optional<float> width);
std::vector<CCurve<StatesCornerNonCorner>> CutPointCurveByPoint(const CCurve<StatesCornerNonCorner>& curve,
                                                                CMatrix3x3 ctm, CommonTypes::PointF point,
                                                                float tolerance, float width);
std::vector<CCurve<StatesCornerNonCorner>> CutPointCurveByLine(const CCurve<StatesCornerNonCorner>& curve,
                                                               CMatrix3x3 ctm, CommonTypes::PointF from,
                                                               CommonTypes::PointF to, float width);

// Splits a cubic of four points at t (de Casteljau) into seven, the two halves sharing
// the middle point. False, unchanged, for t outside (0, 1) or another point count.
bool InsertPointInCubicBezierSection(std::vector<CommonTypes::PointF>& section, float t);

// The pieces of a triple curve (points: its points in document coordinates) split at the
// map's positions; a new anchor is smooth with a handle in both neighbouring pieces, an
// existing anchor cut goes with both its handles into both pieces. None when a position
// cannot be split (its parameter relative to the rest of the section is outside (0, 1)).
std::vector<CCurve<StatesBezierPoint>> makeAllCutsOnBezierCurve(const CCurve<StatesBezierPoint>& curve,
                                                                const std::vector<CommonTypes::PointF>& points,
                                                                const CutPositionMap& map);
// The same for a corner/curve curve from its Bezier data (one triple per point) and its
// own states: pieces keep the curve's points between the cuts, and begin and end at a cut
// with a corner.
std::vector<CCurve<StatesCornerNonCorner>> makeAllCutsOnPointCurve(const std::vector<CommonTypes::PointF>& bezierPoints,
                                                                   const std::vector<StatesCornerNonCorner>& states,
                                                                   const CutPositionMap& map);

// Joins the last piece of a closed curve not cut at its start onto the first, then pulls
// back every end made by a cut; the ends of an open curve stay.
void MergeShortenBezierCurveCutResults(std::vector<CCurve<StatesBezierPoint>>& pieces, bool closed, bool cutAtStart);
void MergeShortenPointCurveCutResults(std::vector<CCurve<StatesCornerNonCorner>>& pieces, bool closed, bool cutAtStart);

// Move the end triple (respectively point) one step along the piece's tangent there, the
// larger component of the step 1. Pieces too short, or without a tangent, stay.
void ShortendKyvBezierCurveAtFront(CCurve<StatesBezierPoint>& piece);
void ShortendKyvBezierCurveAtBack(CCurve<StatesBezierPoint>& piece);
void ShortendPointCurveAtFront(CCurve<StatesCornerNonCorner>& piece);
void ShortendPointCurveAtBack(CCurve<StatesCornerNonCorner>& piece);

}  // namespace KyvSoftware::RorodIdev
