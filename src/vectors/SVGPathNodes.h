#pragma once
// Drawing nodes from the SVG import's path records, and the sampling of circular and
// elliptical arcs into points.
#include <memory>
#include <vector>

#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/Node.h"
#include "fundamentals/CommonTypes.h"
#include "vectors/SVGPathRecords.h"

namespace KyvSoftware::RorodIdev {

// One path of one curve in the record's colours and width. The record holds points.
std::unique_ptr<CKyvCurvePath> MakeKyvCurvePath(const CCardinalPathData& record);
std::unique_ptr<CKyvBezierPath> MakeKyvBezierPath(const CKyvBezierPathData& record);

// With combine, one path of every record with points as its curves, in the last such
// record's colours and width; without, one path per record with points, but for those
// that join the path before them, in a group, or that one compound path alone when all
// joined it; nothing when no record has points. Nothing for no records.
std::unique_ptr<CNode> MakeKyvCurvePathNodeOrSubGroup(const std::vector<CCardinalPathData>& records, bool combine);
std::unique_ptr<CNode> MakeKyvBezierPathNodeOrSubGroup(const std::vector<CKyvBezierPathData>& records, bool combine);

// At most this many sections per arc, however large the radius.
constexpr int kMaxArcSections = 10000;

// Appends n + 1 points of the arc from start over sweep (radians), n the sections of
// length up to maxStep along it: at least 3, at most kMaxArcSections.
void MakeCircle(double cx, double cy, double r, double start, double sweep, std::vector<CommonTypes::PointF>& out,
                double maxStep);
// The ellipse with first semi-axis (ux, uy) and second ratio x (-uy, ux); the sections
// follow the second semi-axis.
void MakeEllipse(double cx, double cy, double ux, double uy, double ratio, double start, double sweep,
                 std::vector<CommonTypes::PointF>& out, double maxStep);

}  // namespace KyvSoftware::RorodIdev
