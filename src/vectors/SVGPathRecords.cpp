/*
 * Moves shape records from one space to another, styles them, closes Bezier sub-paths and detects
 * sub-paths of zero length. Both record classes go through TransformPoints, so points and line
 * width are scaled in the same step. The methods change the record in place.
 */
#include "vectors/SVGPathRecords.h"

#include <algorithm>
#include <cmath>

#include "vectors/SVGStyle.h"

namespace KyvSoftware::RorodIdev {

namespace {

void TransformPoints(std::vector<CommonTypes::PointF>& points, float& lineWidth, const CMatrix3x3& m) {
  for (CommonTypes::PointF& p : points) {
    // Both old coordinates are kept, since p.x is overwritten before p.y is worked out from it.
    const float x = p.x, y = p.y;
    p.x = m[0] * x + m[1] * y + m[2];
    p.y = m[3] * x + m[4] * y + m[5];
  }
  // Widths follow the transform's mean scale, as areas do.
  lineWidth *= static_cast<float>(std::sqrt(std::fabs(static_cast<double>(m[0]) * m[4] - static_cast<double>(m[1]) * m[3])));
}

bool SamePoint(const CommonTypes::PointF& a, const CommonTypes::PointF& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// Differences to the first point are measured, so the matrix's translation has no part in it.
// Points 0.01 apart under a scale of 0.05 are 0.0005 apart in the drawing and count as one.
// Without points the test is not run and front() is not read.
bool IsOfZeroLength(const std::vector<CommonTypes::PointF>& points, const CMatrix3x3& toDrawing) {
  constexpr float kApart = 0.001f;
  const double m11 = toDrawing[0], m12 = toDrawing[1], m21 = toDrawing[3], m22 = toDrawing[4];
  return std::all_of(points.begin(), points.end(), [&](const CommonTypes::PointF& p) {
    const float dx = p.x - points.front().x, dy = p.y - points.front().y;
    return std::fabs(m11 * dx + m12 * dy) < kApart && std::fabs(m21 * dx + m22 * dy) < kApart;
  });
}

CCardinalPathData::CCardinalPathData(const std::vector<CommonTypes::PointF>& points_, const std::vector<int>& cornerFlags_,
                                     const Color& lineColour_, const Color& fillColour_, const float& lineWidth_)
    : points(points_), cornerFlags(cornerFlags_), lineColour(lineColour_), fillColour(fillColour_), lineWidth(lineWidth_) {}

void CCardinalPathData::ApplyStyle(const Style& style) {
  lineColour = style.LineColour();
  fillColour = style.FillColour();
  lineWidth = Style::ReadLength(style.strokeWidth);
}

void CCardinalPathData::ApplyMatrixTransformOnPoints(const CMatrix3x3& matrix) { TransformPoints(points, lineWidth, matrix); }

CKyvBezierPathData::CKyvBezierPathData(const std::vector<CommonTypes::PointF>& points_,
                                       const std::vector<StatesBezierPoint>& states_, const Color& lineColour_,
                                       const Color& fillColour_, const float& lineWidth_)
    : points(points_), states(states_), lineColour(lineColour_), fillColour(fillColour_), lineWidth(lineWidth_) {}

void CKyvBezierPathData::ApplyStyle(const Style& style) {
  lineColour = style.LineColour();
  fillColour = style.FillColour();
  lineWidth = Style::ReadLength(style.strokeWidth);
}

void CKyvBezierPathData::ApplyMatrixTransformOnPoints(const CMatrix3x3& matrix) { TransformPoints(points, lineWidth, matrix); }

void CKyvBezierPathData::ClosePath() {
  const std::size_t n = points.size();
  // Fewer than four points are at most one triple, which has no second anchor to close from.
  if (n < 4 || SamePoint(points[1], points[n - 2])) return;
  // The triples a A b, c B d become A A b, c B B, A A b: the handles d and a, which would bend the
  // new side from B to A, move onto their anchors.
  points[n - 1] = points[n - 2];
  points[0] = points[1];
  for (std::size_t i = 0; i < 3; ++i) points.push_back(points[i]);
  // A record whose states fell short of its points gets the anchor's states all the same.
  for (std::size_t i = 0; i < 3; ++i)
    states.push_back(i < states.size() ? states[i] : (i == 1 ? StatesBezierPoint::Corner : StatesBezierPoint::Handle));
}

}  // namespace KyvSoftware::RorodIdev
