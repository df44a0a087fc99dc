#include "maths/ControlPointsFromPixelLine.h"

#include <cstdlib>

#include "fundamentals/ThreadScratch.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/OptimizeControlPoint.h"
#include "maths/PixelLineCorners.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

namespace {

constexpr double kMaxError = 3.0;
// Corners of fitted lines are found wider and blunter than those of raw outlines.
constexpr int kCornerWindow = 8;
constexpr double kCornerLowAngle = 90.0;
constexpr double kCornerHighAngle = 135.0;
constexpr int kGapCheckPairs = 10;

std::vector<PointI> PolylineToPixels(const PointI* points, int count) {
  const std::vector<int> corners(static_cast<std::size_t>(count > 0 ? count : 0), 1);
  return KyvCurveToPixels(points, corners.data(), count, nullptr);
}

// Whether every step goes to an 8-neighbour, none staying put: drawn as straight lines,
// such a polyline is its own pixel line.
bool IsPixelChain(const PointI* points, int count) {
  for (int i = 1; i < count; ++i) {
    const std::int64_t dx = std::int64_t{points[i].x} - points[i - 1].x;
    const std::int64_t dy = std::int64_t{points[i].y} - points[i - 1].y;
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0)) return false;
  }
  return true;
}

// The line and its corner marks, kept on the thread: the outlines of every area are
// fitted on every core at once.
struct LineScratch {
  std::vector<PointI> line;
  std::vector<int> marks;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  std::size_t HeldBytes() const { return line.capacity() * sizeof(PointI) + marks.capacity() * sizeof(int); }
};

}  // namespace

double GetControlPointsTolerance(ReduceControlPointsPrecision precision) {
  switch (static_cast<int>(precision)) {
    case 2: return 0.75;
    case 3: return 1.2;
    default: return 0.3;
  }
}

void GetControlPointsFromPixelLineEx(const PointI* pixels, int count, std::vector<PointI>& points,
                                     std::vector<int>& types, double meanError, double maxError,
                                     const std::vector<unsigned long>* forcedCorners) {
  if (pixels == nullptr || count <= 0) return;

  bool gap = false;
  const int pairs = count - 1 < kGapCheckPairs ? count - 1 : kGapCheckPairs;
  for (int i = 0; i < pairs && !gap; ++i) {
    gap = std::llabs(std::int64_t{pixels[i + 1].x} - pixels[i].x) > 1 ||
          std::llabs(std::int64_t{pixels[i + 1].y} - pixels[i].y) > 1;
  }
  // Built apart from the outputs: the input may live in them.
  const ThreadScratch<LineScratch> scratch;
  std::vector<PointI>& line = scratch->line;
  if (gap) {
    line = PolylineToPixels(pixels, count);
    if (line.size() != static_cast<std::size_t>(count)) forcedCorners = nullptr;
  } else {
    line.assign(pixels, pixels + count);
  }
  std::vector<int>& marks = scratch->marks;
  marks.assign(line.size(), 0);
  const int size = static_cast<int>(line.size());
  FindCornersOnPixelLine(line.data(), size, marks.data(), kCornerWindow, kCornerLowAngle,
                         kCornerHighAngle);
  if (forcedCorners != nullptr) {
    for (unsigned long index : *forcedCorners)
      if (index < line.size()) marks[index] = 1;
  }

  COptimizeControlPoint fitter;
  fitter.pointCount = size;
  fitter.points = line.data();
  fitter.pointTypes = marks.data();
  fitter.meanError = meanError;
  fitter.maxError = maxError;
  fitter.prepareCurvedSections = false;
  const int fitted = fitter.GetOptimizedControlPoints(line.data(), marks.data());
  points.assign(line.begin(), line.begin() + fitted);
  types.assign(marks.begin(), marks.begin() + fitted);
}

void GetControlPointsFromPixelLine(const PointI* pixels, int count, std::vector<PointI>& points,
                                   std::vector<int>& types, ReduceControlPointsPrecision precision,
                                   const std::vector<unsigned long>* forcedCorners) {
  GetControlPointsFromPixelLineEx(pixels, count, points, types, GetControlPointsTolerance(precision),
                                  kMaxError, forcedCorners);
}

void GetControlPointsFromPolyline(const PointI* points, int count, std::vector<PointI>& outPoints,
                                  std::vector<int>& outTypes, ReduceControlPointsPrecision precision) {
  if (points == nullptr || count <= 0) return;
  const double meanError = GetControlPointsTolerance(precision);
  if (IsPixelChain(points, count)) {
    GetControlPointsFromPixelLineEx(points, count, outPoints, outTypes, meanError, kMaxError, nullptr);
    return;
  }
  const std::vector<PointI> line = PolylineToPixels(points, count);
  GetControlPointsFromPixelLineEx(line.data(), static_cast<int>(line.size()), outPoints, outTypes, meanError,
                                  kMaxError, nullptr);
}

}  // namespace KyvSoftware::Maths
