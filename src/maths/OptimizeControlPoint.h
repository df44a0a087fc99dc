#pragma once
// Fits a short corner/curve point list (1 = corner, 0 = curve point) to a pixel line, so
// that the curve drawn through the points stays within an error limit of the pixels.
// The caller marks corner pixels beforehand; the line is fitted section by section
// between them.
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

class CFastPixelLookup;

class COptimizeControlPoint {
 public:
  COptimizeControlPoint();
  ~COptimizeControlPoint();
  COptimizeControlPoint(const COptimizeControlPoint&) = delete;
  COptimizeControlPoint& operator=(const COptimizeControlPoint&) = delete;

  int pointCount = 0;
  const CommonTypes::PointI* points = nullptr;  // caller-owned input line
  const int* pointTypes = nullptr;              // one mark per pixel, 1 ends a section
  double maxError = 3.0;                        // largest distance of a pixel from the curve
  double meanError = 1.2;                       // largest mean distance
  // When false, GetOptimizedControlPoints leaves sortedPixels and drawnPixels as they
  // are: only ProcessOneCurvedSection reads them.
  bool prepareCurvedSections = true;
  // Pixels of the curves ProcessOneCurvedSection accepted, sorted with LessYX.
  std::unique_ptr<std::vector<CommonTypes::PointI>> drawnPixels;
  std::vector<CommonTypes::PointI> sortedPixels;  // the input sorted with LessYX

  // Writes the fitted points and their types (room for pointCount entries each; they
  // may be the input arrays) and returns how many were written.
  int GetOptimizedControlPoints(CommonTypes::PointI* outPoints, int* outTypes);

  // The two inner points lie within min(maxError, 2 * meanError) of the chord between
  // the outer two.
  bool FourPointsInOneLine(const CommonTypes::PointI* four) const;

  // Mean distance of section pixels 1 .. count - 1 to their nearest curve pixel, divided
  // by count; the largest distance and its pixel index + 1 go to the references.
  double GetAverageError(const std::vector<CommonTypes::PointI>& section,
                         std::vector<CommonTypes::PointI>& curve, const int& count,
                         double& largest, int& largestPosition) const;

  // Distance from p to the line through a and b; optionally the foot of the
  // perpendicular and whether it lies on the segment.
  static double GetSmallestDistanceToLine(const CommonTypes::PointI& a, const CommonTypes::PointI& b,
                                          const CommonTypes::PointI& p, double* footX = nullptr,
                                          double* footY = nullptr, bool* within = nullptr);

  // Replaces curve by the pixel line of the four points, corners at both ends.
  static void Get4PointTestCurve(std::vector<CommonTypes::PointI>& curve,
                                 const CommonTypes::PointI* four);

  // True when an inner test-curve pixel off the section lies on the input line or on an
  // already accepted curve.
  bool IsNewLineCausingSelfIntersection(const std::vector<CommonTypes::PointI>& testCurve,
                                        const std::vector<CommonTypes::PointI>& section,
                                        const CFastPixelLookup* lookup) const;

  // Two further section fitters that append to the output lists. The first needs
  // sortedPixels and drawnPixels as GetOptimizedControlPoints prepares them (it creates
  // drawnPixels when missing); the section is consumed.
  void ProcessOneCurvedSection(std::vector<CommonTypes::PointI>& section,
                               std::vector<CommonTypes::PointI>& outPoints,
                               std::vector<int>& outTypes);
  void ProcessOneCurvedSection2(const std::vector<CommonTypes::PointI>& section,
                                std::vector<CommonTypes::PointI>& outPoints,
                                std::vector<int>& outTypes);

 private:
  void FitSection(const CommonTypes::PointI* section, int size,
                  std::vector<CommonTypes::PointI>& outPoints, std::vector<int>& outTypes) const;
};

}  // namespace KyvSoftware::Maths
