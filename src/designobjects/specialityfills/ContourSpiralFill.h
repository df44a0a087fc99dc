#pragma once
// The contour spiral fill engine: one line that follows a shape's outline from the start
// point and then winds inwards, keeping the spacing from every part of the line laid
// before. A walker on the shape's bitmap keeps the covered area on one side; where it is
// stuck it backs out along its own track and tries again, so that side pockets become
// branches walked in and out. The runs of the walk (sections) are put into sewing order
// and turned into stitch point runs at the stitch length, with points kept at corners.
// One engine per stitch generation: set the parameters, call MakeStitches once.
#include <cstdint>
#include <deque>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/ScanLineFill.h"

namespace KyvSoftware {

class CContourSpiralFill {
 public:
  using PointI = CommonTypes::PointI;
  using SizeI = CommonTypes::SizeI;

  // One run of the walk: forward over path[a .. b], back over path[c .. d] (-1 while
  // not yet known); e is the ordering state (0 not listed, 1 forward listed, 2 return
  // listed).
  struct Section {
    std::int32_t a;
    std::int32_t b;
    std::int32_t c;
    std::int32_t d;
    std::int32_t e;
    bool IsComplete() const { return a != -1 && b != -1 && c != -1 && d != -1; }
    friend bool operator==(const Section&, const Section&) = default;
  };

  // Bitmap values.
  static constexpr int kOutside = 0;
  static constexpr int kFree = 1;
  static constexpr int kCovered = 2;

  // Appends the stitch point runs (caller coordinates) to out; nothing when the shape
  // gives no scan lines, or the spacing or the stitch length is below 1.
  void MakeStitches(const std::vector<PointI>& points, const std::vector<std::int32_t>& pointTypes,
                    const std::vector<std::int32_t>& contourSizes, std::deque<std::vector<PointI>>& out);

  // The walk.
  bool GetScanLines(const std::vector<PointI>& points, const std::vector<std::int32_t>& pointTypes,
                    const std::vector<std::int32_t>& contourSizes);
  void CreateSubsectionPixels();
  void SetupProbingPoints();
  void MarkPixelsForOutlinePath(std::vector<PointI>& outline);
  void SetInDiscPixelValue(const PointI* points, int count, int value);
  void MarkPixelsOnDisc(std::vector<PointI>& outline);
  // First direction from startDirection on (six, turning right) that the walk can take
  // from point, or -1.
  int GetNextDirection(int startDirection, const PointI& point, bool lookFurther) const;
  void FindFurtherPath(std::vector<PointI>& path);

  // Order and runs.
  void SetupSectionOrder();
  void AdjustSectionOrder(const std::vector<PointI>& outline, int& endSection, int& endPosition);
  void MakeStitchPoints(std::vector<PointI>& path, bool dropShortBranches, int endSection, int endPosition,
                        std::deque<std::vector<PointI>>& out);
  // Points about step apart in a straight line along the first n pixels, every corner
  // (corners[i] == 1) included, the last pixel last; indices, when given, receive the
  // pixel index of each point.
  static void CollectPointsOnFixedStep(const PointI* pixels, int n, const int* corners, std::vector<PointI>& out,
                                       int step, std::vector<int>* indices);
  void InsertAutoTieOff(std::vector<PointI>& points) const;
  static void InsertTieOff(const PointI& p, const PointI& q, std::vector<PointI>& points);

  // startingSection of the step from one pixel to the next: the direction 90 degrees to
  // the left of the step, 8 for no step.
  static int StartingSection(const PointI& from, const PointI& to);
  bool IsFree(const PointI& p) const;
  void Mark(const PointI& p, int value);
  // Marks the four arcs round centre from arc index first on.
  void MarkFrontHalfCircle(const PointI& centre, int first, int value);

  // Parameters set by the caller.
  std::int32_t startIndex = 0;
  std::int32_t endIndex = 0;
  std::int32_t stitchLength = 40;
  std::int32_t spacing = 30;
  std::int32_t stitchType = 1;  // 0 separate runs, 1 one run with the returns, 2 tripled runs

  // Working state, origin-relative until the runs are made.
  std::vector<PointI> outlinePixels;
  std::vector<std::int32_t> contourSizes;
  PointI startPoint{0, 0};
  PointI endPoint{0, 0};
  SizeI bitmapSize{0, 0};
  std::vector<int> bitmap;
  std::vector<Section> sections;
  std::vector<int> sectionOrder;
  std::vector<Maths::Sline> scanLines;
  PointI origin{0, 0};
  std::vector<PointI> arcs[8];
  std::vector<PointI> probes[8];

  // Steps of the eight directions, east first, turning right (y points down).
  static constexpr int xOffset[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  static constexpr int yOffset[8] = {0, 1, 1, 1, 0, -1, -1, -1};

  // Shapes whose bitmap would exceed this many pixels are not filled.
  static constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;
};

}  // namespace KyvSoftware
