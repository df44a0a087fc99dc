#pragma once
// The centre curve of a column: a connected pixel line midway between the column's two
// rails, from its first rung to its last. A column is an even-length point list whose
// points 2i and 2i + 1 are the ends of rung i on rail A and rail B, with one kind per
// point (1 a corner, anything else a curve point). The Richelieu-bars and tapered-motifs
// engines build it here and differ only in what they keep besides the centre pixels.
#include <cstddef>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware {

using CommonTypes::PointI;

// A column whose points spread wider than this in x or y (four times across the 16-bit
// design space) comes from damaged data: it gets no centre rather than pixel lines of
// gigabytes.
inline constexpr int kMaxColumnExtent = 1 << 18;

// 0 for a repeated pixel, sqrt(2) for a diagonal step, 1 for any other step.
double PixelStep(const PointI& a, const PointI& b);
// Sum of the pixel steps along count pixels.
double PixelStepLength(const PointI* pixels, std::size_t count);

// Appends the pixel line of one rail segment from control[1] to control[2] (control[0]
// and control[3] are its neighbours) to pixels and its pixel count to counts. Tension 0
// draws the straight line and answers its length; any other tension draws the cardinal
// spline through the four points (its default tension) and answers twice the sum of the
// width and height of the drawn points' bounds, an upper estimate of the length.
double CollectCurvePixels(const PointI control[4], double tension, std::vector<PointI>& pixels,
                          std::vector<int>& counts);

// Replaces middle with the 8-connected pixel line, free of repeats, midway between the
// cardinal segments controlA[1]..controlA[2] and controlB[1]..controlB[2], sampled at
// parameter steps of step (halved where a sample would leave a gap). railA and railB,
// when given, receive the two rail points each middle pixel lies between.
void CreateMiddlePixelLine(const PointI controlA[4], double tensionA, const PointI controlB[4],
                           double tensionB, double step, std::vector<PointI>& middle,
                           std::vector<PointI>* railA = nullptr,
                           std::vector<PointI>* railB = nullptr);

// Removes the pixels that only turn a corner of a staircase (neighbours less than 2 apart
// in both coordinates), never the pixel after a removed one; railA and railB, when
// given, lose the same entries.
void RemoveStairs(std::vector<PointI>& line, std::vector<PointI>* railA = nullptr,
                  std::vector<PointI>* railB = nullptr);

// Where the construction puts its results; a null target is not recorded. Every given
// target is cleared first.
struct ColumnCentreCurveTargets {
  std::vector<PointI>* centre = nullptr;
  std::vector<int>* centreCounts = nullptr;  // centre pixels of each rung step
  std::vector<PointI>* railAPixels = nullptr;  // rail A's segment pixel lines, one after another
  std::vector<int>* railACounts = nullptr;
  std::vector<PointI>* railBPixels = nullptr;
  std::vector<int>* railBCounts = nullptr;
  std::vector<PointI>* centreRailA = nullptr;  // per centre pixel, the rail points it lies between
  std::vector<PointI>* centreRailB = nullptr;
};

// Builds the centre curve of the column points, adjusting kinds in place (the first and
// last rungs become corners, and so does a lone curve point between two corners of a
// rail; missing kinds count as curve points). Nothing is recorded for fewer than four
// points, an odd count or a column wider than kMaxColumnExtent. Each rung step's centre
// section and rail segments start on the pixel the previous one ended on.
void MakeColumnCentreCurve(const std::vector<PointI>& points, std::vector<int>& kinds,
                           const ColumnCentreCurveTargets& targets);

}  // namespace KyvSoftware
