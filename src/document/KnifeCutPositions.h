#pragma once
// Where the knife cuts one curve. The curve comes in document coordinates as a flat list
// of Bezier point triples (incoming handle, anchor, outgoing handle); section s = 3k is
// the cubic from anchor k to anchor k + 1, control points p[s+1] ... p[s+4], and exists
// while s + 5 < n. Cut positions are gathered per section as a map, with positions near
// an anchor snapped onto it and a cut at a section's end handed on to the next section.
// Single precision throughout: the results are compared exactly by the splitting step.
#include <array>
#include <cstddef>
#include <map>
#include <vector>

#include "draw/Curve.h"
#include "draw/Matrix3x3.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

struct CutPositionOnCubicBezierSections {
  CommonTypes::PointF position;  // document coordinates
  float t;                       // within the section, 0 at its start anchor
};

// Section key (index of the first point of the section's start triple) to its positions,
// in the order found. Sections without cuts have no entry.
using CutPositionMap = std::map<std::size_t, std::vector<CutPositionOnCubicBezierSections>>;

// Every point mapped through m (its third row ignored).
std::vector<CommonTypes::PointF> TransformedPointArrayImpl(const std::vector<CommonTypes::PointF>& points,
                                                           const CMatrix3x3& m);

// The crossings of the segment from..to with a cubic section, in increasing t, at most
// three; nothing when there is none. Touching without crossing, and a crossing exactly at
// t = 0, t = 1 or an extremum of the signed distance, are not found; nor is anything for
// a segment of zero length.
optional<std::vector<CutPositionOnCubicBezierSections>> LineIntersectCubicBezierSection(
    const CommonTypes::PointF& from, const CommonTypes::PointF& to, const std::array<CommonTypes::PointF, 4>& section);

// The places of the section nearest to (or farthest from) point that lie closer than
// tolerance, in increasing t; a place found from two sample intervals comes twice.
std::vector<CutPositionOnCubicBezierSections> CubicBezierLocationsWithinRange(
    const std::array<CommonTypes::PointF, 4>& section, const CommonTypes::PointF& point, const float& tolerance);

// snap: positions closer than this to a section's anchor are moved onto it.
CutPositionMap collectAllLineCutPositions(const std::vector<CommonTypes::PointF>& points, bool closed,
                                          const CommonTypes::PointF& from, const CommonTypes::PointF& to, float snap);
CutPositionMap collectAllPointCutPositions(const std::vector<CommonTypes::PointF>& points, bool closed,
                                           CommonTypes::PointF point, float& tolerance, float snap);

// A copy of the positions of one section; empty without an entry.
std::vector<CutPositionOnCubicBezierSections> collectCutPositionsForSection(const CutPositionMap& map, std::size_t key);

// The bounds of the triples' sections widened by 2.5 on every side; nothing below six
// points.
optional<CommonTypes::RectF> GetBoundsOfKyvBezierCurve(const std::vector<CommonTypes::PointF>& points);

// Whether a curve of these triples is worth examining: its widened bounds, grown by the
// tolerance, hold the point (left and top edges included, right and bottom excluded),
// respectively the segment enters them.
bool PointCutMayTouch(const std::vector<CommonTypes::PointF>& points, const CommonTypes::PointF& point,
                      float tolerance);
bool LineCutMayTouch(const std::vector<CommonTypes::PointF>& points, const CommonTypes::PointF& from,
                     const CommonTypes::PointF& to);

// The Bezier triples of a corner/curve point list, one triple per point (triple k belongs
// to point k), states handle, anchor kind, handle. Empty when the list gives no whole
// triples with a kind each (fewer than two points).
CCurve<StatesBezierPoint> makeBezierCurveData(const std::vector<CommonTypes::PointF>& points,
                                              const std::vector<StatesCornerNonCorner>& states);

}  // namespace KyvSoftware::RorodIdev
