#pragma once
// A corner/curve point list cut into one section per segment, each a straight line or
// a cubic Bezier from the four points around it (tangent factor 0.2; next to a corner
// the missing neighbour is extrapolated from the run), and the conversions of a
// section list into a connected pixel line or a polygon.
#include <cstdint>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;
using CommonTypes::PointI;

struct CKyvCurve2Section {
  // Kinds 0 to 2: start, first control, second control, end. Kind 3: start, end, 0, 0.
  PointF p0, p1, p2, p3;
  // 0 curve segment, 1 curve segment starting at a corner, 2 ending at a corner,
  // 3 straight line.
  int kind;
};

// A view over the caller's arrays, kept only for the call. Float points are cut first,
// then integer points, when both are given.
struct CKyvCurve2 {
  optional<PointI const*> pointsI;
  optional<PointF const*> pointsF;
  int const* types;  // one per point; non-zero is a corner
  std::uint32_t count;
  // 0 open, 1 closed, 2 closed with the first and last point as corners; any other
  // value gives no sections.
  int closeMode;

  // Open: count - 1 sections; closed: count, the last from the last point to the
  // first. Fewer than two points give none.
  std::vector<CKyvCurve2Section> ToCurveSections() const;
};

struct KyvCurveToPolygonParam {
  bool samplePixelLine;  // curve sections as pixels picked every pixelStep along them
  unsigned pixelStep;    // 0 is taken as 1
  bool flatten;          // curve sections by adaptive subdivision
  float tolerance;       // of the subdivision; negative means 0.25
};

// One 8-connected pixel line through all sections; coordinates round half away from zero.
std::vector<PointI> ToPixelline(const std::vector<CKyvCurve2Section>& sections);

// As ToPixelline, with the pixel indices of the corners: the start of kind 1 sections,
// the end of kind 2 sections and both ends of straight ones, each index once.
std::pair<std::vector<PointI>, std::vector<int>> ToPixellineAndCornerIndices(
    const std::vector<CKyvCurve2Section>& sections);

// Polygon points of the sections, never two equal points in a row. Curve sections
// add nothing unless samplePixelLine or flatten (or both) is set.
std::vector<PointI> ToPolygon(const std::vector<CKyvCurve2Section>& sections,
                              KyvCurveToPolygonParam param);

}  // namespace KyvSoftware::Maths
