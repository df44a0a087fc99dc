#pragma once
// Border tracer of labelled bitmaps: the outline of every 8-connected region of non-zero
// pixels (clockwise on screen, y down) and the outlines of its holes (counter-clockwise),
// as raw pixel chains with corner marks or as fitted corner/curve control points. Its
// static corner finder serves any pixel line or outline: a line whose last point equals
// its first is closed, any other is open.
#include <cstddef>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/ControlPointsFromPixelLine.h"
#include "maths/ScanLineFill.h"

namespace KyvSoftware::Maths {

class CBorderTracer {
 public:
  // One stored shape; the pointers stay valid until the next CreateBorderPoints.
  struct BorderInfo {
    const CommonTypes::PointI* points = nullptr;
    const int* cornerMarks = nullptr;
    int count = 0;
  };

  // Set size and bitmap (width * height ints, row-major, 0 = background; the caller
  // keeps it alive during CreateBorderPoints) and any options, trace, then read the
  // shapes of selectedLabel.
  CommonTypes::SizeI size{0, 0};
  const int* bitmap = nullptr;
  int holeCursor = 0;  // ordinal of the next hole GetNextHole returns
  std::vector<CommonTypes::PointI> controlPoints;  // all stored shapes, one after another
  std::vector<int> controlPointCounts;
  // Raw chains: 1 at corner pixels. Control points: their types (1 corner, 0 curve).
  std::vector<int> cornerMarks;
  std::vector<CommonTypes::PointI> borderPoints;  // working store, empty after tracing
  std::vector<int> borderPointCounts;
  std::vector<int> shapeLabels;  // region of each stored shape
  int minHoleLength = 30;        // shorter hole chains are not stored
  // When set, only the region whose outline encloses this point is stored.
  std::unique_ptr<CommonTypes::PointI> seedPoint;
  bool createControlPoints = true;
  bool allCorners = false;  // raw chains only: every pixel a corner
  int shapeCount = 0;       // regions found (labels 1 .. shapeCount), stored or not
  int selectedLabel = 1;
  ReduceControlPointsPrecision precision = ReduceControlPointsPrecision::Coarse;
  BorderInfo info;

  CBorderTracer();
  ~CBorderTracer();

  // Bytes its lists hold, for a tracer kept on a thread between traces.
  std::size_t HeldBytes() const;

  // Rebuilds every result from the bitmap. Nothing is found in a bitmap of no pixels
  // or without data.
  void CreateBorderPoints();
  // The same results for the bitmap of size whose foreground is exactly the pixels of the
  // spans (clipped to the bitmap; in any order, overlapping or not), without a bitmap or
  // label buffer of that size: the cost follows the spans and the outlines, not the area.
  void CreateBorderPointsFromSpans(const std::vector<Sline>& spans);
  // Outline of selectedLabel, or null.
  BorderInfo* GetBorderPoints();
  // True when selectedLabel has a stored hole; starts the walk over its holes.
  bool GetFirstHole();
  // The next hole of selectedLabel, or null after the last.
  BorderInfo* GetNextHole();
  // Index of the occurrence-th shape (from 0) with the label and the position of its
  // first point; -1 when there is none.
  int LocateShape(int label, int occurrence, int& offset) const;

  // Follows one outline from start (a foreground pixel) back to start; the chain ends
  // with the start pixel again unless the pixel stands alone. Background pixels looked
  // at get label -1.
  void BorderTracing(CommonTypes::PointI start, bool isOuter, int* labels,
                     std::vector<CommonTypes::PointI>& chain);
  // First foreground neighbour of current, trying the directions clockwise from
  // startDirection when that is 0 or 1, else from two past the direction to previous.
  bool FindNextPixel(const CommonTypes::PointI& current, int startDirection,
                     const CommonTypes::PointI& previous, int* labels, CommonTypes::PointI& next);
  bool IsThisOutlineAcceptable(const std::vector<CommonTypes::PointI>& chain) const;
  bool IsThisHoleAcceptable(const std::vector<CommonTypes::PointI>& chain,
                            bool belongsToLastOutline) const;
  // Fills the results from the working store.
  void CreateControlPointsSet();

  // Ascending indices of the corners. An open line always has its two ends as corners,
  // unless it has no more than 2 * window + 1 points, when it has none at all. Every point
  // of a bend at or below lowAngle degrees is a corner; a bend whose sharpest point lies
  // between lowAngle and highAngle gives that point and its exact ties.
  static void FindCorners(const CommonTypes::PointI* points, int n, std::vector<int>& corners,
                          int window, double lowAngle, double highAngle);
  static void FindCorners(const CommonTypes::PointI* points, int n, std::vector<int>& corners);

  // Angle in degrees between the summed vectors to the window points behind and ahead
  // (indices wrap around n): 180 on a straight run or when either sum is zero, small at a
  // sharp tip. An index not below n throws std::out_of_range.
  static double GetInsideAngleOnContour(unsigned int index, const CommonTypes::PointI* points,
                                        int n, int window);

  // Of two neighbouring indices the earlier stays, except in the last pair, where the
  // later one (an open line's end) stays.
  static void RemoveAdjacentCorners(std::vector<int>& corners);
};

}  // namespace KyvSoftware::Maths
