#pragma once
// Corner/curve point lists (integer points, one int type per point, 1 = corner) into
// points, pixel lines with corner indices, and polygons. The list is cut into runs at
// the first point, at every later corner and at the last point; a run of four or more
// points is a cardinal spline at tension 0.6, a shorter one straight lines.
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

// Appends the pixel line of the spline through all count points (tolerance 0.25),
// from the first point to the last. Out is not cleared.
void CardinalCurveToPixelLine(std::vector<PointI>& out, const PointI* points, int count,
                              bool threePointArch);

// Rounded points on the curve, joints once; empty below two points. A negative
// tolerance means 0.25.
std::vector<PointI> FlattenCurve(const PointI* points, const int* types, int count, float tolerance);

// Appends the flattened curve to out; when out already ends with its first point,
// that point is not repeated.
void FlattenCardinalCurve(const PointI* points, const int* types, int count, std::vector<PointI>& out);

// The pixel line through the list. Corner indices, when asked for, are the positions
// of the run and straight-interval ends, the last always the last pixel.
std::vector<PointI> KyvCurveToPixels(const PointI* points, const int* types, int count,
                                     std::vector<int>* cornerIndices);

// Appends the pixel line to out and writes the corner indices (positions in out,
// earlier content counted) to cornerIndices when given (room for count entries);
// returns how many it wrote.
int KyvCurveToPixels2(std::vector<PointI>& out, const PointI* points, const int* types, int count,
                      int* cornerIndices);

// Replaces out by a polygon of the list: every point with a non-zero type is a
// vertex, repeated neighbours skipped; a stretch of curve points becomes vertices
// about spacing pixels apart along its pixel line (one straight edge when its pixel
// line is no longer than spacing, or when spacing is 0 or less).
void ConvertShapeToPolygon(std::vector<PointI>& out, const PointI* points, const int* types,
                           const int& count, int spacing);

// Types in which both ends are corners and every run of one or two intervals has
// only corners. Returns first when nothing needs changing, else the start of scratch
// holding the corrected copy (valid while scratch is unchanged).
const int* MarkEffectiveCorners(const int* first, const int* last, std::vector<int>& scratch);

}  // namespace KyvSoftware::Maths

// The body of KyvSoftware::Maths::KyvCurveToPixels2.
int GetPointsInPolygon_(std::vector<KyvSoftware::CommonTypes::PointI>& out,
                        const KyvSoftware::CommonTypes::PointI* points, const int* types, int count,
                        int* cornerIndices);
