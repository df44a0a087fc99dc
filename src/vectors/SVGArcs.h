#pragma once
// Elliptical arcs of SVG path data from their end points, radii, rotation and flags: the
// centre form, and the arc as Bezier point triples cut out of a four-section ellipse. The corner/curve form is PathObjSVG::MakeArcPoints.
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

struct ArcInfo {
  double centreX = 0;
  double centreY = 0;
  double axisX = 0;  // the x semi-axis as a vector: Rx cos(rotation), Rx sin(rotation)
  double axisY = 0;
  double axisRatio = 0;  // Ry / Rx
  double startAngle = 0;  // radians
  double sweepAngle = 0;
  double sweepDegrees = 0;
  double startDegrees = 0;
};

// Radii too small for the end points are scaled up. Needs non-zero radii and distinct end
// points.
ArcInfo CalculateArcInfo(const CommonTypes::PointF& start, const CommonTypes::PointF& end, double rx, double ry,
                         int rotation, int largeArc, int sweep);

// Triples (incoming handle, anchor, outgoing handle) from start to end, the first
// incoming and last outgoing handles on their anchors. A zero radius gives the
// straight line to the end, equal end points nothing.
std::vector<CommonTypes::PointF> MakeBezierCurvesForArc(const CommonTypes::PointF& start,
                                                        const CommonTypes::PointF& end, double rx, double ry,
                                                        int rotation, int largeArc, int sweep);

}  // namespace KyvSoftware::RorodIdev
